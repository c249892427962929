// Connecting to X servers that answer wrongly or not at all: a tiny fake server of the
// test's own, a screen the server does not have, and few descriptors left to connect with.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/expect.h"
#include "tests/e2e/harness.h"

using namespace e2e;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Listens where an X server of display `name` would, accepts every connection and, after
// the client's connection set-up, writes `reply`; with no reply it never answers. The
// connections stay open until the object goes.
class FakeXServer {
public:
    explicit FakeXServer(std::optional<Bytes> reply) : m_reply(std::move(reply)), m_name(unserved_display()) {
        m_path = "/tmp/.X11-unix/X" + m_name.substr(1);
        ::mkdir("/tmp/.X11-unix", 01777);
        m_listen = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strncpy(addr.sun_path, m_path.c_str(), sizeof addr.sun_path - 1);
        if (m_listen < 0 || ::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            ::listen(m_listen, 4) != 0 || ::pipe2(m_stop, O_CLOEXEC) != 0)
            throw std::runtime_error("fake X server: cannot listen at " + m_path);
        m_thread = std::thread([this] { serve(); });
    }
    ~FakeXServer() {
        char const byte = 0;
        [[maybe_unused]] auto const n = ::write(m_stop[1], &byte, 1);
        m_thread.join();
        for (int fd : m_clients)
            ::close(fd);
        for (int fd : {m_listen, m_stop[0], m_stop[1]})
            ::close(fd);
        ::unlink(m_path.c_str());
    }
    FakeXServer(const FakeXServer&) = delete;
    FakeXServer& operator=(const FakeXServer&) = delete;

