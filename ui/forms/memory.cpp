// Available memory as the system reports it, and the allocator bounded by it.
#include "ui/forms/memory.h"

#include <fstream>
#include <sstream>
#include <string>

namespace forms {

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

// Linux says it in /proc/meminfo; elsewhere the file is not there, and a backend for that
// system asks its own.
std::optional<std::uint64_t> Backend::available_memory() const {
    std::ifstream meminfo("/proc/meminfo");
    if (!meminfo)
        return std::nullopt;
    return parse_mem_available(meminfo);
}

bool fits_memory(std::size_t count, std::optional<std::uint64_t> available) {
    return !available || count <= *available / sizeof(gfx::Pixel);
}

std::unique_ptr<gfx::PixelMemory> BoundedAllocator::allocate(std::size_t count) {
    if (!fits_memory(count, m_backend.available_memory()))
        return nullptr;
    return m_backend.pixel_allocator().allocate(count);
}

}  // namespace forms
