// The floor on X11: a bare XCB window, mapped with a background pixel, that makes a
// memfd segment attached with MIT-SHM once it is shown and puts it on every click.
#include <sys/mman.h>
#include <unistd.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

// Shows a plain window and repaints it from memory shared with the X server. The server paints the
// background by itself; the first Expose makes the buffer, a change of size replaces it, and each
// button release fills it and asks the server to copy it to the window. The size in w and h must
// match the buffer, so both change together.
struct Buffer {
    xcb_shm_seg_t seg = 0;
    std::uint32_t* pixels = nullptr;
    std::size_t bytes = 0;
};

// At 862 x 720 the segment is 862 * 720 * 4 = 2482560 bytes. The descriptor is not closed here
// because XCB takes it over and closes it once sent; the mapping stays valid without it. The final
// 1 attaches the segment read-only for the server.
Buffer make_buffer(xcb_connection_t* c, int w, int h) {
    Buffer b;
    b.bytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
    int const fd = memfd_create("bare-xcb", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, static_cast<off_t>(b.bytes)) != 0)
        std::exit(1);
    void* const p = mmap(nullptr, b.bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (p == MAP_FAILED)
        std::exit(1);
    // Faults the pages in now, so that the first click's fill does not pay for it. The result is
    // ignored: if the call is refused, the pages come in as they are written.
    madvise(p, b.bytes, MADV_POPULATE_WRITE);
    b.pixels = static_cast<std::uint32_t*>(p);
    b.seg = xcb_generate_id(c);
    xcb_shm_attach_fd(c, b.seg, fd, 1);
    return b;
}

// Null pixels mark a buffer not yet made, and the reset at the end brings that state back, so a
// second call does nothing.
void free_buffer(xcb_connection_t* c, Buffer& b) {
    if (b.pixels == nullptr)
        return;
    xcb_shm_detach(c, b.seg);
    munmap(b.pixels, b.bytes);
    b = {};
}

}  // namespace

int main() {
    xcb_connection_t* const c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c) != 0)
        return 1;
    xcb_screen_t* const s = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    int w = 862;
    int h = 720;
    xcb_window_t const win = xcb_generate_id(c);
    // The values must stand in the order of their mask bits: the background pixel before the event
    // mask.
    std::uint32_t const values[] = {
        0xF0F0F0, XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_STRUCTURE_NOTIFY};
    xcb_create_window(c, s->root_depth, win, s->root, 192, 107, static_cast<std::uint16_t>(w),
                      static_cast<std::uint16_t>(h), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, s->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    static constexpr char name[] = "bare XCB";
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, win, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, sizeof name - 1, name);
    xcb_gcontext_t const gc = xcb_generate_id(c);
    xcb_create_gc(c, gc, win, 0, nullptr);
    xcb_map_window(c, win);
    xcb_flush(c);

    Buffer buffer;
    std::uint32_t colour = 0xFFFFFF;
    // The server assigns extension event numbers at run time, so this one cannot be a constant
    // case.
    std::uint8_t const completion = xcb_get_extension_data(c, &xcb_shm_id)->first_event + XCB_SHM_COMPLETION;
    while (xcb_generic_event_t* e = xcb_wait_for_event(c)) {
        // The top bit only marks events sent by another client; without the mask those would match
        // no type.
        std::uint8_t const type = e->response_type & 0x7F;
        if (type == XCB_EXPOSE && buffer.pixels == nullptr) {
            buffer = make_buffer(c, w, h);
            xcb_flush(c);
        } else if (type == XCB_CONFIGURE_NOTIFY) {
            auto const* ce = reinterpret_cast<xcb_configure_notify_event_t*>(e);
            // A move sends this event too; with the size unchanged the buffer is kept.
            if (ce->width != w || ce->height != h) {
                w = ce->width;
                h = ce->height;
                free_buffer(c, buffer);
                buffer = make_buffer(c, w, h);
                xcb_flush(c);
            }
        } else if (type == XCB_BUTTON_RELEASE && buffer.pixels != nullptr) {
            colour ^= 0x0F0F0F;
            std::fill(buffer.pixels, buffer.pixels + buffer.bytes / 4, colour);
            xcb_shm_put_image(c, win, gc, static_cast<std::uint16_t>(w), static_cast<std::uint16_t>(h), 0, 0,
                              static_cast<std::uint16_t>(w), static_cast<std::uint16_t>(h), 0, 0, s->root_depth,
                              XCB_IMAGE_FORMAT_Z_PIXMAP, 1, buffer.seg, 0);
            xcb_flush(c);
        } else if (type == completion) {
            // The buffer may be written again; nothing waits on it here but the next click.
        }
        // XCB allocates each event with malloc and leaves freeing it to the caller.
        std::free(e);
    }
    return 0;
}
