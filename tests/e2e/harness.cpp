// The harness's X side: the Xvfb, the test's own X client (Xlib, XTest), and tplot in it.
#include "tests/e2e/harness.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XRes.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace e2e {

namespace {

// Throws instead of recording a test failure, so a constructor that cannot finish its setup leaves
// no object behind to be used. Being [[noreturn]], it lets the code after a check go on as if the
// check had passed.
[[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error("e2e harness: " + what);
}

Display* display_of(void* d) {
    return static_cast<Display*>(d);
}

// X errors are outcomes the tests check (a window gone, a capture off screen), not reasons
// to end the test process, which Xlib's default handler would do.
int ignore_x_error(Display* /*display*/, XErrorEvent* /*error*/) {
    return 0;
}

// A property of 32-bit CARDINALs, up to `max` of them; empty where it is not set.
std::vector<std::uint32_t> cardinals(Display* d, Window w, const char* name, long max) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::vector<std::uint32_t> out;
    // An unset property still returns Success, with format 0 and no items, and one of another type
    // comes back with a count of 0. Either way the result is an empty vector.
    if (XGetWindowProperty(d, w, XInternAtom(d, name, False), 0, max, False, XA_CARDINAL, &type, &format, &count,
                           &after, &data) == Success &&
        data != nullptr) {
        // Format 32 arrives as longs, whatever their width.
        auto const* v = reinterpret_cast<const unsigned long*>(data);
        // The cast keeps the low 32 bits, so a value with its top bit set, such as an opaque icon
        // pixel, comes out the same even if the long holding it was sign-extended.
        if (format == 32)
            for (unsigned long i = 0; i < count; ++i)
                out.push_back(static_cast<std::uint32_t>(v[i]));
        XFree(data);
    }
    return out;
}

}  // namespace

namespace {

// The lock files this process holds, removed when it ends.
struct Claims {
    // Only claim() adds to this, and only after its link succeeded, so the destructor removes no
    // lock that another process owns.
    std::vector<std::string> locks;
    ~Claims() {
        for (auto const& l : locks)
            ::unlink(l.c_str());
    }
};

// Takes display `num` as an X server does: a lock file holding our PID, linked into place
// whole (link fails where one exists), so neither a server nor another test takes it.
bool claim(Claims& claims, const std::string& num) {
    std::string const lock = "/tmp/.X" + num + "-lock";
    std::string const written = "/tmp/.tX" + num + "-" + std::to_string(::getpid()) + "-lock";
    // The PID in the name keeps two test processes off each other's file. With O_EXCL a leftover
    // of that name makes the claim fail, and the caller moves on to the next number.
    int const fd = ::open(written.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0444);
    if (fd < 0)
        return false;
    char pid[16];
    // Ten columns and a newline, the form X servers use in their lock files: 11 bytes, which fit
    // the 16 of the buffer.
    int const n = std::snprintf(pid, sizeof pid, "%10d\n", static_cast<int>(::getpid()));
    bool const whole = ::write(fd, pid, static_cast<std::size_t>(n)) == n;
    ::close(fd);
    // A short write is never linked, so the lock cannot appear with half a PID in it. The
    // temporary name goes either way; once linked, the lock file lives on under its own name.
    bool const taken = whole && ::link(written.c_str(), lock.c_str()) == 0;
    ::unlink(written.c_str());
    if (taken)
        claims.locks.push_back(lock);
    return taken;
}

}  // namespace

// Searches upwards from 2000 for a number with neither a server's socket nor a lock file. The
// claims are static, so each number stays taken until the process ends and a second call gets a
// different one.
std::string unserved_display() {
    static Claims claims;
    for (int n = 2000;; ++n) {
        struct stat st = {};
        std::string const num = std::to_string(n);
        if (::stat(("/tmp/.X11-unix/X" + num).c_str(), &st) != 0 && claim(claims, num))
            return ":" + num;
    }
}

// A screen large enough for every window the tests make.
XServer::XServer() : XServer("2400x1800x24") {}

