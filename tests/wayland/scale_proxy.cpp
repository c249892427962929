// The proxy's loop: whole messages read from either side, outputs' scales rewritten on the way
// to the client, descriptors passed on with the bytes they came with.
#include "tests/wayland/scale_proxy.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace e2e {

namespace {

// The value of the first entry called `name`, or an empty string where there is none. The `=` is
// part of the comparison, so a longer name that starts the same does not match.
std::string value_of(const std::vector<std::string>& env, const std::string& name) {
    for (std::string const& e : env)
        if (e.rfind(name + "=", 0) == 0)
            return e.substr(name.size() + 1);
    return {};
}

sockaddr_un address(const std::string& path) {
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    // `>=` keeps a byte for the closing zero, which the copy below takes along with `size() + 1`.
    // A path cut short would name another socket, so it throws.
    if (path.size() >= sizeof a.sun_path)
        throw std::runtime_error("socket path too long: " + path);
    std::memcpy(a.sun_path, path.c_str(), path.size() + 1);
    return a;
}

// A word in the machine's own byte order, as Wayland sends them. The caller must know that `at +
// 4` bytes are there. Copied with memcpy, as a position in a string need not be aligned for an
// integer.
std::uint32_t word(const std::string& b, std::size_t at) {
    std::uint32_t w = 0;
    std::memcpy(&w, b.data() + at, sizeof w);
    return w;
}

// Reads what `p.from` has; false at its end.
bool read_some(ScaleProxy::Pipe& p) {
    std::array<char, 4096> data{};
    // Room for 28 descriptors, as many as `write_all` sends in one go.
    std::array<char, CMSG_SPACE(sizeof(int) * 28)> control{};
    iovec io{data.data(), data.size()};
    msghdr m{};
    m.msg_iov = &io;
    m.msg_iovlen = 1;
    m.msg_control = control.data();
    m.msg_controllen = control.size();
    // Descriptors arrive marked close-on-exec, so a program the tests start meanwhile does not
    // inherit them.
    ssize_t const n = ::recvmsg(p.from, &m, MSG_CMSG_CLOEXEC);
    // 0 is the other side's end and below 0 an error. Both end the connection.
    if (n <= 0)
        return false;
    for (cmsghdr* c = CMSG_FIRSTHDR(&m); c != nullptr; c = CMSG_NXTHDR(&m, c)) {
        if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS)
            continue;
        // `cmsg_len` covers the header and the data but not the padding after it. Two descriptors
        // leave 8 bytes, so 2.
        std::size_t const count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        for (std::size_t i = 0; i < count; ++i) {
            int fd = -1;
            std::memcpy(&fd, CMSG_DATA(c) + i * sizeof(int), sizeof fd);
            // From here the descriptor belongs to the pipe, until `write_all` has passed it on or
            // `forward` closes what is left.
            p.fds.push_back(fd);
        }
    }
    // Appended, as a read may end within a message. `pass` takes the whole ones and leaves the
    // rest for the next read.
    p.bytes.append(data.data(), static_cast<std::size_t>(n));
    return true;
}

// Passes on `bytes` with every descriptor read so far, which then are ours no longer.
bool write_all(ScaleProxy::Pipe& p, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size() || !p.fds.empty()) {
        // An `iovec` has no const form, but sendmsg only reads from it.
        iovec io{const_cast<char*>(bytes.data() + sent), bytes.size() - sent};
        msghdr m{};
        m.msg_iov = &io;
        m.msg_iovlen = 1;
        std::array<char, CMSG_SPACE(sizeof(int) * 28)> control{};
        std::size_t const count = std::min<std::size_t>(p.fds.size(), 28);
        if (count > 0) {
            m.msg_control = control.data();
            // Sized for the descriptors really sent and not for the whole array, or the kernel
            // would look for further control messages in the zeroes after them.
            m.msg_controllen = CMSG_SPACE(sizeof(int) * count);
            cmsghdr* c = CMSG_FIRSTHDR(&m);
            c->cmsg_level = SOL_SOCKET;
            c->cmsg_type = SCM_RIGHTS;
            c->cmsg_len = CMSG_LEN(sizeof(int) * count);
            std::memcpy(CMSG_DATA(c), p.fds.data(), sizeof(int) * count);
        }
        // Without MSG_NOSIGNAL a peer that has gone would raise SIGPIPE and end the test program.
        // With it the call fails and the loop stops.
        ssize_t const n = ::sendmsg(p.to, &m, MSG_NOSIGNAL);
        if (n < 0)
            return false;
        // The message in flight holds its own references, so ours are closed once sendmsg has
        // taken them. Kept open, each would leak, and a pipe's reader would not see its end.
        for (std::size_t i = 0; i < count; ++i)
            ::close(p.fds[i]);
        p.fds.erase(p.fds.begin(), p.fds.begin() + static_cast<std::ptrdiff_t>(count));
        // A stream socket may take only part of the bytes; the next round goes on from there.
        sent += static_cast<std::size_t>(n);
        if (sent >= bytes.size() && p.fds.empty())
            break;
    }
    return true;
}

}  // namespace

