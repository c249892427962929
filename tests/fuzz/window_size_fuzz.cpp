// A size a compositor asks for (any two 32-bit integers), at any scale the program takes (a
// fractional one in 120ths, an output's whole one), with any memory free: what passes the
// check a window's picture passes is one every buffer and frame can be made for.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "ui/forms/memory.h"
#include "ui/forms/scale.h"

namespace {
template <class N>
N take(const std::uint8_t*& data, std::size_t& size) {
    N n{};
    std::size_t const k = size < sizeof n ? size : sizeof n;
    std::memcpy(&n, data, k);
    data += k;
    size -= k;
    return n;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto const width = take<std::int32_t>(data, size);
    auto const height = take<std::int32_t>(data, size);
    auto const wanted = take<std::uint32_t>(data, size);
    auto const available = take<std::uint64_t>(data, size);
    // wp_fractional_scale_v1's 120ths where valid, else an output's integer scale.
    forms::Scale s{wanted, 120};
    if (!s.valid())
        s = {1 + static_cast<std::int64_t>(wanted % 8), 1};
    int const w = forms::scaled(width, s);
    int const h = forms::scaled(height, s);
    if (!forms::fits_window(w, h, available))
        return 0;
    auto const pixels = static_cast<std::uint64_t>(w) * static_cast<std::uint64_t>(h);
    // wl_shm counts a buffer's bytes in 32 bits; libdecor's frame adds a border of 24 and a
    // title bar of 24 logical pixels, at up to 8 device pixels each, and cairo counts its
    // surfaces' bytes in 32 bits too.
    constexpr std::uint64_t frame = 2 * 24 * 8 + 24 * 8;
    if (w < 1 || h < 1 || pixels * 4 > INT32_MAX || pixels * 4 > available || (w + frame) * (h + frame) * 4 > INT32_MAX)
        std::abort();
    return 0;
}