// Starts Xvfb, learns its display number through a pipe, then connects the test's own client to
// it. The order matters: the number arrives only when the server is ready for connections, so
// XOpenDisplay needs no retries.
XServer::XServer(const std::string& screen, const std::vector<std::string>& options, const std::string& cookie) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        fail("pipe failed");
    // -displayfd picks a free number.
    std::vector<std::string> argv{XVFB, "-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp", "-noreset"};
    // The caller's options come last, after the fixed ones. Among those, -noreset keeps the server
    // from resetting when its last client leaves, which would lose the root window's background
    // and properties.
    argv.insert(argv.end(), options.begin(), options.end());
    // The parent's copy of the write end is closed right after this. If Xvfb dies early no writer
    // is left, and the read below returns 0 at once instead of waiting out the deadline.
    m_process = std::make_unique<Process>(argv, inherited_environment(), "/dev/null", fds[1]);
    ::close(fds[1]);
    std::string number;
    // One deadline covers the whole number: the time left is worked out again before each byte, so
    // a server that writes slowly cannot stretch the wait.
    auto const end = std::chrono::steady_clock::now() + patience;
    for (;;) {
        pollfd p{fds[0], POLLIN, 0};
        auto const left = std::chrono::duration_cast<Ms>(end - std::chrono::steady_clock::now()).count();
        if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0)
            break;
        // Reads a byte at a time up to the newline: "99\n" gives number "99" and the display
        // ":99". End of file and a read error end the loop as well.
        char c = 0;
        if (::read(fds[0], &c, 1) != 1 || c == '\n')
            break;
        number += c;
    }
    ::close(fds[0]);
    if (number.empty())
        fail("Xvfb did not start");
    m_display = ":" + number;
    // The handler is global to the process and covers protocol errors only. A lost connection is
    // an I/O error, which Xlib handles separately by exiting.
    XSetErrorHandler(ignore_x_error);
    static char cookie_name[] = "MIT-MAGIC-COOKIE-1";
    // The length leaves out the terminating null: 18 bytes of the array's 19. The cookie is passed
    // with its own size, so it may contain null bytes.
    if (!cookie.empty())
        XSetAuthorization(cookie_name, sizeof cookie_name - 1, const_cast<char*>(cookie.data()),
                          static_cast<int>(cookie.size()));
    m_dpy = XOpenDisplay(m_display.c_str());
    // Xlib keeps the authorization for the whole process, so it is cleared once the connection is
    // open or has failed. Otherwise the next XServer, made without a cookie, would present this
    // one.
    if (!cookie.empty())
        XSetAuthorization(nullptr, 0, nullptr, 0);
    if (m_dpy == nullptr)
        fail("cannot connect to " + m_display);
    int ev = 0;
    int err = 0;
    int major = 0;
    int minor = 0;
    // Clicks, pointer moves and key presses all go through XTest, so its absence is reported here
    // rather than as input that has no effect.
    if (XTestQueryExtension(display_of(m_dpy), &ev, &err, &major, &minor) == 0)
        fail("the server has no XTest");
    // Where a window has not painted itself, the screen shows the marker.
    Display* d = display_of(m_dpy);
    XSetWindowBackground(d, DefaultRootWindow(d), pixel_of(marker));
    // Changing the background does not repaint what is already on the screen; clearing the window
    // does.
    XClearWindow(d, DefaultRootWindow(d));
    XSync(d, False);
}

// The client's connection is closed before the server stops, because Xlib ends the process when it
// uses a connection whose server is gone.
XServer::~XServer() {
    disconnect();
    m_process->stop();
}

// May be called more than once: a test can drop the connection early and the destructor then finds
// nullptr. The other methods use the connection unchecked, so none of them may follow this.
void XServer::disconnect() {
    if (m_dpy != nullptr)
        XCloseDisplay(display_of(m_dpy));
    m_dpy = nullptr;
}

std::vector<std::pair<WindowId, std::string>> XServer::windows() {
    Display* d = display_of(m_dpy);
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned n = 0;
    std::vector<std::pair<WindowId, std::string>> out;
    // Every screen's: a program may open its window on another than the first.
    for (int screen = 0; screen < ScreenCount(d); ++screen) {
        if (XQueryTree(d, RootWindow(d, screen), &root, &parent, &children, &n) == 0)
            continue;
        // XQueryTree lists children from the bottom of the stack to the top, so the result keeps
        // that order within a screen.
        for (unsigned i = 0; i < n; ++i)
            add_titled(children[i], 0, out);
        if (children != nullptr)
            XFree(children);
        children = nullptr;
    }
    return out;
}

// Adds at most one entry for a titled window and does not look inside it. An untitled one is
// searched down to three levels below the top-level window, so under a window manager the client's
// window is listed in place of its frame.
void XServer::add_titled(WindowId w, int depth, std::vector<std::pair<WindowId, std::string>>& out) {
    Display* d = display_of(m_dpy);
    XWindowAttributes a{};
    // IsViewable requires every ancestor to be mapped too. A window destroyed since the tree was
    // read fails the query and is skipped like an unmapped one.
    if (XGetWindowAttributes(d, w, &a) == 0 || a.map_state != IsViewable)
        return;
    auto const [wm_name, net_wm_name] = titles(w);
    if (!wm_name.empty() || !net_wm_name.empty()) {
        out.emplace_back(w, net_wm_name.empty() ? wm_name : net_wm_name);
        return;
    }
    if (depth == 3)
        return;
    // A window manager's frame, untitled: the window it holds a level or two below.
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned n = 0;
    std::size_t const before = out.size();
    if (XQueryTree(d, w, &root, &parent, &children, &n) != 0)
        for (unsigned i = 0; i < n; ++i)
            add_titled(children[i], depth + 1, out);
    if (children != nullptr)
        XFree(children);
    // Only a top-level window gets here with depth 0. If nothing titled was added from below it,
    // it is listed itself with an empty title, so a stray untitled window still shows up in the
    // list.
    if (depth == 0 && out.size() == before)
        out.emplace_back(w, "");
}

// A pid of 0 accepts any owner. The result 0 means not found, as no window has that id, which lets
// callers poll with a plain comparison. Of several matches the first in windows() wins, the lowest
// in the stack.
WindowId XServer::find_window(const std::string& title, pid_t pid) {
    for (auto const& [id, name] : windows())
        if (name == title && (pid == 0 || owner(id) == pid))
            return id;
    return 0;
}

