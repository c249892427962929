// The root window's RESOURCE_MANAGER as any client may have written it: whatever its bytes,
// Xft.dpi gives a scale the program takes, or none (1).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "ui/x11/resources.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    forms::Scale const s = forms::x11::xft_scale({reinterpret_cast<const char*>(data), size});
    if (!s.valid())
        std::abort();
    // Every size the window is opened at goes through the scale.
    if (forms::scaled(862, s) < 431 || forms::scaled(862, s) > 8 * 862)
        std::abort();
    return 0;
}
