// MemAvailable out of /proc/meminfo's lines.
#include "ui/unix/meminfo.h"

#include <sstream>
#include <string>

namespace forms::posix {

std::optional<std::uint64_t> parse_mem_available(std::istream& meminfo) {
    // Lines such as "MemAvailable:   123456 kB"; the kernel counts in KiB.
    std::string line;
    while (std::getline(meminfo, line)) {
        std::istringstream fields(line);
        std::string name;
        std::uint64_t kib = 0;
        std::string unit;
        if (fields >> name && name == "MemAvailable:") {
            if (fields >> kib >> unit && unit == "kB")
                return kib * 1024;
            return std::nullopt;
        }
    }
    return std::nullopt;
}

}  // namespace forms::posix
