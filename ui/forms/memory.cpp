// Available memory as the system reports it, and the allocator bounded by it.
#include "ui/forms/memory.h"

#include "ui/forms/os.h"

namespace forms {

// The operating system's figure; a backend whose window system knows better says so.
std::optional<std::uint64_t> Backend::available_memory() const {
    return os::available_memory();
}

bool fits_memory(std::size_t count, std::optional<std::uint64_t> available) {
    return !available || count <= *available / sizeof(gfx::Pixel);
}

bool fits_window(int width, int height, std::optional<std::uint64_t> available) {
    return width >= 1 && height >= 1 && width <= largest_side && height <= largest_side &&
           fits_memory(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), available);
}

std::unique_ptr<gfx::PixelMemory> BoundedAllocator::allocate(std::size_t count) {
    if (!fits_memory(count, m_backend.available_memory()))
        return nullptr;
    return m_backend.pixel_allocator().allocate(count);
}

}  // namespace forms
