// Prints the interfaces the compositor of WAYLAND_DISPLAY offers, one a line: what the tests
// ask to tell a compositor that offers a protocol from one that does not.
#include <wayland-client.h>

#include <cstdint>
#include <cstdio>

int main() {
    wl_display* const display = wl_display_connect(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "globals: no Wayland display\n");
        return 1;
    }
    static const wl_registry_listener listener = [] {
        wl_registry_listener l{};  // version 1
        l.global = [](void* /*data*/, wl_registry* /*registry*/, std::uint32_t /*name*/, const char* interface,
                      std::uint32_t /*version*/) { std::printf("%s\n", interface); };
        l.global_remove = [](void* /*data*/, wl_registry* /*registry*/, std::uint32_t /*name*/) {};
        return l;
    }();
    wl_registry* const registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &listener, nullptr);
    int const status = wl_display_roundtrip(display) < 0 ? 1 : 0;
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return status;
}
