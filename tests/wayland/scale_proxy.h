// Another compositor made of a real one: a proxy between one client and weston that passes
// every message on, descriptors too, except that each wl_output.scale it forwards says the
// scale of the proxy's choosing (1000, say, which weston itself will not take), or, made with
// bounds, that it is weston as xdg-shell 4 has it: xdg_wm_base offered at version 4 (weston 10
// offers 3, whose requests are 4's), bound at weston's own, and before each configure of a
// toplevel made through a base bound at 4, an xdg_toplevel.configure_bounds of those bounds.
// It can change every output's scale while the client runs (announce). It follows the
// client's registries to know which objects are outputs and shells, whoever in the client
// binds them (the program, or libdecor on its own).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/wayland/weston.h"

namespace e2e {

class ScaleProxy {
public:
    // Listens beside `weston`'s socket, for one client, which it connects to weston. A scale
    // of 0 passes weston's on unchanged, until announce.
    ScaleProxy(Weston& weston, std::int32_t scale);
    // The same, with the output's scale as weston says it, and configure_bounds of `width` x
    // `height` logical pixels.
    struct Bounds {
        std::int32_t width;
        std::int32_t height;
    };
    ScaleProxy(Weston& weston, Bounds bounds);
    ~ScaleProxy();
    ScaleProxy(const ScaleProxy&) = delete;
    ScaleProxy& operator=(const ScaleProxy&) = delete;

    // weston's client environment, with WAYLAND_DISPLAY naming the proxy.
    [[nodiscard]] std::vector<std::string> client_environment() const;
    // How many wl_output.scale events it rewrote or announced, or configure_bounds it sent.
    [[nodiscard]] int rewritten() const { return m_rewritten; }
    // From now on every output is of `scale`: each output the client has bound (at version 2
    // or later) is told so, with the done that ends the change, in one write and the latest
    // bound first, as weston tells an output's new scale (libdecor's plugin binds after the
    // program). Returns once it is sent, or after 5 s where no client is connected.
    void announce(std::int32_t scale);

    // One direction of the connection: the bytes and descriptors read and not yet passed on.
    struct Pipe {
        int from = -1;
        int to = -1;
        std::string bytes;
        std::vector<int> fds;
    };

private:
    void run();
    // Passes messages between the client and weston until either end goes or the proxy stops.
    void forward(int client, int server);
    // Passes on each whole message `p` has, looked at on its way; false where writing failed.
    bool pass(Pipe& p, bool going_up);
    void look_at(std::string& message, bool going_up);
    // What the bounds change of `message`: a version, or a configure_bounds put before it.
    void bound(std::string& message, bool going_up);
    void start(Weston& weston);
    // The scale and done events announce sends, to every output the client bound.
    [[nodiscard]] std::string announcement() const;

    std::vector<std::string> m_environment;
    std::string m_upstream;                // weston's socket path
    std::string m_path;                    // ours
    std::atomic<std::int32_t> m_scale{0};  // 0: as weston says it
    std::optional<Bounds> m_bounds;
    int m_listener = -1;
    int m_stop[2] = {-1, -1};       // a pipe: written to end the thread
    int m_announce[2] = {-1, -1};   // a pipe: written when announce's scale is to be sent
    int m_announced[2] = {-1, -1};  // ...and by the thread once it is
    std::atomic<int> m_rewritten{0};
    std::set<std::uint32_t> m_registries;  // the client's, followed by the proxy's thread
    // Each with the version it was bound at, the latest bound (the highest id) first.
    std::map<std::uint32_t, std::uint32_t, std::greater<>> m_outputs;
    // With bounds: weston's version of xdg_wm_base by global name, and the client's shells bound
    // at 4 or more, their xdg_surfaces and toplevels.
    std::map<std::uint32_t, std::uint32_t> m_wm_base_versions;
    std::set<std::uint32_t> m_wm_bases;
    std::set<std::uint32_t> m_xdg_surfaces;
    std::set<std::uint32_t> m_toplevels;
    std::thread m_thread;
};

}  // namespace e2e
