// What an X11 backend in this process asks of the server, recorded where it asks: libxcb's
// own image and segment calls, wrapped (xcb_calls.cpp) in the test or benchmark program that
// links this, which takes libxcb from the shared library. Nothing in tplot counts for us.
#pragma once

#include <cstdint>
#include <vector>

namespace xcb_calls {

// An image put: from a shared segment (`segment`, xcb_shm_put_image) or through the
// connection (segment 0, xcb_put_image), of `pixels` pixels.
struct Put {
    std::uint32_t segment = 0;
    long pixels = 0;
};
// A segment attached to the server: by descriptor (memfd) or by SysV id.
struct Attach {
    std::uint32_t segment = 0;
    bool by_descriptor = false;
};

// Everything recorded since the last clear, oldest first.
std::vector<Put> puts();
std::vector<Attach> attaches();
void clear();

// The pixels of every put, however it was put.
long pixels_put();

}  // namespace xcb_calls
