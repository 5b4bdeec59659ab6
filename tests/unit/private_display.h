// A window with a GL context for test suites that draw or load GPU resources, on a private Xvfb started when no display
// is set, so the suites run under plain ctest; both go with the suite.
#pragma once

#include <csignal>      // kill
#include <cstdio>       // snprintf for the display fd
#include <cstdlib>      // getenv, setenv, unsetenv
#include <string>       // display number
#include <sys/prctl.h>  // PR_SET_PDEATHSIG for the Xvfb child
#include <sys/wait.h>   // waitpid
#include <unistd.h>     // fork, execlp, pipe, read

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>  // __lsan_disable around the GL driver's own allocations
#endif

#include "raylib.h"  // InitWindow, CloseWindow, SetTraceLogLevel

// Process id of the Xvfb that StartPrivateXvfb started; 0 when none runs
inline pid_t private_xvfb_pid = 0;

// Starts a private Xvfb, which picks a free display itself, and points DISPLAY at it
inline bool StartPrivateXvfb()
{
    int ready[2];
    if (pipe(ready) != 0) return false;
    pid_t parent = getpid();
    pid_t pid = fork();
    if (pid < 0) { close(ready[0]); close(ready[1]); return false; }
    if (pid == 0) {
        // NOTE: the server must not outlive a test that crashes or is killed
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(1);
        close(ready[0]);
        char fd[16];
        std::snprintf(fd, sizeof fd, "%d", ready[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd, "-screen", "0", "640x480x24", "-nolisten", "tcp", static_cast<char *>(nullptr));
        _exit(127);
    }
    close(ready[1]);
    // Xvfb writes its display number and a newline once it accepts connections; EOF when it failed
    std::string number;
    char c;
    while (read(ready[0], &c, 1) == 1 && c != '\n') number += c;
    close(ready[0]);
    if (number.empty()) { kill(pid, SIGTERM); waitpid(pid, nullptr, 0); return false; }
    private_xvfb_pid = pid;
    setenv("DISPLAY", (":" + number).c_str(), 1);
    return true;
}

// Stops the Xvfb StartPrivateXvfb started, if any, and forgets its display
inline void StopPrivateXvfb()
{
    if (private_xvfb_pid == 0) return;
    kill(private_xvfb_pid, SIGTERM);
    waitpid(private_xvfb_pid, nullptr, 0);
    private_xvfb_pid = 0;
    unsetenv("DISPLAY");  // a later suite starts a server of its own
}

// Opens a 200 x 100 window for a suite, on a private Xvfb when no display is set; false when
// no window could be had
inline bool OpenTestWindow(const char *title)
{
    if (std::getenv("DISPLAY") == nullptr && !StartPrivateXvfb()) return false;
    SetTraceLogLevel(LOG_WARNING);
#if defined(__SANITIZE_ADDRESS__)
    // NOTE: Mesa and Xlib keep allocations to process exit; they are not the engine's leaks
    __lsan_disable();
#endif
    InitWindow(200, 100, title);
    return IsWindowReady();
}

// Runs release_gpu (a suite's own GPU resources) while the context lives, closes the suite's
// window and stops its Xvfb
inline void CloseTestWindow(void (*release_gpu)() = nullptr)
{
    if (IsWindowReady()) {
        if (release_gpu != nullptr) release_gpu();
        CloseWindow();
    }
    StopPrivateXvfb();
}
