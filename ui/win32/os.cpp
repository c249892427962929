// The operating system's part on Windows: the memory free now, and nothing to guard at
// start-up.
#include "ui/forms/os.h"

#include <windows.h>

#include <algorithm>

namespace forms::os {

// Physical memory free now, or the address space left where that is less (a 32-bit
// process has 2 GiB of it, whatever the machine has).
std::optional<std::uint64_t> available_memory() {
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    if (GlobalMemoryStatusEx(&status) == 0)
        return std::nullopt;
    return std::min<std::uint64_t>(status.ullAvailPhys, status.ullAvailVirtual);
}

// The system has no SIGPIPE or SIGXFSZ, and gives a program with a closed standard stream no
// handle there rather than reusing its number: nothing to do.
void ignore_silent_signals() {}
void reopen_closed_streams() {}

}  // namespace forms::os
