// The window's pixels in memory shared with the compositor: a wl_shm buffer, and a second
// only while the compositor still reads the first, so that the idle window keeps one.
#pragma once

#include <wayland-client.h>

#include <cstddef>
#include <variant>

#include "ui/forms/backend.h"
#include "ui/gfx/bitmap.h"

namespace forms::wayland {

class Buffers {
public:
    explicit Buffers(wl_shm* shm) : m_shm(shm) {}
    ~Buffers();
    Buffers(const Buffers&) = delete;
    Buffers& operator=(const Buffers&) = delete;

    // A buffer of this size that the compositor has released, made anew where the size
    // changed; nullptr when both are still held (wait for a release and ask again). A
    // buffer of another size is freed once released, so after a resize only the new size
    // stays mapped. The failure, when the memory cannot be had.
    struct Buffer;
    Result<Buffer*> take(int width, int height);
    [[nodiscard]] static gfx::PixelView pixels(const Buffer& b);
    // Attaches the buffer to the surface; it stays held until the compositor releases it.
    static void attach(Buffer& b, wl_surface* surface);
    // The compositor gave `b` back; it is freed where it is of another size than the one
    // last asked for, or the other buffer is there: one buffer stays once the window is idle.
    static void released(Buffer& b);

    struct Buffer {
        wl_buffer* buffer = nullptr;
        void* memory = nullptr;
        std::size_t size = 0;
        int width = 0;
        int height = 0;
        bool held = false;  // attached, not yet released by the compositor
        Buffers* owner = nullptr;
    };

private:
    Outcome make(Buffer& b, int width, int height);
    static void destroy(Buffer& b);

    wl_shm* m_shm;
    Buffer m_buffers[2];
    int m_width = 0;  // the size last asked for
    int m_height = 0;
};

}  // namespace forms::wayland
