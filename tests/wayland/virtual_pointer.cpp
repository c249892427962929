// A pointer for a compositor with no input devices (sway headless): a virtual pointer
// (wlr-virtual-pointer-unstable-v1) driven by lines read from the FIFO its one argument
// names, each done once the compositor has handled it:
//   move X Y W H      the pointer to (X, Y) of a W x H grid laid over the whole output layout
//   press X Y W H     moved there, the left button pressed
//   release X Y W H   moved there, the left button released
// A fine grid (the layout's size times 240, say) reaches every device pixel at any scale.
// No Debian package ships this protocol's XML, so its two interfaces are written out here as
// wayland-scanner would write them.
#include <linux/input-event-codes.h>
#include <wayland-client.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace {

const wl_interface* no_types[5] = {};
extern const wl_interface pointer_interface;
const wl_interface* create_types[] = {&wl_seat_interface, &pointer_interface};

const wl_message manager_requests[] = {
    {"create_virtual_pointer", "?on", create_types},
    {"destroy", "", no_types},
};
const wl_interface manager_interface = {
    "zwlr_virtual_pointer_manager_v1", 1, 2, manager_requests, 0, nullptr,
};

const wl_message pointer_requests[] = {
    {"motion", "uff", no_types},   {"motion_absolute", "uuuuu", no_types},
    {"button", "uuu", no_types},   {"axis", "uuf", no_types},
    {"frame", "", no_types},       {"axis_source", "u", no_types},
    {"axis_stop", "uu", no_types}, {"axis_discrete", "uufi", no_types},
    {"destroy", "", no_types},
};
const wl_interface pointer_interface = {
    "zwlr_virtual_pointer_v1", 1, 9, pointer_requests, 0, nullptr,
};
enum : std::uint32_t { motion_absolute = 1, button = 2, frame = 4 };

struct Globals {
    wl_seat* seat = nullptr;
    wl_proxy* manager = nullptr;
};

const wl_registry_listener registry_listener = [] {
    wl_registry_listener l{};  // version 1
    l.global = [](void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                  std::uint32_t /*version*/) {
        auto& g = *static_cast<Globals*>(data);
        if (std::strcmp(interface, wl_seat_interface.name) == 0 && g.seat == nullptr)
            g.seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
        else if (std::strcmp(interface, manager_interface.name) == 0)
            g.manager = static_cast<wl_proxy*>(wl_registry_bind(registry, name, &manager_interface, 1));
    };
    l.global_remove = [](void* /*data*/, wl_registry* /*registry*/, std::uint32_t /*name*/) {};
    return l;
}();

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FIFO\n", argv[0]);
        return 2;
    }
    wl_display* const display = wl_display_connect(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "virtual_pointer: no Wayland display\n");
        return 1;
    }
    Globals g;
    wl_registry* const registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registry_listener, &g);
    wl_display_roundtrip(display);
    if (g.seat == nullptr || g.manager == nullptr) {
        std::fprintf(stderr, "virtual_pointer: the compositor offers no %s\n",
                     g.seat == nullptr ? "wl_seat" : manager_interface.name);
        return 1;
    }
    wl_proxy* const pointer = wl_proxy_marshal_constructor(g.manager, 0, &pointer_interface, g.seat, nullptr);
    if (wl_display_roundtrip(display) < 0)
        return 1;
    std::uint32_t time = 0;
    std::string line;
    std::ifstream commands(argv[1]);
    while (std::getline(commands, line)) {
        std::istringstream words(line);
        std::string what;
        std::uint32_t x = 0;
        std::uint32_t y = 0;
        std::uint32_t extent_w = 0;
        std::uint32_t extent_h = 0;
        if (!(words >> what >> x >> y >> extent_w >> extent_h) ||
            (what != "move" && what != "press" && what != "release")) {
            std::fprintf(stderr, "virtual_pointer: cannot read \"%s\"\n", line.c_str());
            return 2;
        }
        time += 10;
        wl_proxy_marshal(pointer, motion_absolute, time, x, y, extent_w, extent_h);
        wl_proxy_marshal(pointer, frame);
        if (what != "move") {
            std::uint32_t const state =
                what == "press" ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED;
            wl_proxy_marshal(pointer, button, time, static_cast<std::uint32_t>(BTN_LEFT), state);
            wl_proxy_marshal(pointer, frame);
        }
        if (wl_display_roundtrip(display) < 0) {
            std::fprintf(stderr, "virtual_pointer: the compositor went away\n");
            return 1;
        }
    }
    wl_display_disconnect(display);
    return 0;
}