// A window that does not set _NET_WM_PID gives 0, so it never matches a real PID in find_window.
pid_t XServer::owner(WindowId w) {
    std::vector<std::uint32_t> const pid = cardinals(display_of(m_dpy), w, "_NET_WM_PID", 1);
    return pid.size() == 1 ? static_cast<pid_t>(pid[0]) : 0;
}

XServer::Geometry XServer::geometry(WindowId w) {
    Display* d = display_of(m_dpy);
    XWindowAttributes a{};
    if (XGetWindowAttributes(d, w, &a) == 0)
        return {};
    int x = 0;
    int y = 0;
    Window child = 0;
    // The attributes' own x and y are relative to the parent, which may be a window manager's
    // frame. Translating the window's origin gives its place on the root window.
    XTranslateCoordinates(d, w, a.root, 0, 0, &x, &y, &child);
    return {x, y, a.width, a.height, a.map_state == IsViewable};
}

WindowId XServer::transient_for(WindowId w) {
    Window owner = 0;
    return XGetTransientForHint(display_of(m_dpy), w, &owner) != 0 ? owner : 0;
}

std::vector<std::string> XServer::atoms(WindowId w, const char* name) {
    Display* d = display_of(m_dpy);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::vector<std::string> out;
    if (XGetWindowProperty(d, w, XInternAtom(d, name, False), 0, 64, False, XA_ATOM, &type, &format, &count, &after,
                           &data) == Success &&
        data != nullptr) {
        auto const* v = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; format == 32 && i < count; ++i) {
            char* const n = XGetAtomName(d, v[i]);
            // An atom without a name still takes its place as an empty string, so a comparison
            // with an expected list fails instead of passing over it.
            out.emplace_back(n != nullptr ? n : "");
            XFree(n);
        }
        XFree(data);
    }
    return out;
}

// Returns -1 wherever the count cannot be had, so a test expecting 0 does not pass merely because
// the extension is missing or the client was not found.
int XServer::fonts_held(WindowId w) {
    Display* d = display_of(m_dpy);
    int event_base = 0;
    int error_base = 0;
    if (XResQueryExtension(d, &event_base, &error_base) == 0)
        return -1;
    // A client's resources carry its base in their ids: the window's id shows whose it is.
    int count = 0;
    XResClient* clients = nullptr;
    // Xlib's Status: non-zero when it worked.
    if (XResQueryClients(d, &count, &clients) == 0)
        return -1;
    XID base = 0;
    // Clearing the mask's bits from an id leaves its client's base. With mask 0x1FFFFF, window
    // 0x400007 gives 0x400000 and belongs to the client with that base.
    for (int i = 0; i < count; ++i)
        if ((w & ~clients[i].resource_mask) == clients[i].resource_base)
            base = clients[i].resource_base;
    XFree(clients);
    int types = 0;
    XResType* held = nullptr;
    if (base == 0 || XResQueryClientResources(d, base, &types, &held) == 0)
        return -1;
    Atom const font = XInternAtom(d, "FONT", False);
    int fonts = 0;
    // The server lists a type only if the client holds some of it, so a missing FONT entry leaves
    // the count at 0.
    for (int i = 0; i < types; ++i)
        if (held[i].resource_type == font)
            fonts = static_cast<int>(held[i].count);
    XFree(held);
    return fonts;
}

std::vector<std::uint32_t> XServer::net_wm_icon(WindowId w) {
    // The limit counts 32-bit items: each image in the property is a width, a height and then one
    // item per pixel. Anything beyond 1048576 items would be cut off.
    return cardinals(display_of(m_dpy), w, "_NET_WM_ICON", 1 << 20);
}

