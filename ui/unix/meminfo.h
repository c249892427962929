// The text of Linux's /proc/meminfo, read. Standard library only, so that its test runs on
// every build.
#pragma once

#include <cstdint>
#include <istream>
#include <optional>

namespace forms::posix {

// MemAvailable from the text of /proc/meminfo, in bytes; nothing when it is not there.
std::optional<std::uint64_t> parse_mem_available(std::istream& meminfo);

}  // namespace forms::posix
