// A bare Xlib window drawn with XPutImage, answering each click with a redraw: a second floor, for scale.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

// Keeps the picture in ordinary process memory and sends all of it through the X connection on
// each redraw. The loop redraws after an expose, a change of size or a button release; draw reads
// w, h and colour by reference, so they must be updated before it is called.
int main() {
    Display* d = XOpenDisplay(nullptr);
    if (d == nullptr)
        return 1;
    int const screen = DefaultScreen(d);
    XSetWindowAttributes a{};
    a.background_pixmap = None;  // no server-side clearing: the first pixels are ours
    a.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | StructureNotifyMask;
    int w = 862;
    int h = 720;
    Window win = XCreateWindow(d, RootWindow(d, screen), 192, 107, static_cast<unsigned>(w), static_cast<unsigned>(h),
                               0, CopyFromParent, InputOutput, CopyFromParent, CWBackPixmap | CWEventMask, &a);
    XStoreName(d, win, "bare Xlib");
    GC gc = XCreateGC(d, win, 0, nullptr);
    XMapWindow(d, win);

    std::vector<std::uint32_t> pixels;
    std::uint32_t colour = 0xF0F0F0;
    auto draw = [&] {
        pixels.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), colour);
        // The image lives on the stack and borrows the vector's memory, so it must not go to
        // XDestroyImage, which would free both.
        XImage img{};
        img.width = w;
        img.height = h;
        img.format = ZPixmap;
        img.data = reinterpret_cast<char*>(pixels.data());
        img.byte_order = LSBFirst;
        img.bitmap_unit = 32;
        img.bitmap_bit_order = LSBFirst;
        img.bitmap_pad = 32;
        img.depth = DefaultDepth(d, screen);
        // Rows are packed without padding: 862 pixels take 3448 bytes.
        img.bytes_per_line = w * 4;
        img.bits_per_pixel = 32;
        // Fills in the image's function table from the fields above, so it has to come after them.
        XInitImage(&img);
        XPutImage(d, win, gc, &img, 0, 0, 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h));
        XFlush(d);
    };
    for (;;) {
        XEvent e;
        XNextEvent(d, &e);
        // The count tells how many Expose events still follow; waiting for 0 draws once for the
        // whole batch.
        if (e.type == Expose && e.xexpose.count == 0) {
            draw();
        } else if (e.type == ConfigureNotify && (e.xconfigure.width != w || e.xconfigure.height != h)) {
            w = e.xconfigure.width;
            h = e.xconfigure.height;
            draw();
        } else if (e.type == ButtonRelease) {
            colour ^= 0x0F0F0F;
            draw();
        }
    }
}