// Returns WM_NAME first and _NET_WM_NAME second, each empty where it is not set.
std::pair<std::string, std::string> XServer::titles(WindowId w) {
    Display* d = display_of(m_dpy);
    std::pair<std::string, std::string> out;
    char* name = nullptr;
    if (XFetchName(d, w, &name) != 0 && name != nullptr) {
        out.first = name;
        XFree(name);
    }
    Atom const net_wm_name = XInternAtom(d, "_NET_WM_NAME", False);
    Atom const utf8 = XInternAtom(d, "UTF8_STRING", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // The length is in units of four bytes, so up to 4096 bytes of title are read. The count that
    // comes back is in bytes, as the text has format 8.
    if (XGetWindowProperty(d, w, net_wm_name, 0, 1024, False, utf8, &type, &format, &count, &after, &data) == Success &&
        data != nullptr) {
        out.second.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
    }
    return out;
}

Image XServer::capture_screen(int x, int y, int width, int height) {
    // The root window's image includes the windows shown on it, so this is what a user would see.
    // Note the order: capture takes the size before the offset.
    return capture(DefaultRootWindow(display_of(m_dpy)), width, height, x, y);
}

namespace {

// A colour channel of a true-colour pixel value, scaled to 8 bits.
Rgb channel(unsigned long v, unsigned long mask) {
    // Without this a zero mask would keep the loop below from ever ending, since it shifts until
    // the lowest bit is set.
    if (mask == 0)
        return Rgb{0};
    while ((mask & 1) == 0) {
        mask >>= 1;
        v >>= 1;
    }
    // With a five-bit channel, 31 becomes 31 * 255 / 31 = 255 and 16 becomes 131, rounded down. An
    // eight-bit channel comes out unchanged.
    return static_cast<Rgb>((v & mask) * 255 / mask);
}

Rgb rgb_of(const XColor& c) {
    // XColor has 16 bits a channel, of which the upper eight are kept: 0xFFFF becomes 0xFF before
    // it moves into place.
    return Rgb{c.red} >> 8 << 16 | Rgb{c.green} >> 8 << 8 | Rgb{c.blue} >> 8;
}

}  // namespace

unsigned long XServer::pixel_of(Rgb colour) {
    Display* d = display_of(m_dpy);
    Visual const* v = DefaultVisual(d, DefaultScreen(d));
    // A DirectColor program maps each channel straight through its own colour map, so the
    // marker it is painted with and the colours it shows follow the masks as TrueColor does.
    if (v->c_class == TrueColor || v->c_class == DirectColor) {
        // Scales an 8-bit channel to the mask's width, rounding to the nearest step. For mask
        // 0xF800 the shift is 11 and 0xC0 gives (192 * 31 + 127) / 255 = 23, placed as 0xB800. The
        // mask must not be zero, or the search for its lowest bit does not end.
        auto const scale = [](Rgb c, unsigned long mask) {
            int shift = 0;
            while (((mask >> shift) & 1) == 0)
                ++shift;
            return ((c * (mask >> shift) + 127) / 255) << shift;
        };
        return scale(colour >> 16 & 0xFF, v->red_mask) | scale(colour >> 8 & 0xFF, v->green_mask) |
               scale(colour & 0xFF, v->blue_mask);
    }
    // On a palette visual the server picks the cell. Multiplying by 257 spreads 8 bits over 16, so
    // 0xFF becomes 0xFFFF and 0x80 becomes 0x8080.
    XColor c{};
    c.red = static_cast<unsigned short>((colour >> 16 & 0xFF) * 257);
    c.green = static_cast<unsigned short>((colour >> 8 & 0xFF) * 257);
    c.blue = static_cast<unsigned short>((colour & 0xFF) * 257);
    XAllocColor(d, DefaultColormap(d, DefaultScreen(d)), &c);
    return c.pixel;
}

// Gives the colour that capture() would read back after `colour` was painted, which on a shallow
// screen is not the same: with five bits a red of 192 is stored as 23 and read as 189. Captures
// must be compared with this, not with the colour asked for.
Rgb XServer::shown(Rgb colour) {
    Display* d = display_of(m_dpy);
    Visual const* v = DefaultVisual(d, DefaultScreen(d));
    unsigned long const p = pixel_of(colour);
    if (v->c_class == TrueColor || v->c_class == DirectColor)
        return channel(p, v->red_mask) << 16 | channel(p, v->green_mask) << 8 | channel(p, v->blue_mask);
    XColor c{};
    c.pixel = p;
    XQueryColor(d, DefaultColormap(d, DefaultScreen(d)), &c);
    return rgb_of(c);
}

Image XServer::capture(WindowId w, int width, int height, int x0, int y0) {
    Display* d = display_of(m_dpy);
    if (width <= 0 || height <= 0)
        return {};
    XWindowAttributes a{};
    if (XGetWindowAttributes(d, w, &a) == 0)
        return {};
    // XGetImage fails if the window is not viewable or part of the rectangle lies off the screen.
    // The error is swallowed by the handler and the null result becomes an empty image, so callers
    // can simply poll again.
    XImage* img =
        XGetImage(d, w, x0, y0, static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (img == nullptr)
        return {};
    if (a.visual->c_class != TrueColor) {
        // Pixel values index the window's colour map: ask the server what each one shows.
        std::vector<XColor> cells;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                cells.push_back(XColor{XGetPixel(img, x, y), 0, 0, 0, 0, 0});
        // Each distinct pixel value is asked for once, in a single request, instead of one query
        // for every pixel of the image.
        std::vector<XColor> unique = cells;
        auto const by_pixel = [](const XColor& l, const XColor& r) { return l.pixel < r.pixel; };
        std::sort(unique.begin(), unique.end(), by_pixel);
        unique.erase(std::unique(unique.begin(), unique.end(),
                                 [](const XColor& l, const XColor& r) { return l.pixel == r.pixel; }),
                     unique.end());
        // Fills in the colours in place and leaves the pixel values alone, so the array stays
        // sorted for the binary search below. Every cell's value is in it, so that search always
        // finds an entry.
        XQueryColors(d, a.colormap, unique.data(), static_cast<int>(unique.size()));
        XDestroyImage(img);
        Image out{width, height, {}};
        out.pixels.reserve(cells.size());
        for (XColor const& c : cells)
            out.pixels.push_back(rgb_of(*std::lower_bound(unique.begin(), unique.end(), c, by_pixel)));
        return out;
    }
    // The raw pixel values, which on a true-colour visual carry the colour in these masks.
    Image out{width, height, {}};
    out.pixels.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            unsigned long const v = XGetPixel(img, x, y);
            out.pixels.push_back(channel(v, img->red_mask) << 16 | channel(v, img->green_mask) << 8 |
                                 channel(v, img->blue_mask));
        }
    }
    XDestroyImage(img);
    return out;
}

