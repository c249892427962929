// The operating system's part on POSIX systems: Linux's free memory, and the signals and
// standard streams at start-up.
#include "ui/forms/os.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <fstream>

#include "ui/unix/meminfo.h"

namespace forms::os {

// Linux says it in /proc/meminfo; where that is not there, nothing is said.
std::optional<std::uint64_t> available_memory() {
    std::ifstream meminfo("/proc/meminfo");
    if (!meminfo)
        return std::nullopt;
    return posix::parse_mem_available(meminfo);
}

void ignore_silent_signals() {
    // A write to a pipe nobody reads (stderr of a terminal that is gone, say) then fails
    // with EPIPE and the line is lost, instead of the signal ending the program before it
    // can show its message box or exit with its own code.
    std::signal(SIGPIPE, SIG_IGN);
    // Under a file-size limit (ulimit -f), sizing a memory file past it raises SIGXFSZ, which
    // would end the program with no word. Ignored, the call fails with EFBIG instead, and the
    // pixels go where such memory is not needed (SysV segments, the heap).
    std::signal(SIGXFSZ, SIG_IGN);
}

void reopen_closed_streams() {
    // /dev/null keeps a closed stream's number taken. Lower numbers are open by the time
    // each is checked, so open returns exactly the one that is missing.
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        int const null = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (null >= 0 && null != fd) {
            ::dup2(null, fd);
            ::close(null);
        }
    }
}

}  // namespace forms::os
