// The allocator that refuses bitmaps larger than the memory the system has free, before
// they are made.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "ui/forms/backend.h"

namespace forms {

// Whether `count` pixels fit in `available` bytes; any count fits where the system does not
// say. The one check for a bitmap, and for any memory a backend sets aside for one.
[[nodiscard]] bool fits_memory(std::size_t count, std::optional<std::uint64_t> available);

// The longest side a window's picture may have, in device pixels: more than any screen
// shows, and small enough that a picture of it, with the frame libdecor draws around it at
// scale 8, stays below 2 GiB, where wl_shm's pool sizes, cairo's and pixman's strides end.
inline constexpr int largest_side = 16384;

// Whether a window's picture of `width` x `height` device pixels can be had: each side from
// 1 to largest_side, and its pixels within `available` bytes (the check a bitmap passes).
// What a window system asks for beyond it is refused before anything is allocated.
[[nodiscard]] bool fits_window(int width, int height, std::optional<std::uint64_t> available);

// The backend's pixel memory, refusing (as an allocation that failed) any request larger
// than the memory the backend reports available. Filling a bitmap that the system cannot
// hold would push it into swap or wake its out-of-memory killer; refused, it is one
// "Out of memory." and the program goes on.
class BoundedAllocator final : public gfx::PixelAllocator {
public:
    explicit BoundedAllocator(Backend& backend) : m_backend(backend) {}
    std::unique_ptr<gfx::PixelMemory> allocate(std::size_t count) override;

private:
    Backend& m_backend;
};

}  // namespace forms