ScaleProxy::ScaleProxy(Weston& weston, std::int32_t scale) : m_scale(scale) {
    start(weston);
}

ScaleProxy::ScaleProxy(Weston& weston, Bounds bounds) : m_bounds(bounds) {
    start(weston);
}

void ScaleProxy::start(Weston& weston) {
    m_environment = weston.client_environment();
    std::string const dir = value_of(m_environment, "XDG_RUNTIME_DIR");
    // Read before the loop below replaces WAYLAND_DISPLAY. Afterwards the proxy would connect to
    // itself.
    m_upstream = dir + "/" + value_of(m_environment, "WAYLAND_DISPLAY");
    m_path = dir + "/scale-proxy";
    m_listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un const a = address(m_path);
    ::unlink(m_path.c_str());
    // The path was unlinked just before, since bind refuses a name that exists, as a socket left
    // by an earlier run would.
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0 ||
        ::listen(m_listener, 1) != 0 || ::pipe2(m_stop, O_CLOEXEC) != 0 || ::pipe2(m_announce, O_CLOEXEC) != 0 ||
        ::pipe2(m_announced, O_CLOEXEC) != 0)
        throw std::runtime_error("the scale proxy cannot listen at " + m_path);
    // The client resolves this bare name against XDG_RUNTIME_DIR, the directory `m_path` is in.
    for (std::string& e : m_environment)
        if (e.rfind("WAYLAND_DISPLAY=", 0) == 0)
            e = "WAYLAND_DISPLAY=scale-proxy";
    // Started last: the thread uses the listener, the pipes and the paths set above.
    m_thread = std::thread([this] { run(); });
}

ScaleProxy::~ScaleProxy() {
    // One byte in the stop pipe wakes the poll of `run` or of `forward`, whichever the thread is
    // in.
    char const stop = 1;
    [[maybe_unused]] ssize_t const n = ::write(m_stop[1], &stop, 1);
    // Joined before anything is closed, as the thread still polls these descriptors until it
    // returns.
    m_thread.join();
    for (int fd : {m_listener, m_stop[0], m_stop[1], m_announce[0], m_announce[1], m_announced[0], m_announced[1]})
        ::close(fd);
    ::unlink(m_path.c_str());
}

std::vector<std::string> ScaleProxy::client_environment() const {
    return m_environment;
}

void ScaleProxy::announce(std::int32_t scale) {
    // Stored before the byte is written, because the thread reads the scale once that byte wakes
    // it.
    m_scale = scale;
    char const go = 1;
    if (::write(m_announce[1], &go, 1) != 1)
        return;
    // Waits for the thread's answer, so that the events are normally on their way to the client
    // when this returns. After 5 seconds it gives up, for instance where no client is connected.
    pollfd done{m_announced[0], POLLIN, 0};
    if (::poll(&done, 1, 5000) == 1) {
        char got = 0;
        // Takes the answer out of the pipe, or the next call would mistake it for its own.
        [[maybe_unused]] ssize_t const n = ::read(m_announced[0], &got, 1);
    }
}

std::string ScaleProxy::announcement() const {
    std::string out;
    auto const put = [&](std::uint32_t w) { out.append(reinterpret_cast<const char*>(&w), sizeof w); };
    for (auto const& [output, version] : m_outputs) {
        // The scale and done events came with version 2 of wl_output; a client bound at 1 does not
        // know them.
        if (version < 2)
            continue;
        put(output);  // wl_output.scale(factor)
        // The second word of a message is its size in the upper 16 bits and its opcode in the
        // lower: 8 bytes of header and 4 of argument, event 3. With the 8 bytes of done, each
        // output takes 20.
        put(12u << 16 | 3u);
        put(static_cast<std::uint32_t>(m_scale.load()));
        put(output);  // wl_output.done
        put(8u << 16 | 2u);
    }
    return out;
}

