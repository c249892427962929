// The window's pixels in memory shared with the compositor: wl_shm buffers, of which this
// program maps one at a time. A buffer the compositor still holds when a new picture needs
// memory is unmapped here (the compositor reads it from its own mapping) and destroyed once
// released, so that the window costs one picture's memory beside the bitmap, even while it paints.
#pragma once

#include <wayland-client.h>

#include <cstddef>
#include <memory>
#include <variant>

#include "ui/forms/backend.h"
#include "ui/gfx/bitmap.h"

namespace forms::wayland {

// `bytes` of memory shared with the compositor (a memfd named `name`, sealed against
// shrinking), mapped here: its pool and this program's mapping, or the failure.
struct SharedMemory {
    wl_shm_pool* pool = nullptr;
    void* memory = nullptr;
};
Result<SharedMemory> share_memory(wl_shm* shm, std::size_t bytes, const char* name);

class Buffers {
public:
    explicit Buffers(wl_shm* shm) : m_shm(shm) {}
    ~Buffers();
    Buffers(const Buffers&) = delete;
    Buffers& operator=(const Buffers&) = delete;

    // Memory for a picture of `bytes`, mapped and not held, made now unless it is there: what a
    // bitmap the window will show reserves as it is made, so that one that can be made can be
    // shown. The failure, when the memory cannot be had.
    Outcome reserve(std::size_t bytes);

    // A buffer of this size to draw in, not held by the compositor: a free one of as many bytes
    // where there is one, else made anew; nullptr while the compositor holds every buffer
    // (wait for a release and ask again). The failure, when the memory cannot be had.
    struct Buffer;
    Result<Buffer*> take(int width, int height);
    [[nodiscard]] static gfx::PixelView pixels(const Buffer& b);
    // Attaches the buffer to the surface; it stays held until the compositor releases it.
    static void attach(Buffer& b, wl_surface* surface);
    // The compositor gave `b` back: it is freed where this program no longer maps it, or maps
    // another; one buffer stays once the window is idle.
    static void released(Buffer& b);

    struct Buffer {
        wl_shm_pool* pool = nullptr;
        wl_buffer* buffer = nullptr;  // for width x height, made when taken
        void* memory = nullptr;       // null once unmapped, while the compositor holds it
        std::size_t size = 0;
        int width = 0;
        int height = 0;
        bool held = false;  // attached, not yet released by the compositor
        Buffers* owner = nullptr;
    };

    // The heap's memory for bitmaps the window shows, each taking its buffer with it: a bitmap
    // whose buffer cannot be had is one that cannot be made, so that the click that wanted it
    // fails (the box says so) where the bitmap itself does not fit, never the paint after it.
    class Allocator final : public gfx::PixelAllocator {
    public:
        explicit Allocator(Buffers& buffers) : m_buffers(buffers) {}
        [[nodiscard]] std::unique_ptr<gfx::PixelMemory> allocate(std::size_t count) override;

    private:
        Buffers& m_buffers;
    };

private:
    // The mapped buffer not held of `bytes`, made where there is none (all others of another
    // size freed, and this program's mapping of those held dropped); nullptr when every slot
    // is held. The failure, when the memory cannot be had.
    Result<Buffer*> free_buffer(std::size_t bytes);
    Outcome make(Buffer& b, std::size_t bytes);
    static void destroy(Buffer& b);
    static void unmap(Buffer& b);

    wl_shm* m_shm;
    Buffer m_buffers[2];
};

}  // namespace forms::wayland
