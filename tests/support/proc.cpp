// Child processes through waitpid, kill and /proc.
#include "tests/support/proc.h"

#include <dirent.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

namespace proc {

// Polls with WNOHANG every millisecond. The child is checked before the clock, so even a zero
// timeout looks once.
std::optional<int> wait_exit(pid_t pid, std::chrono::milliseconds timeout) {
    auto const end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid)
            return status;
        if (std::chrono::steady_clock::now() >= end)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// The PID must belong to a child not yet reaped: once `wait_exit` returns a status, the system may
// reuse the number, hence the early return before SIGKILL.
int stop(pid_t pid, std::chrono::milliseconds grace) {
    ::kill(pid, SIGTERM);
    if (auto const status = wait_exit(pid, grace))
        return *status;
    ::kill(pid, SIGKILL);
    // SIGKILL cannot be caught or ignored, so this wait can block without a timeout.
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

std::uint64_t cpu_ns(pid_t pid) {
    // schedstat counts nanoseconds per thread; where the kernel keeps none, /proc/PID/stat
    // has the whole process in clock ticks.
    std::string const dir = "/proc/" + std::to_string(pid);
    std::uint64_t total = 0;
    // One thread without a readable schedstat makes the sum incomplete, so it is dropped for the
    // process-wide figure.
    bool all_read = true;
    DIR* d = ::opendir((dir + "/task").c_str());
    if (d == nullptr)
        throw std::runtime_error("cannot read " + dir + "/task");
    while (dirent const* e = ::readdir(d)) {
        if (e->d_name[0] == '.')
            continue;
        std::ifstream f(dir + "/task/" + e->d_name + "/schedstat");
        std::uint64_t ns = 0;
        if (f >> ns)
            total += ns;
        else
            all_read = false;
    }
    ::closedir(d);
    if (all_read)
        return total;
    std::ifstream f(dir + "/stat");
    std::string line;
    std::getline(f, line);
    // Fields after the command name in parentheses; utime and stime are the 12th and 13th.
    std::istringstream rest(line.substr(line.rfind(')') + 2));
    std::string field;
    std::uint64_t ticks = 0;
    // Counting starts after the parenthesis, because the name itself may hold spaces or
    // parentheses; field 1 is the state letter.
    for (int i = 1; i <= 13 && rest >> field; ++i)
        if (i >= 12)
            ticks += std::stoull(field);
    // Multiplying first keeps fractions of a second: 250 ticks at 100 per second give
    // 2,500,000,000 ns.
    return ticks * 1'000'000'000u / static_cast<std::uint64_t>(::sysconf(_SC_CLK_TCK));
}

long status_field(pid_t pid, const char* field) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    std::size_t const n = std::strlen(field);
    // The colon check stops "Vm" from matching "VmRSS:"; `strtol` skips the blanks and stops
    // before the unit.
    while (std::getline(f, line))
        if (line.compare(0, n, field) == 0 && line.size() > n && line[n] == ':')
            return std::strtol(line.c_str() + n + 1, nullptr, 10);
    // An unreadable file also ends here, as its first `getline` fails.
    return -1;
}

std::set<std::string> shared_objects(pid_t pid) {
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::set<std::string> files;
    for (std::string line; std::getline(maps, line);) {
        // Anonymous mappings and entries such as [heap] have no slash.
        auto const slash = line.find('/');
        if (slash == std::string::npos)
            continue;
        std::string path = line.substr(slash);
        auto const so = path.rfind(".so");
        // "/lib/libc.so.6" passes on the dot after ".so"; "/tmp/a.sock" fails on the "c".
        if (so != std::string::npos && (so + 3 == path.size() || path[so + 3] == '.'))
            files.insert(std::move(path));
    }
    return files;
}

}  // namespace proc
