// The display the window tests draw on. On POSIX a virtual display (Xvfb) of the test process's
// own, so that no two test processes share one: a shared display under load now and then
// refuses a connection, and the toolkit cannot be started twice in one process. Whatever still
// runs on the display when it goes (a program a test started) loses its connection and ends with
// it. On Windows the desktop the process was started on.
#pragma once

#include <string>

class VirtualDisplay {
public:
    // Starts the server, waits until it accepts clients and points this process at it; Name() is
    // empty when it did not start.
    VirtualDisplay();
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    const std::string& Name() const { return m_name; }

private:
    long m_server = -1;  // the server's process id (POSIX)
    std::string m_name;
};