    [[nodiscard]] const std::string& display() const { return m_name; }
    // Connections whose set-up request was read in full.
    [[nodiscard]] int greeted() const { return m_greeted; }

private:
    void serve() {
        for (;;) {
            pollfd fds[2] = {{m_listen, POLLIN, 0}, {m_stop[0], POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0 || (fds[1].revents & POLLIN) != 0)
                return;
            int const c = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
            if (c < 0)
                continue;
            m_clients.push_back(c);
            // Byte order, pad, version, the lengths of the authorization's name and data, pad.
            std::uint8_t prefix[12];
            if (!read_all(c, prefix, sizeof prefix))
                continue;
            auto const pad4 = [](std::size_t n) { return (n + 3) & ~std::size_t{3}; };
            auto const u16 = [&](int at) { return static_cast<std::size_t>(prefix[at] | prefix[at + 1] << 8); };
            Bytes auth(pad4(u16(6)) + pad4(u16(8)));
            if (!read_all(c, auth.data(), auth.size()))
                continue;
            ++m_greeted;
            if (m_reply) [[maybe_unused]]
                auto const n = ::write(c, m_reply->data(), m_reply->size());
        }
    }
    static bool read_all(int fd, std::uint8_t* p, std::size_t n) {
        while (n > 0) {
            ssize_t const got = ::read(fd, p, n);
            if (got <= 0)
                return false;
            p += got;
            n -= static_cast<std::size_t>(got);
        }
        return true;
    }

    std::optional<Bytes> m_reply;
    std::string m_name;
    std::string m_path;
    int m_listen = -1;
    int m_stop[2] = {-1, -1};
    std::vector<int> m_clients;
    std::atomic<int> m_greeted{0};
    std::thread m_thread;
};

Bytes joined(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (Bytes const& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// A successful connection set-up (little-endian) of `screens` screens, as `body` lays them
// out, with the counts given; the length field says exactly what is sent.
Bytes setup_reply(std::uint16_t vendor_len, std::uint8_t formats, std::uint8_t screens, const Bytes& body) {
    Bytes fixed(32, 0);
    auto const put16 = [](Bytes& b, std::size_t at, unsigned v) {
        b[at] = static_cast<std::uint8_t>(v);
        b[at + 1] = static_cast<std::uint8_t>(v >> 8);
    };
    fixed[8] = 0xFF;  // resource id mask 0x001FFFFF, base 0
    fixed[9] = 0xFF;
    fixed[10] = 0x1F;
    put16(fixed, 16, vendor_len);
    put16(fixed, 18, 0xFFFF);  // maximum request length
    fixed[20] = screens;
    fixed[21] = formats;
    fixed[26] = 8;  // keycodes 8 .. 255
    fixed[27] = 255;
    Bytes out = joined({{1, 0, 11, 0, 0, 0, 0, 0}, fixed, body});
    put16(out, 6, static_cast<unsigned>((out.size() - 8) / 4));
    return out;
}

// A screen of 1200 x 900 at depth 24 with root visual 0x21 and `depths` depths said.
Bytes screen(std::uint8_t depths) {
    Bytes s(40, 0);
    s[0] = 0x00;  // root window 0x100
    s[1] = 0x01;
    s[20] = 1200 & 0xFF;
    s[21] = 1200 >> 8;
    s[22] = 900 & 0xFF;
    s[23] = 900 >> 8;
    s[32] = 0x21;  // root visual
    s[38] = 24;
    s[39] = depths;
    return s;
}

// A depth-24 entry that says it has `visuals` visuals, followed by one TrueColor visual 0x21.
Bytes depth_with_one_visual(std::uint16_t visuals) {
    Bytes d = {24, 0, static_cast<std::uint8_t>(visuals), static_cast<std::uint8_t>(visuals >> 8), 0, 0, 0, 0};
    Bytes v(24, 0);
    v[0] = 0x21;
    v[4] = 4;  // TrueColor
    v[5] = 8;
    v[6] = 0;  // 256 colour map entries
    v[7] = 1;
    v[8] = 0x00;  // red 0xFF0000, green 0xFF00, blue 0xFF
    v[10] = 0xFF;
    v[13] = 0xFF;
    v[16] = 0xFF;
    d.insert(d.end(), v.begin(), v.end());
    return d;
}

// The test's environment with DISPLAY set to `display`.
std::vector<std::string> with_display(const std::string& display) {
    auto env = inherited_environment({"DISPLAY", "WAYLAND_DISPLAY", "TPLOT_BACKEND"});
    env.push_back("DISPLAY=" + display);
    return env;
}

// The program ends soon with exit status 1 and one line of ours that contains `says`.
void expect_refused(Tplot& app, const std::string& what, const std::string& says) {
    auto const status = app.process().wait_exit(3s);
    ASSERT_TRUE(status.has_value()) << what << ": still running";
    ASSERT_TRUE(WIFEXITED(*status)) << what << ": ended by signal " << WTERMSIG(*status);
    EXPECT_EQ(WEXITSTATUS(*status), 1) << what;
    std::string const out = app.output();
    expect_one_clear_line(out);
    EXPECT_NE(out.find(says), std::string::npos) << what << ": " << out;
}

}  // namespace

TEST(Connect, ASetUpWhoseCountsOverrunItsLengthIsRefusedInOneLineWithExitOne) {
    Bytes const format = {24, 32, 32, 0, 0, 0, 0, 0};  // depth 24 at 32 bits per pixel
    struct Case {
        const char* what;
        Bytes reply;
    };
    Case const cases[] = {
        {"a screen counted and not sent", setup_reply(0, 1, 1, format)},
        {"two screens counted, one sent", setup_reply(0, 1, 2, joined({format, screen(1), depth_with_one_visual(1)}))},
        {"a depth counted and not sent", setup_reply(0, 1, 1, joined({format, screen(2), depth_with_one_visual(1)}))},
        {"visuals counted and not sent", setup_reply(0, 1, 1, joined({format, screen(1), depth_with_one_visual(300)}))},
        {"a vendor longer than the set-up",
         setup_reply(4000, 1, 1, joined({format, screen(1), depth_with_one_visual(1)}))},
        {"pixmap formats counted and not sent",
         setup_reply(0, 200, 1, joined({format, screen(1), depth_with_one_visual(1)}))},
    };
    for (auto const& c : cases) {
        FakeXServer server(c.reply);
        Tplot app(with_display(server.display()));
        expect_refused(app, c.what, "sent something malformed: a connection set-up whose counts overrun");
    }
}

// A set-up that fits its length but lays pixels out in a way the protocol does not know: its
// row padding is divided by, so it is refused, in one line, before anything is laid out.
TEST(Connect, APixelLayoutTheProtocolDoesNotKnowIsRefusedInOneLine) {
    struct Case {
        Bytes format;  // depth, bits per pixel, row padding
        const char* says;
    };
    Case const cases[] = {
        {{24, 32, 0, 0, 0, 0, 0, 0}, "it stores 32 bits per pixel in rows padded to 0"},
        {{24, 32, 12, 0, 0, 0, 0, 0}, "it stores 32 bits per pixel in rows padded to 12"},
        {{24, 12, 32, 0, 0, 0, 0, 0}, "it stores 12 bits per pixel in rows padded to 32"},
    };
    for (auto const& c : cases) {
        FakeXServer server(setup_reply(0, 1, 1, joined({c.format, screen(1), depth_with_one_visual(1)})));
        Tplot app(with_display(server.display()));
        expect_refused(app, c.says, std::string("cannot show a window: ") + c.says);
    }
}

TEST(Connect, SigtermBeforeTheServerAnswersEndsItWithZero) {
    FakeXServer server(std::nullopt);
    Tplot app(with_display(server.display()));
    ASSERT_TRUE(wait_until([&] { return server.greeted() == 1; })) << app.output();
    ::kill(app.process().pid(), SIGTERM);
    auto const status = app.process().wait_exit(3s);
    ASSERT_TRUE(status.has_value()) << "still running after SIGTERM";
    ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
    EXPECT_EQ(WEXITSTATUS(*status), 0);
    EXPECT_EQ(app.output(), "");
}

TEST(Connect, EachFailureToConnectSaysItsOwnReason) {
    XServer x;  // one screen
    struct Case {
        std::string display;
        const char* says;
    };
    Case const cases[] = {
        {x.display() + ".1", "has no screen 1"},
        {unserved_display(), "no X server accepted the connection"},
        {"not a display", "is not a display name that can be used"},
    };
    for (auto const& c : cases) {
        Tplot app(with_display(c.display));
        expect_refused(app, c.display, c.says);
    }
}

// Once running it holds its connection and the stop signal's pipe, and for a moment a
// segment's descriptor: four beyond the standard streams. Connecting must need no more.
TEST(Connect, FourFreeDescriptorsAreEnoughToConnectAndDraw) {
    if (sanitized)
        GTEST_SKIP() << "the sanitizers' runtime needs descriptors of its own to check and report";
    XServer x;
    Tplot app(x, Streams::Captured, "", "-n 7");
    EXPECT_EQ(app.click().at(26, 490), blue) << app.output();
    app.process().stop();
    EXPECT_EQ(app.output(), "");
}

// With a descriptor too few for the socket (ulimit -n 5: the standard streams and the stop
// signal's pipe), the line says so: no X server refused anything.
TEST(Connect, NoDescriptorLeftForTheSocketIsSaidAsSuch) {
    if (sanitized)
        GTEST_SKIP() << "the sanitizers' runtime needs descriptors of its own to check and report";
    XServer x;
    Tplot app(with_display(x.display()), "-n 5");
    expect_refused(app, "ulimit -n 5", "connecting: Too many open files");
    EXPECT_EQ(app.output().find("accepted"), std::string::npos) << app.output();
}

// A Wayland session's variables left behind in a terminal whose compositor is gone, with an
// X server named beside them: the window opens on X11, and one line says why.
TEST(Connect, AStaleWaylandDisplayGivesWayToX11WithOneLine) {
    XServer x;
    PrivateDir const runtime("gone");
    Tplot app(x, Streams::Captured, "", "", {"WAYLAND_DISPLAY=tplot-gone", "XDG_RUNTIME_DIR=" + runtime.path()});
    EXPECT_EQ(app.click().at(26, 490), blue) << app.output();
    std::string const out = app.output();
    expect_one_clear_line(out);
    EXPECT_EQ(out.rfind("tplot: cannot connect to Wayland display \"tplot-gone\"", 0), 0u) << out;
    EXPECT_NE(out.find("using X11 display \"" + x.display() + "\" instead"), std::string::npos) << out;
}
