// Standard streams, SIGPIPE and SIGXFSZ at start-up (POSIX; nothing to do on Windows).
#include "app/process_guard.h"

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#endif

namespace app {

void ignore_silent_signals() {
#ifndef _WIN32
    // A write to a pipe nobody reads (stderr of a terminal that is gone, say) then fails
    // with EPIPE and the line is lost, instead of the signal ending the program before it
    // can show its message box or exit with its own code.
    std::signal(SIGPIPE, SIG_IGN);
    // Under a file-size limit (ulimit -f), sizing a memory file past it raises SIGXFSZ, which
    // would end the program with no word. Ignored, the call fails with EFBIG instead, and the
    // pixels go where such memory is not needed (SysV segments, the heap).
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

void reopen_closed_streams() {
#ifndef _WIN32
    // Started with a standard stream closed, the next descriptor opened takes its number:
    // the display connection, say, and an error line written "to stderr" would then go into
    // the display's protocol. /dev/null keeps those numbers taken. Lower numbers are open
    // by the time each is checked, so open returns exactly the one that is missing.
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        int const null = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (null >= 0 && null != fd) {
            ::dup2(null, fd);
            ::close(null);
        }
    }
#endif
}

}  // namespace app