// A message on its way: a registry or output the client made noted, an id the server freed
// forgotten, an output's scale rewritten.
void ScaleProxy::look_at(std::string& message, bool going_up) {
    std::uint32_t const object = word(message, 0);
    std::uint32_t const opcode = word(message, 4) & 0xFFFF;
    std::size_t const size = message.size();
    // Object 1 is always the wl_display. Ids mean something only by how they were made, so the
    // registries are noted here, for the binds that follow to be recognised.
    if (going_up && object == 1 && opcode == 1 && size >= 12) {
        m_registries.insert(word(message, 8));  // wl_display.get_registry
    } else if (going_up && m_registries.count(object) == 1 && opcode == 0 && size >= 16) {
        // wl_registry.bind(name, interface, version, id)
        std::size_t const length = word(message, 12);
        // Strings are padded to 4 bytes. `wl_output` with its closing zero is 10 long and takes
        // 12, so the version is at 28 and the new id at 32.
        std::size_t const padded = (length + 3) / 4 * 4;
        // Checks that both words after the string are there before they are read.
        if (16 + padded + 8 <= size &&
            std::string_view(message.data() + 16, length > 0 ? length - 1 : 0) == "wl_output")
            m_outputs[word(message, 16 + padded + 4)] = word(message, 16 + padded);
    } else if (!going_up && object == 1 && opcode == 1 && size >= 12) {
        m_outputs.erase(word(message, 8));  // wl_display.delete_id: the id may be reused
        m_registries.erase(word(message, 8));
    } else if (!going_up && m_outputs.count(object) == 1 && opcode == 3 && size >= 12 && m_scale != 0) {
        std::int32_t const scale = m_scale;
        std::memcpy(message.data() + 8, &scale, sizeof scale);  // wl_output.scale
        ++m_rewritten;
    }
    // Comes after the registries are noted above, since `bound` looks them up.
    if (m_bounds)
        bound(message, going_up);
}

namespace {
// Overwrites a word in place; `b` must reach `at + 4`.
void put(std::string& b, std::size_t at, std::uint32_t w) {
    std::memcpy(b.data() + at, &w, sizeof w);
}
// The interface a wl_registry.global or .bind names, and where the word after it starts.
std::pair<std::string_view, std::size_t> interface_of(const std::string& message) {
    std::size_t const length = word(message, 12);
    std::size_t const after = 16 + (length + 3) / 4 * 4;
    // The empty name matches no interface, so the callers do not go on to use the 0 returned with
    // it.
    if (length == 0 || after + 4 > message.size())
        return {{}, 0};
    return {std::string_view(message.data() + 16, length - 1), after};
}
}  // namespace

void ScaleProxy::bound(std::string& message, bool going_up) {
    std::uint32_t const object = word(message, 0);
    std::uint32_t const opcode = word(message, 4) & 0xFFFF;
    std::size_t const size = message.size();
    // 16 bytes are what the name and the string's length need, both read below.
    bool const registry = m_registries.count(object) == 1 && size >= 16;
    if (!going_up && registry && opcode == 0) {
        // wl_registry.global(name, interface, version): offered at 4 at least.
        auto const [interface, at] = interface_of(message);
        if (interface == "xdg_wm_base") {
            // The real version is kept under the global's name before the line below overwrites
            // it. The client's bind is cut to it later.
            m_wm_base_versions[word(message, 8)] = word(message, at);
            put(message, at, std::max<std::uint32_t>(word(message, at), 4));
        }
    } else if (going_up && registry && opcode == 0) {
        // wl_registry.bind(name, interface, version, id): bound at weston's own version.
        auto const [interface, at] = interface_of(message);
        auto const real = m_wm_base_versions.find(word(message, 8));
        if (interface == "xdg_wm_base" && real != m_wm_base_versions.end() && at + 8 <= size) {
            // Tested before the version is lowered: what counts is what the client believes it
            // has. Only one that asked for 4 or more knows configure_bounds, and its objects are
            // followed from here to the surface and then the toplevel.
            if (word(message, at) >= 4)
                m_wm_bases.insert(word(message, at + 4));
            // The compositor would refuse a bind above what it offered. Where it has 3 and the
            // client asks for 4, 3 goes up; where it has 6 and the client asks for 5, 5 stays.
            put(message, at, std::min(word(message, at), real->second));
        }
    } else if (going_up && m_wm_bases.count(object) == 1 && opcode == 2 && size >= 12) {
        m_xdg_surfaces.insert(word(message, 8));  // xdg_wm_base.get_xdg_surface
    } else if (going_up && m_xdg_surfaces.count(object) == 1 && opcode == 1 && size >= 12) {
        m_toplevels.insert(word(message, 8));  // xdg_surface.get_toplevel
    } else if (!going_up && m_toplevels.count(object) == 1 && opcode == 0) {
        // xdg_toplevel.configure: the bounds first, as a compositor sends them.
        std::string bounds(16, '\0');
        put(bounds, 0, object);
        // 16 bytes in all, event 2 of xdg_toplevel: configure_bounds.
        put(bounds, 4, (16u << 16) | 2u);
        put(bounds, 8, static_cast<std::uint32_t>(m_bounds->width));
        put(bounds, 12, static_cast<std::uint32_t>(m_bounds->height));
        // The string now holds two messages. `pass` took its size before and only appends the
        // result, so nothing reads it as a single one again.
        message.insert(0, bounds);
        ++m_rewritten;
    } else if (!going_up && object == 1 && opcode == 1 && size >= 12) {
        // The event does not say what kind of object the id was, so it is erased from all three.
        // Left behind, a reused id could be taken for a toplevel and have bounds put before its
        // events.
        for (auto* ids : {&m_wm_bases, &m_xdg_surfaces, &m_toplevels})
            ids->erase(word(message, 8));  // wl_display.delete_id
    }
}

