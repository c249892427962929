// Pixel storage: PixelView and ConstPixelView (someone else's pixels, to write or only to
// read) and TBitmap (our own). Standard library only: no window system here.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <type_traits>

#include "ui/gfx/color.h"
#include "ui/gfx/rect.h"

namespace gfx {

template <class P>
struct BasicPixelView;
// Pixels that may be written (a bitmap being drawn, a buffer being filled)...
using PixelView = BasicPixelView<Pixel>;
// ...and pixels only to be read (a picture to show, an icon): a view handed out by a const
// object is one of these, so what is const stays so.
using ConstPixelView = BasicPixelView<const Pixel>;

void fill_view(const PixelView& view, TRect r, Pixel p);
void copy_view(const PixelView& view, const ConstPixelView& src, int x, int y, TRect clip);

// A view of width x height pixels, row y starting at pixels + y * stride.
// Does not own the pixels.
template <class P>
struct BasicPixelView {
    P* pixels = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;  // pixels per row, >= width

    [[nodiscard]] TRect bounds() const { return {0, 0, width, height}; }
    [[nodiscard]] P* row(int y) const { return pixels + static_cast<std::ptrdiff_t>(y) * stride; }

    // clang-format 14 (Debian 12) and 19 (Debian 13) lay requires-clauses out each its own way,
    // and lint runs both: these three keep the layout they are written in.
    // clang-format off
    // Pixels that may be written may also be only read.
    operator ConstPixelView() const  // NOLINT(google-explicit-constructor): as a pointer converts to const
        requires(!std::is_const_v<P>) {
        return {pixels, width, height, stride};
    }

    // Paints the pixels of `r` that lie inside the view with `p`; the rest is ignored.
    void fill(TRect r, Pixel p) const requires(!std::is_const_v<P>) { fill_view(*this, r, p); }
    // Copies `src` with its top-left pixel at (x, y), clipped to `clip` and to this view.
    void copy_from(const ConstPixelView& src, int x, int y, TRect clip) const requires(!std::is_const_v<P>) {
        copy_view(*this, src, x, y, clip);
    }
    // clang-format on
};

// Memory for one bitmap's pixels, freed with the object.
class PixelMemory {
public:
    virtual ~PixelMemory() = default;
    [[nodiscard]] virtual Pixel* data() = 0;
};

// Where bitmaps get their pixels: the heap, or memory shared with another process, so that
// showing a bitmap there copies nothing.
class PixelAllocator {
public:
    virtual ~PixelAllocator() = default;
    // Memory for `count` pixels, contents unspecified; nullptr when there is not enough.
    [[nodiscard]] virtual std::unique_ptr<PixelMemory> allocate(std::size_t count) = 0;
};

// The plain heap; never refuses a request the heap can meet.
PixelAllocator& heap_allocator();

// The number of pixels in width x height (0 for a non-positive side), or nothing when their
// bytes cannot fit the address space: on a 32-bit target the product of a huge window's sides
// would wrap around to a small number.
std::optional<std::size_t> pixel_count(int width, int height);

}  // namespace gfx

// A bitmap of our own: width x height pixels, created filled white.
// Width or height below 1 gives an empty bitmap (every drawing on it is clipped away).
// Throws std::bad_alloc when the allocator cannot provide the pixels.
class TBitmap {
public:
    TBitmap(int width, int height, gfx::PixelAllocator& allocator = gfx::heap_allocator());

    [[nodiscard]] int Width() const { return m_width; }
    [[nodiscard]] int Height() const { return m_height; }
    // The pixels to draw on, and, from a const bitmap, only to read.
    [[nodiscard]] gfx::PixelView view() { return {m_pixels, m_width, m_height, m_width}; }
    [[nodiscard]] gfx::ConstPixelView view() const { return {m_pixels, m_width, m_height, m_width}; }
    [[nodiscard]] gfx::Pixel pixel(int x, int y) const {
        return m_pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x)];
    }

private:
    int m_width;
    int m_height;
    std::unique_ptr<gfx::PixelMemory> m_memory;
    gfx::Pixel* m_pixels = nullptr;
};
