// The stop signals' handlers: a byte into a pipe, and a one-second deadline.
#include "ui/unix/stop_signal.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <csignal>

#include <cerrno>

namespace forms::posix {

namespace {

int pipe_fds[2] = {-1, -1};
volatile sig_atomic_t deadline_armed = 0;

// The program did not get to its own end in time: end it here, as a close would.
void on_deadline(int /*signal*/) {
    _exit(0);
}

void on_stop(int /*signal*/) {
    int const saved = errno;
    char const byte = 1;
    // The pipe is non-blocking: once it holds a byte, further ones may be dropped.
    [[maybe_unused]] ssize_t const n = write(pipe_fds[1], &byte, 1);
    if (deadline_armed == 0) {
        deadline_armed = 1;
        alarm(1);
    }
    errno = saved;
}

void handle(int signal, void (*handler)(int)) {
    struct sigaction action = {};
    // A shell starts background jobs with SIGINT ignored; that choice stays theirs.
    struct sigaction old = {};
    if (signal == SIGINT && sigaction(SIGINT, nullptr, &old) == 0 && old.sa_handler == SIG_IGN)
        return;
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // Interrupted waits are restarted; the loop learns of the stop through the pipe.
    action.sa_flags = SA_RESTART;
    sigaction(signal, &action, nullptr);
}

}  // namespace

void install_stop() {
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    // Without a pipe the deadline alone still ends the program.
    if (pipe(pipe_fds) == 0) {
        for (int const fd : pipe_fds) {
            fcntl(fd, F_SETFD, FD_CLOEXEC);
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        }
    }
    handle(SIGALRM, on_deadline);
    handle(SIGTERM, on_stop);
    handle(SIGINT, on_stop);
}

int stop_fd() {
    return pipe_fds[0];
}

Woken wait_beside_stop(int connection, int timeout_ms) {
    // A negative descriptor (no stop pipe) is one poll leaves alone.
    pollfd fds[2] = {{connection, POLLIN, 0}, {stop_fd(), POLLIN, 0}};
    int const n = ::poll(fds, 2, timeout_ms);
    Woken w;
    w.timed_out = n == 0;
    w.failed = n < 0 && errno != EINTR;
    if (n > 0) {
        w.stop = (fds[1].revents & POLLIN) != 0;
        w.readable = (fds[0].revents & POLLIN) != 0;
        w.hung_up = (fds[0].revents & (POLLERR | POLLHUP)) != 0;
    }
    return w;
}

}  // namespace forms::posix
