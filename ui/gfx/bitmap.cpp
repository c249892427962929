// Fills and copies on pixel views; bitmap allocation.
#include "ui/gfx/bitmap.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace gfx {

void fill_view(const PixelView& view, TRect r, Pixel p) {
    TRect const c = r.intersect(view.bounds());
    if (c.empty())
        return;
    auto const n = static_cast<std::size_t>(c.Right - c.Left);
    // White is one byte four times over (pixels are opaque, so no other colour we draw is):
    // memset then writes it at the speed of memory, aligning itself; other colours go
    // through a loop that aligns first, since rows of odd width start off the 16-byte grid
    // and stores straddling cache lines cost double.
    auto const byte = static_cast<unsigned char>(p);
    if (p == byte * 0x01010101u) {
        for (int y = c.Top; y < c.Bottom; ++y)
            std::memset(view.row(y) + c.Left, byte, n * sizeof(Pixel));
        return;
    }
    for (int y = c.Top; y < c.Bottom; ++y) {
        Pixel* q = view.row(y) + c.Left;
        Pixel* const end = q + n;
        while (q < end && reinterpret_cast<std::uintptr_t>(q) % 16 != 0)
            *q++ = p;
        // A row that ends before the next 16-byte boundary leaves q at its end, off the
        // grid: only a q short of the end is known to be aligned. (The builtin, since the web
        // build's C++ library has no std::assume_aligned.)
        if (q < end)
            std::fill(static_cast<Pixel*>(__builtin_assume_aligned(q, 16)), end, p);
    }
}

namespace {

// Copies n pixels with stores that bypass the cache where the processor has them: a copy's
// target is read next by someone else (another process, another core), not by us, and
// writing lines another core last held costs two to three times as much through the cache.
void copy_row(Pixel* dst, const Pixel* src, std::size_t n) {
#if defined(__SSE2__)
    while (n > 0 && reinterpret_cast<std::uintptr_t>(dst) % 16 != 0) {
        *dst++ = *src++;
        --n;
    }
    for (; n >= 4; n -= 4, dst += 4, src += 4)
        _mm_stream_si128(reinterpret_cast<__m128i*>(dst), _mm_loadu_si128(reinterpret_cast<const __m128i*>(src)));
    while (n-- > 0)
        *dst++ = *src++;
#else
    std::memcpy(dst, src, n * sizeof(Pixel));
#endif
}

}  // namespace

void copy_view(const PixelView& view, const ConstPixelView& src, int x, int y, TRect clip) {
    TRect const c = TRect{x, y, x + src.width, y + src.height}.intersect(view.bounds()).intersect(clip);
    if (c.empty())
        return;
    auto const n = static_cast<std::size_t>(c.Right - c.Left);
    for (int yy = c.Top; yy < c.Bottom; ++yy)
        copy_row(view.row(yy) + c.Left, src.row(yy - y) + (c.Left - x), n);
#if defined(__SSE2__)
    _mm_sfence();  // the streamed stores are seen before whatever is sent next
#endif
}

namespace {

class HeapMemory final : public PixelMemory {
public:
    explicit HeapMemory(std::unique_ptr<Pixel[]> pixels) : m_pixels(std::move(pixels)) {}
    Pixel* data() override { return m_pixels.get(); }

private:
    std::unique_ptr<Pixel[]> m_pixels;
};

class HeapAllocator final : public PixelAllocator {
public:
    std::unique_ptr<PixelMemory> allocate(std::size_t count) override {
        // Allocated without throwing: a request too large for memory is an ordinary outcome
        // here (a huge window), and so it stays one under sanitizers.
        std::unique_ptr<Pixel[]> p(new (std::nothrow) Pixel[count == 0 ? 1 : count]);
        if (p == nullptr)
            return nullptr;
        return std::make_unique<HeapMemory>(std::move(p));
    }
};

}  // namespace

PixelAllocator& heap_allocator() {
    static HeapAllocator heap;
    return heap;
}

std::optional<std::size_t> pixel_count(int width, int height) {
    if (width <= 0 || height <= 0)
        return 0;
    std::uint64_t const n = std::uint64_t{static_cast<unsigned>(width)} * static_cast<unsigned>(height);
    if (n > std::numeric_limits<std::size_t>::max() / sizeof(Pixel))
        return std::nullopt;
    return static_cast<std::size_t>(n);
}

}  // namespace gfx

TBitmap::TBitmap(int width, int height, gfx::PixelAllocator& allocator)
    : m_width(width > 0 && height > 0 ? width : 0), m_height(m_width > 0 ? height : 0) {
    std::optional<std::size_t> const n = gfx::pixel_count(m_width, m_height);
    if (n)
        m_memory = allocator.allocate(*n);
    if (m_memory == nullptr)
        throw std::bad_alloc();
    m_pixels = m_memory->data();
    std::fill_n(m_pixels, *n, gfx::to_pixel(clWhite));
}