bool ScaleProxy::pass(Pipe& p, bool going_up) {
    std::string out;
    // The size is in the second word, so 8 bytes are needed before it can be read.
    while (p.bytes.size() >= 8) {
        std::size_t const size = word(p.bytes, 4) >> 16;
        // A message not yet whole stays in `p.bytes`. A size below the header's own 8 stops the
        // loop too: with 0, nothing would be erased and it would not end.
        if (size < 8 || p.bytes.size() < size)
            break;
        std::string message = p.bytes.substr(0, size);
        p.bytes.erase(0, size);
        look_at(message, going_up);
        out += message;
    }
    return write_all(p, out);
}

void ScaleProxy::forward(int client, int server) {
    Pipe up{client, server, {}, {}};
    Pipe down{server, client, {}, {}};
    for (;;) {
        std::array<pollfd, 4> fds{
            {{client, POLLIN, 0}, {server, POLLIN, 0}, {m_stop[0], POLLIN, 0}, {m_announce[0], POLLIN, 0}}};
        // Stopping comes before any traffic that is waiting.
        if (::poll(fds.data(), fds.size(), -1) <= 0 || (fds[2].revents & POLLIN) != 0)
            break;
        // Between whole messages: what pass keeps back is only ever the start of one.
        if ((fds[3].revents & POLLIN) != 0) {
            char got = 0;
            [[maybe_unused]] ssize_t const n = ::read(m_announce[0], &got, 1);
            std::string const events = announcement();
            m_rewritten += static_cast<int>(events.size() / 20);
            // A pipe of its own without descriptors. Those that `down` may be holding belong to
            // its messages and must not leave with these events.
            Pipe now{server, client, {}, {}};
            bool const sent = write_all(now, events);
            char const done = 1;
            // Answered even where sending failed, so that `announce` does not wait out its 5
            // seconds.
            [[maybe_unused]] ssize_t const w = ::write(m_announced[1], &done, 1);
            if (!sent)
                break;
        }
        // A hangup is read as well: what was sent before it is still passed on, and the read that
        // finds the end breaks the loop.
        if ((fds[0].revents & (POLLIN | POLLHUP)) != 0 && !(read_some(up) && pass(up, true)))
            break;
        if ((fds[1].revents & (POLLIN | POLLHUP)) != 0 && !(read_some(down) && pass(down, false)))
            break;
    }
    // Descriptors that were read but not passed on have no other owner.
    for (Pipe* p : {&up, &down})
        for (int fd : p->fds)
            ::close(fd);
}

void ScaleProxy::run() {
    // One client is served in the proxy's life. The stop pipe is watched here too, as a test may
    // end before any client has connected.
    std::array<pollfd, 2> first{{{m_listener, POLLIN, 0}, {m_stop[0], POLLIN, 0}}};
    if (::poll(first.data(), first.size(), -1) <= 0 || (first[1].revents & POLLIN) != 0)
        return;
    int const client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
    int const server = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un const a = address(m_upstream);
    // Where the compositor cannot be reached, the client is simply closed below and sees its
    // connection end.
    if (client >= 0 && server >= 0 && ::connect(server, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0)
        forward(client, server);
    for (int fd : {client, server})
        if (fd >= 0)
            ::close(fd);
}

}  // namespace e2e