// Draws over the window's contents from the test's own connection. The program gets no event for
// this, so the marker stays until the program paints there for a reason of its own.
void XServer::paint_marker(WindowId w, int width, int height) {
    Display* d = display_of(m_dpy);
    GC gc = XCreateGC(d, w, 0, nullptr);
    XSetForeground(d, gc, pixel_of(marker));
    XFillRectangle(d, w, gc, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XFreeGC(d, gc);
    XSync(d, False);
}

void XServer::click(WindowId w, int x, int y) {
    // A drag of no distance: motion to the point, then press and release there.
    drag(w, x, y, x, y);
}

void XServer::move_pointer(int x, int y) {
    // Screen -1 means the one the pointer is on; the coordinates are the root window's.
    XTestFakeMotionEvent(display_of(m_dpy), -1, x, y, CurrentTime);
    XSync(display_of(m_dpy), False);
}

void XServer::drag(WindowId w, int x0, int y0, int x1, int y1) {
    Display* d = display_of(m_dpy);
    int rx = 0;
    int ry = 0;
    Window child = 0;
    // XTest moves the pointer in root coordinates. The button event then goes to whatever window
    // is under it, so the point must not be covered by another one.
    XTranslateCoordinates(d, w, DefaultRootWindow(d), x0, y0, &rx, &ry, &child);
    XTestFakeMotionEvent(d, -1, rx, ry, CurrentTime);
    XTestFakeButtonEvent(d, 1, True, CurrentTime);
    XSync(d, False);
    // The end point is counted from the start's root position and not translated again, so it does
    // not shift if the window moves while the button is held.
    XTestFakeMotionEvent(d, -1, rx + (x1 - x0), ry + (y1 - y0), CurrentTime);
    XTestFakeButtonEvent(d, 1, False, CurrentTime);
    // Sends the events without waiting for the server, which keeps long runs of clicks cheap. A
    // caller that needs them processed calls sync() afterwards.
    XFlush(d);
}

void XServer::press_key(WindowId w, const char* keysym_name) {
    Display* d = display_of(m_dpy);
    // An unknown keysym name and a key missing from the keyboard map both end as keycode 0. No
    // modifier is pressed, so a symbol that needs Shift would arrive as the key's unshifted one.
    KeyCode const code = XKeysymToKeycode(d, XStringToKeysym(keysym_name));
    if (code == 0)
        fail(std::string("no key for ") + keysym_name);
    // Fake keys go to the window with the focus, so it is set first. It can only be given to a
    // viewable window.
    XSetInputFocus(d, w, RevertToPointerRoot, CurrentTime);
    XTestFakeKeyEvent(d, code, True, CurrentTime);
    XTestFakeKeyEvent(d, code, False, CurrentTime);
    XSync(d, False);
}

void XServer::focus(WindowId w) {
    XSetInputFocus(display_of(m_dpy), w, RevertToPointerRoot, CurrentTime);
    XSync(display_of(m_dpy), False);
}

void XServer::resize(WindowId w, int width, int height) {
    // Only a request: a window manager may change or delay it, and the program repaints later
    // still. Callers wait for the new geometry.
    XResizeWindow(display_of(m_dpy), w, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XFlush(display_of(m_dpy));
}

void XServer::merge_resources(const std::string& lines) {
    std::string const path = unique_path("resources");
    // The temporary stream closes at the end of this statement, so the lines are on disk before
    // xrdb opens the file. The file is removed only after run_tool has waited for xrdb to end, on
    // success and on failure.
    std::ofstream(path) << lines << "\n";
    // -nocpp: the lines are plain resources, and no C preprocessor need be installed.
    try {
        run_tool({"xrdb", "-nocpp", "-merge", path});
    } catch (...) {
        ::unlink(path.c_str());
        throw;
    }
    ::unlink(path.c_str());
}

void XServer::run_tool(const std::vector<std::string>& argv) {
    auto env = inherited_environment({"DISPLAY"});
    env.push_back("DISPLAY=" + m_display);
    // env finds the tool on the PATH, as a shell would.
    std::vector<std::string> command{"/usr/bin/env"};
    command.insert(command.end(), argv.begin(), argv.end());
    Process tool(command, env, "/dev/null");
    auto const status = tool.wait_exit(patience);
    // A tool that is still running when the time is up, was ended by a signal or exits with
    // another status than 0 counts as failed.
    if (!status || !WIFEXITED(*status) || WEXITSTATUS(*status) != 0)
        fail(argv.front() + " failed");
}

void XServer::xrandr(const std::vector<std::string>& args) {
    std::vector<std::string> argv{"xrandr"};
    argv.insert(argv.end(), args.begin(), args.end());
    run_tool(argv);
}

std::vector<std::uint32_t> XServer::work_area() {
    Display* const d = display_of(m_dpy);
    // The property holds four numbers for each desktop, so this reads the first desktop's alone.
    // It is empty where no window manager has set it.
    return cardinals(d, DefaultRootWindow(d), "_NET_WORKAREA", 4);
}

XServer::Geometry XServer::framed(WindowId w) {
    Display* const d = display_of(m_dpy);
    // Climbs from the window to its ancestor directly below the root: the window manager's frame,
    // or the window itself if it has none. The parent is 0 only when `w` is a root window.
    Window top = w;
    for (;;) {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned n = 0;
        if (XQueryTree(d, top, &root, &parent, &children, &n) == 0)
            return {};
        if (children != nullptr)
            XFree(children);
        if (parent == root || parent == 0)
            break;
        top = parent;
    }
    XWindowAttributes a{};
    if (XGetWindowAttributes(d, top, &a) == 0)
        return {};
    // This window's parent is the root, so its x and y need no translation. Width and height leave
    // out the border, which is added on both sides: 862 wide with a border of 1 makes 864.
    return {a.x, a.y, a.width + 2 * a.border_width, a.height + 2 * a.border_width, a.map_state == IsViewable};
}

// Creates a panel as a desktop would, with `strut` giving the space reserved at the left, right,
// top and bottom. The properties are set before the window is mapped, as a window manager reads
// them when it takes the window over. The caller destroys it, for which uncover() serves.
WindowId XServer::dock(int x, int y, int width, int height, std::array<long, 4> strut) {
    Display* const d = display_of(m_dpy);
    XSetWindowAttributes attributes{};
    attributes.background_pixel = pixel_of(marker);
    Window const w =
        XCreateWindow(d, DefaultRootWindow(d), x, y, static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                      CopyFromParent, InputOutput, CopyFromParent, CWBackPixel, &attributes);
    Atom const dock_type = XInternAtom(d, "_NET_WM_WINDOW_TYPE_DOCK", False);
    XChangeProperty(d, w, XInternAtom(d, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&dock_type), 1);
    // The strut's sides, each along the whole screen edge it lies on.
    long partial[12] = {strut[0], strut[1], strut[2], strut[3]};
    // After the four widths come a start and an end for each side. The starts stay 0; 5 and 7 end
    // the left and right sides, 9 and 11 the top and bottom. On a 2400 x 1800 screen that is 1799
    // and 2399.
    partial[5] = partial[7] = DisplayHeight(d, DefaultScreen(d)) - 1;
    partial[9] = partial[11] = DisplayWidth(d, DefaultScreen(d)) - 1;
    XChangeProperty(d, w, XInternAtom(d, "_NET_WM_STRUT_PARTIAL", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(partial), 12);
    // The older form of the same hint, for window managers that do not read the partial one: just
    // the first four numbers.
    XChangeProperty(d, w, XInternAtom(d, "_NET_WM_STRUT", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(partial), 4);
    // Where it was put, not where a window manager would place it.
    XSizeHints hints{};
    hints.flags = USPosition | USSize;
    hints.x = x;
    hints.y = y;
    hints.width = width;
    hints.height = height;
    XSetWMNormalHints(d, w, &hints);
    XMapWindow(d, w);
    XSync(d, False);
    return w;
}

// The windows a window manager has taken over, from the list it keeps on the root window; empty
// where none runs.
std::vector<WindowId> XServer::managed() {
    Display* const d = display_of(m_dpy);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::vector<WindowId> out;
    if (XGetWindowProperty(d, DefaultRootWindow(d), XInternAtom(d, "_NET_CLIENT_LIST", False), 0, 1024, False,
                           XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
        data != nullptr) {
        auto const* v = reinterpret_cast<const unsigned long*>(data);
        if (format == 32)
            out.assign(v, v + count);
        XFree(data);
    }
    return out;
}

// Writes on the root window what a window manager would announce there, so a program can be tested
// against a chosen set of features without one running.
void XServer::set_supported(const std::vector<std::string>& names) {
    Display* const d = display_of(m_dpy);
    std::vector<Atom> atoms;
    atoms.reserve(names.size());
    for (std::string const& name : names)
        atoms.push_back(XInternAtom(d, name.c_str(), False));
    XChangeProperty(d, DefaultRootWindow(d), XInternAtom(d, "_NET_SUPPORTED", False), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(atoms.data()), static_cast<int>(atoms.size()));
    XSync(d, False);
}

void XServer::set_work_area(int x, int y, int width, int height) {
    Display* const d = display_of(m_dpy);
    Window const root = DefaultRootWindow(d);
    long const area[] = {x, y, width, height};
    // The work area is a list indexed by desktop. With one entry written, the current desktop has
    // to be 0 for a reader to find it.
    long const desktop = 0;
    XChangeProperty(d, root, XInternAtom(d, "_NET_WORKAREA", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(area), 4);
    XChangeProperty(d, root, XInternAtom(d, "_NET_CURRENT_DESKTOP", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&desktop), 1);
    XSync(d, False);
}

void XServer::keep_contents_on_resize(WindowId w) {
    XSetWindowAttributes a{};
    // By default the server discards a window's contents when it is resized. With this gravity
    // they stay at the top left, so whatever the program fails to repaint remains visible in a
    // capture.
    a.bit_gravity = NorthWestGravity;
    XChangeWindowAttributes(display_of(m_dpy), w, CWBitGravity, &a);
    XSync(display_of(m_dpy), False);
}

void XServer::unmap(WindowId w) {
    XUnmapWindow(display_of(m_dpy), w);
    XSync(display_of(m_dpy), False);
}

void XServer::map(WindowId w) {
    XMapWindow(display_of(m_dpy), w);
    XSync(display_of(m_dpy), False);
}

WindowId XServer::cover(int x, int y, int width, int height) {
    Display* d = display_of(m_dpy);
    XSetWindowAttributes a{};
    // Keeps a window manager from framing, moving or stacking the window, so it covers exactly the
    // given rectangle.
    a.override_redirect = True;
    a.background_pixel = pixel_of(0x00FF00);
    Window const w =
        XCreateWindow(d, DefaultRootWindow(d), x, y, static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                      CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &a);
    XMapRaised(d, w);
    XSync(d, False);
    return w;
}

void XServer::uncover(WindowId cover) {
    XDestroyWindow(display_of(m_dpy), cover);
    XSync(display_of(m_dpy), False);
}

void XServer::kill_client(WindowId w) {
    // Closes the connection of the client that created the window, and its other resources go with
    // it. destroy() takes away just the window and leaves the client connected.
    XKillClient(display_of(m_dpy), w);
    XSync(display_of(m_dpy), False);
}

void XServer::destroy(WindowId w) {
    XDestroyWindow(display_of(m_dpy), w);
    XSync(display_of(m_dpy), False);
}

void XServer::send_delete_window(WindowId w) {
    Display* d = display_of(m_dpy);
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the event goes to the client that created the window, which is how
    // a window manager asks a program to close. The program may act on it or not; the window is
    // not touched here.
    XSendEvent(d, w, False, NoEventMask, &e);
    XSync(d, False);
}

void XServer::redirect_as_stopped_window_manager() {
    Display* d = display_of(m_dpy);
    // From now on other clients' requests to map a top-level window reach this connection as
    // events instead of being carried out. Nothing here answers them, so those windows stay
    // unmapped, except override-redirect ones.
    XSelectInput(d, DefaultRootWindow(d), SubstructureRedirectMask);
    XSync(d, False);
}

bool XServer::map_requested() {
    Display* d = display_of(m_dpy);
    XEvent e{};
    // Does not wait, and removes the event it finds, so each true stands for one request and
    // callers have to poll.
    return XCheckTypedEvent(d, MapRequest, &e) != 0;
}

void XServer::set_normal_state(WindowId w) {
    Display* d = display_of(m_dpy);
    Atom const wm_state = XInternAtom(d, "WM_STATE", False);
    long const state[2] = {NormalState, None};
    // The property's type is the same atom as its name. Its two values are the state and the icon
    // window, here none.
    XChangeProperty(d, w, wm_state, wm_state, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(state), 2);
    XSync(d, False);
}

void XServer::flush() {
    XFlush(display_of(m_dpy));
}

void XServer::sync() {
    // Returns once the server has processed all that was sent. It says nothing about whether tplot
    // has reacted yet.
    XSync(display_of(m_dpy), False);
}

namespace {
// `shown` is the marker as the screen shows it.
bool has_marker(const Image& img, Rgb shown) {
    return std::find(img.pixels.begin(), img.pixels.end(), shown) != img.pixels.end();
}

std::vector<std::string> tplot_environment(const std::string& display, const std::vector<std::string>& extra) {
    // These would let the desktop the tests are started from decide tplot's display, backend or
    // scale. A test sets the ones it wants through `extra`.
    auto env = inherited_environment({"DISPLAY", "WAYLAND_DISPLAY", "TPLOT_BACKEND", "TPLOT_SCALE"});
    env.push_back("DISPLAY=" + display);
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
}
}  // namespace

WindowManager::WindowManager(XServer& server) {
    auto env = inherited_environment({"DISPLAY", "XDG_CONFIG_HOME", "HOME"});
    env.push_back("DISPLAY=" + server.display());
    // No configuration of the user's: openbox's own defaults, wherever the test runs.
    std::string const home = unique_path("openbox-home");
    env.push_back("HOME=" + home);
    env.push_back("XDG_CONFIG_HOME=" + home + "/config");
    m_process = std::make_unique<Process>(std::vector<std::string>{"/usr/bin/env", "openbox", "--sm-disable"}, env,
                                          "/dev/null");
    // It sets the work area before it manages windows, and a window mapped in between is left
    // alone: a window of ours is mapped until openbox takes it.
    if (!wait_until([&] { return server.work_area().size() == 4; }))
        fail("openbox did not start");
    // One pixel with no space reserved, so the probe leaves the work area as it is.
    WindowId const probe = server.dock(0, 0, 1, 1, {0, 0, 0, 0});
    bool const managing = wait_until([&] {
        std::vector<WindowId> const list = server.managed();
        if (std::find(list.begin(), list.end(), probe) != list.end())
            return true;
        // Mapping again sends a new request, so a probe that was mapped too early gets another
        // chance at each poll.
        server.unmap(probe);
        server.map(probe);
        return false;
    });
    // Removed before the result is looked at, so the probe does not outlast the constructor when
    // it fails.
    server.uncover(probe);
    if (!managing)
        fail("openbox does not manage windows");
}

// The limits are the arguments of the shell's ulimit: "-v 9216" allows 9216 KiB, or 9 MiB, of
// address space. The steps are joined by &&, so tplot does not start without its limit if ulimit
// refuses. The program's path is passed as $0 and needs no quoting inside the script.
std::vector<std::string> Tplot::command(const std::string& limits) {
    // exec keeps the PID, so the process stopped and measured is tplot itself.
    if (limits.empty())
        return {tplot_exe};
    // Without what the test's runner leaves open (ctest its log, at 3), so that a descriptor
    // limit leaves tplot the same room wherever the test runs.
    return {"/bin/sh", "-c", "exec 3>&- 4>&- 5>&- 6>&- 7>&- 8>&- 9>&- && ulimit " + limits + " && exec \"$0\"",
            tplot_exe};
}

std::string Tplot::next_output_path() {
    return unique_path("tplot.log");
}

// Returns only once tplot's window is up and fully painted, so a test can click and capture
// straight away. `display` replaces the name tplot is given, while the window is still looked for
// through `server`.
Tplot::Tplot(XServer& server, Streams streams, const std::string& display, const std::string& limits,
             const std::vector<std::string>& extra_env)
    : m_server(&server), m_output_path(next_output_path()) {
    m_process = std::make_unique<Process>(command(limits),
                                          tplot_environment(display.empty() ? server.display() : display, extra_env),
                                          m_output_path, -1, streams);
    bool const shown = wait_until([this] {
        // The window is looked up until it is found, by title and PID, so another tplot on the
        // same server is not mistaken for this one. The id is then kept for later polls.
        if (m_window == 0)
            m_window = m_server->find_window(title, m_process->pid());
        if (m_window == 0)
            return false;
        Image const img = capture();
        // The window may be mapped before it is painted, with the marker showing through. It
        // counts as ready when its corner has the face colour and no marker is left anywhere.
        return img.width > 0 && img.at(0, 0) == m_server->shown(btnface) && !has_marker(img, m_server->shown(marker));
    });
    // The destructor does not run when a constructor throws, so the process and its log are
    // cleaned up here. The output is read first, as the message needs it.
    if (!shown) {
        std::string const out = output();
        m_process->stop();
        ::unlink(m_output_path.c_str());
        fail("tplot's window did not appear; its output: " + out);
    }
}

// Starts tplot with exactly this environment and waits for nothing, for runs in which no window is
// expected. There is no server or window here, so click, resize and capture must not be used.
Tplot::Tplot(const std::vector<std::string>& env, const std::string& limits) : m_output_path(next_output_path()) {
    m_process = std::make_unique<Process>(command(limits), env, m_output_path);
}

Tplot::~Tplot() {
    m_process->stop();
    ::unlink(m_output_path.c_str());
}

// Reads the whole log afresh, so it can be called while the program is still writing. An empty log
// gives an empty string.
std::string Tplot::output() const {
    std::ifstream f(m_output_path);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

Image Tplot::capture() {
    auto const g = m_server->geometry(m_window);
    return m_server->capture(m_window, g.width, g.height);
}

// Covers the window with the marker, runs the action and polls until a picture without any marker
// appears. That tells a finished repaint from an old or partial one without fixed delays.
Image Tplot::after_repaint(const std::function<void()>& action, int width, int height, const Image* before,
                           Ms timeout) {
    auto const g = m_server->geometry(m_window);
    m_server->paint_marker(m_window, g.width, g.height);
    action();
    m_server->flush();
    Image shown;
    bool const painted = wait_until(
        [&] {
            // A resize takes effect some time after it is asked for, and a capture at the new size
            // before then could reach beyond the window.
            if (m_server->geometry(m_window).width != width || m_server->geometry(m_window).height != height)
                return false;
            shown = m_server->capture(m_window, width, height);
            // With `before` given, a repaint that only restores the old picture is not taken for
            // the answer. Without it any complete repaint will do.
            return shown.width == width && !has_marker(shown, m_server->shown(marker)) &&
                   (before == nullptr || shown != *before);
        },
        timeout);
    // On a timeout the image is empty, so the caller's check on its size or contents is what
    // fails.
    return painted ? shown : Image{};
}

Image Tplot::click(int x, int y, bool changes) {
    // Has to be taken before the marker is painted over the window. Pass `changes` as false for a
    // click that draws the same picture again, or the wait would run out.
    Image const before = capture();
    return after_repaint([&] { m_server->click(m_window, x, y); }, before.width, before.height,
                         changes ? &before : nullptr);
}

Image Tplot::resize(int width, int height) {
    return after_repaint([&] { m_server->resize(m_window, width, height); }, width, height);
}

}  // namespace e2e
