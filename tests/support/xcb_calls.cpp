// libxcb's image and segment calls wrapped: each is recorded, then passed to the shared
// library's own, found past this program (RTLD_NEXT).
#include "tests/support/xcb_calls.h"

#include <dlfcn.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <mutex>
#include <numeric>

namespace {

// Stands in front of four libxcb functions by defining them under the same names: each wrapper
// adds an entry to one of two process-wide vectors, then hands its arguments unchanged to the
// library's function and returns that cookie. One mutex covers both vectors and is held only for
// an append, a copy or a clear, not while libxcb runs. Because the entry is made before the call
// goes on, the record counts requests issued, whatever the server answers.
std::mutex guard;
std::vector<xcb_calls::Put> recorded_puts;
std::vector<xcb_calls::Attach> recorded_attaches;

// The shared library's function of the same name and type as `wrapper`.
template <class F>
F* next(F* /*wrapper*/, const char* name) {
    // RTLD_NEXT starts the search after the object holding this code, so the wrapper does not find
    // itself and recurse. The unnamed parameter only lets F be deduced, which gives the cast the
    // wrapper's exact signature.
    return reinterpret_cast<F*>(dlsym(RTLD_NEXT, name));  // NOLINT(cppcoreguidelines-pro-type-reinterpret-cast)
}

void record_put(std::uint32_t segment, long pixels) {
    std::lock_guard const lock(guard);
    recorded_puts.push_back({segment, pixels});
}

void record_attach(std::uint32_t segment, bool by_descriptor) {
    std::lock_guard const lock(guard);
    recorded_attaches.push_back({segment, by_descriptor});
}

}  // namespace

namespace xcb_calls {

std::vector<Put> puts() {
    std::lock_guard const lock(guard);
    return recorded_puts;
}

std::vector<Attach> attaches() {
    std::lock_guard const lock(guard);
    return recorded_attaches;
}

void clear() {
    std::lock_guard const lock(guard);
    recorded_puts.clear();
    recorded_attaches.clear();
}

long pixels_put() {
    // puts() takes the lock itself and returns a copy, so the lock must not be held here:
    // std::mutex is not recursive.
    auto const all = puts();
    return std::accumulate(all.begin(), all.end(), 0L, [](long sum, const Put& p) { return sum + p.pixels; });
}

}  // namespace xcb_calls

extern "C" {

xcb_void_cookie_t xcb_shm_put_image(xcb_connection_t* c, xcb_drawable_t drawable, xcb_gcontext_t gc,
                                    std::uint16_t total_width, std::uint16_t total_height, std::uint16_t src_x,
                                    std::uint16_t src_y, std::uint16_t src_width, std::uint16_t src_height,
                                    std::int16_t dst_x, std::int16_t dst_y, std::uint8_t depth, std::uint8_t format,
                                    std::uint8_t send_event, xcb_shm_seg_t shmseg, std::uint32_t offset) {
    // Counts the source rectangle, not the whole shared image. Widening before the multiplication
    // matters because two 16-bit sides would otherwise multiply as int, and 65535 x 65535 is
    // 4294836225.
    record_put(shmseg, long{src_width} * src_height);
    // Looked up on the first call and kept; the initialisation of a local static is thread-safe.
    static auto* const real = next(&xcb_shm_put_image, "xcb_shm_put_image");
    return real(c, drawable, gc, total_width, total_height, src_x, src_y, src_width, src_height, dst_x, dst_y, depth,
                format, send_event, shmseg, offset);
}

xcb_void_cookie_t xcb_put_image(xcb_connection_t* c, std::uint8_t format, xcb_drawable_t drawable, xcb_gcontext_t gc,
                                std::uint16_t width, std::uint16_t height, std::int16_t dst_x, std::int16_t dst_y,
                                std::uint8_t left_pad, std::uint8_t depth, std::uint32_t data_len,
                                const std::uint8_t* data) {
    record_put(0, long{width} * height);
    static auto* const real = next(&xcb_put_image, "xcb_put_image");
    return real(c, format, drawable, gc, width, height, dst_x, dst_y, left_pad, depth, data_len, data);
}

xcb_void_cookie_t xcb_shm_attach_fd_checked(xcb_connection_t* c, xcb_shm_seg_t shmseg, std::int32_t shm_fd,
                                            std::uint8_t read_only) {
    record_attach(shmseg, true);
    static auto* const real = next(&xcb_shm_attach_fd_checked, "xcb_shm_attach_fd_checked");
    return real(c, shmseg, shm_fd, read_only);
}

xcb_void_cookie_t xcb_shm_attach_checked(xcb_connection_t* c, xcb_shm_seg_t shmseg, std::uint32_t shmid,
                                         std::uint8_t read_only) {
    record_attach(shmseg, false);
    static auto* const real = next(&xcb_shm_attach_checked, "xcb_shm_attach_checked");
    return real(c, shmseg, shmid, read_only);
}

}  // extern "C"
