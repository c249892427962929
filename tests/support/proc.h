// What the end-to-end tests and the benchmarks' measurer both do with a child process:
// wait for it, stop it by its PID, and read its CPU time and memory from /proc.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <set>
#include <string>

namespace proc {

// Waits up to `timeout` for the child `pid` to end and reaps it; its raw wait status, or
// nothing if it is still running.
std::optional<int> wait_exit(pid_t pid, std::chrono::milliseconds timeout);

// SIGTERM, then SIGKILL if the child has not ended within `grace`; reaps it and returns
// its raw wait status.
int stop(pid_t pid, std::chrono::milliseconds grace = std::chrono::seconds(3));

// CPU time used so far by all the process's threads, in nanoseconds. Throws when the
// process cannot be read.
std::uint64_t cpu_ns(pid_t pid);

// A number field of /proc/PID/status ("VmRSS", "voluntary_ctxt_switches"; sizes in kB),
// or -1 when there is none.
long status_field(pid_t pid, const char* field);

// The shared objects the process has mapped: every distinct file named *.so or *.so.N, by
// its full path.
std::set<std::string> shared_objects(pid_t pid);

}  // namespace proc
