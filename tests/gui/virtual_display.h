// A virtual display (Xvfb) of the test process's own, so that no two test processes share one:
// a shared display under load now and then refuses a connection, and the toolkit cannot be
// started twice in one process. Whatever still runs on the display when it goes (a program a
// test started) loses its connection and ends with it.
#pragma once

#include <sys/types.h>

#include <string>

class VirtualDisplay {
public:
    // Starts the server and waits until it accepts clients; Name() is empty when it did not start.
    VirtualDisplay();
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    const std::string& Name() const { return m_name; }  // ":<number>", for DISPLAY

private:
    pid_t m_server = -1;
    std::string m_name;
};
