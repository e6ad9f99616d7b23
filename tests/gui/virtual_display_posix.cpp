/*
 * Starts an Xvfb server private to this process and points DISPLAY at it. Xvfb gets a pipe's write
 * end as descriptor 3 and writes its display number there once it accepts clients. The constructor
 * reads that number and sets DISPLAY to ":<number>", and the destructor terminates and reaps the
 * server.
 */
#include "virtual_display.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

extern char** environ;

VirtualDisplay::VirtualDisplay() {
    int ready[2];
    if (pipe(ready) != 0) return;
    pid_t server = -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ready[1], 3);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // Xvfb writes the display number it chose to descriptor 3 once it accepts clients.
    const char* argv[] = {"Xvfb",         "-displayfd", "3",   "-screen", "0",
                          "1280x1024x24", "-nolisten",  "tcp", nullptr};
    if (posix_spawnp(&server, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ) != 0)
        server = -1;
    m_server = server;
    posix_spawn_file_actions_destroy(&actions);
    // Without closing the parent's write end, read would never see end of file if Xvfb exited
    // without writing a number, and the constructor would hang.
    close(ready[1]);
    std::string number;
    char c;
    while (m_server > 0 && read(ready[0], &c, 1) == 1 && c != '\n') number += c;
    close(ready[0]);
    if (number.empty()) return;
    m_name = ":" + number;
    setenv("DISPLAY", m_name.c_str(), 1);
}

VirtualDisplay::~VirtualDisplay() {
    if (m_server <= 0) return;
    kill(static_cast<pid_t>(m_server), SIGTERM);
    waitpid(static_cast<pid_t>(m_server), nullptr, 0);
}
