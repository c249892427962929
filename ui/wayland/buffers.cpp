// Two wl_shm buffers over memfd memory, each released by the compositor in its own time.
#include "ui/wayland/buffers.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <string>

namespace forms::wayland {

namespace {

const wl_buffer_listener release_listener = [] {
    wl_buffer_listener l{};  // filled by name: a member a later libwayland adds stays null
    l.release = [](void* data, wl_buffer* /*buffer*/) { Buffers::released(*static_cast<Buffers::Buffer*>(data)); };
    return l;
}();

Failure failure(const char* what) {
    return {Failure::Kind::ShowWindow, std::string(what) + ": " + std::strerror(errno)};
}

}  // namespace

Buffers::~Buffers() {
    for (Buffer& b : m_buffers)
        destroy(b);
}

Result<Buffers::Buffer*> Buffers::take(int width, int height) {
    m_width = width;
    m_height = height;
    // Prefer one of the right size, so a paint at an unchanged size makes nothing.
    for (Buffer& b : m_buffers)
        if (!b.held && b.buffer != nullptr && b.width == width && b.height == height)
            return &b;
    Buffer* made = nullptr;
    for (Buffer& b : m_buffers) {
        if (made == nullptr && !b.held) {
            if (Outcome f = make(b, width, height))
                return *std::move(f);
            made = &b;
        } else if (!b.held) {
            destroy(b);
        }
    }
    return made;
}

void Buffers::released(Buffer& b) {
    b.held = false;
    // One buffer is kept, the other made only while the compositor holds the first: once
    // idle the window costs one picture's memory beside the bitmap, not two.
    Buffer const& other = &b == &b.owner->m_buffers[0] ? b.owner->m_buffers[1] : b.owner->m_buffers[0];
    if (b.width != b.owner->m_width || b.height != b.owner->m_height || other.buffer != nullptr)
        destroy(b);
}

gfx::PixelView Buffers::pixels(const Buffer& b) {
    return {static_cast<gfx::Pixel*>(b.memory), b.width, b.height, b.width};
}

void Buffers::attach(Buffer& b, wl_surface* surface) {
    wl_surface_attach(surface, b.buffer, 0, 0);
    wl_surface_damage_buffer(surface, 0, 0, b.width, b.height);
    b.held = true;
}

Outcome Buffers::make(Buffer& b, int width, int height) {
    destroy(b);
    std::size_t const stride = static_cast<std::size_t>(width) * sizeof(gfx::Pixel);
    std::size_t const size = stride * static_cast<std::size_t>(height);
    // The protocol counts bytes in 32-bit signed integers.
    if (size > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        errno = EFBIG;
        return failure("the window is too large");
    }
    int const fd = ::memfd_create("tplot-window", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0)
        return failure("making shared memory");
    if (::ftruncate(fd, static_cast<off_t>(size)) != 0) {
        int const e = errno;
        ::close(fd);
        errno = e;
        return failure("sizing shared memory");
    }
    // The compositor maps the same memory; sealed, it knows the size cannot shrink under it.
    ::fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_SEAL);
    void* const memory = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (memory == MAP_FAILED) {
        int const e = errno;
        ::close(fd);
        errno = e;
        return failure("mapping shared memory");
    }
    wl_shm_pool* const pool = wl_shm_create_pool(m_shm, fd, static_cast<std::int32_t>(size));
    // Every compositor takes XRGB8888; its byte layout is little-endian (shm_layout.h).
    b.buffer =
        wl_shm_pool_create_buffer(pool, 0, width, height, static_cast<std::int32_t>(stride), WL_SHM_FORMAT_XRGB8888);
    wl_shm_pool_destroy(pool);
    ::close(fd);
    wl_buffer_add_listener(b.buffer, &release_listener, &b);
    b.memory = memory;
    b.size = size;
    b.width = width;
    b.height = height;
    b.held = false;
    b.owner = this;
    return std::nullopt;
}

void Buffers::destroy(Buffer& b) {
    if (b.buffer != nullptr)
        wl_buffer_destroy(b.buffer);
    if (b.memory != nullptr)
        ::munmap(b.memory, b.size);
    b = {};
}

}  // namespace forms::wayland
