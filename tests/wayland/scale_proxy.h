// A hostile compositor made of a real one: a proxy between one client and weston that passes
// every message on, descriptors too, except that each wl_output.scale it forwards says the
// scale of the proxy's choosing (1000, say, which weston itself will not take). It follows the
// client's registries to know which objects are outputs, whoever in the client binds them
// (the program, or libdecor's plugin on its own).
#pragma once

#include <atomic>
#include <cstdint>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/wayland/weston.h"

namespace e2e {

class ScaleProxy {
public:
    // Listens beside `weston`'s socket, for one client, which it connects to weston.
    ScaleProxy(Weston& weston, std::int32_t scale);
    ~ScaleProxy();
    ScaleProxy(const ScaleProxy&) = delete;
    ScaleProxy& operator=(const ScaleProxy&) = delete;

    // weston's client environment, with WAYLAND_DISPLAY naming the proxy.
    [[nodiscard]] std::vector<std::string> client_environment() const;
    // How many wl_output.scale events it rewrote.
    [[nodiscard]] int rewritten() const { return m_rewritten; }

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

    std::vector<std::string> m_environment;
    std::string m_upstream;  // weston's socket path
    std::string m_path;      // ours
    std::int32_t m_scale;
    int m_listener = -1;
    int m_stop[2] = {-1, -1};  // a pipe: written to end the thread
    std::atomic<int> m_rewritten{0};
    std::set<std::uint32_t> m_registries;  // the client's, followed by the proxy's thread
    std::set<std::uint32_t> m_outputs;
    std::thread m_thread;
};

}  // namespace e2e
