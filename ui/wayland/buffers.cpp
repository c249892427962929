// wl_shm buffers over memfd memory, each released by the compositor in its own time.
#include "ui/wayland/buffers.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <string>

#include "ui/forms/words.h"

namespace forms::wayland {

namespace {

const wl_buffer_listener release_listener = [] {
    wl_buffer_listener l{};  // filled by name: a member a later libwayland adds stays null
    l.release = [](void* data, wl_buffer* /*buffer*/) { Buffers::released(*static_cast<Buffers::Buffer*>(data)); };
    return l;
}();

Failure failure(const char* what) {
    return {Failure::Kind::ShowWindow, forms::failed(what, std::strerror(errno))};
}

}  // namespace

Buffers::~Buffers() {
    for (Buffer& b : m_buffers)
        destroy(b);
}

Outcome Buffers::reserve(std::size_t bytes) {
    auto got = free_buffer(bytes);
    if (auto* f = std::get_if<Failure>(&got))
        return std::move(*f);
    return std::nullopt;
}

std::unique_ptr<gfx::PixelMemory> Buffers::Allocator::allocate(std::size_t count) {
    if (count > std::numeric_limits<std::size_t>::max() / sizeof(gfx::Pixel))
        return nullptr;
    if (count > 0 && m_buffers.reserve(count * sizeof(gfx::Pixel)))
        return nullptr;
    return gfx::heap_allocator().allocate(count);
}

Result<Buffers::Buffer*> Buffers::take(int width, int height) {
    std::size_t const stride = static_cast<std::size_t>(width) * sizeof(gfx::Pixel);
    auto got = free_buffer(stride * static_cast<std::size_t>(height));
    auto* const b = std::get_if<Buffer*>(&got);
    if (b == nullptr || *b == nullptr || ((*b)->buffer != nullptr && (*b)->width == width && (*b)->height == height))
        return got;
    // Same bytes, another shape (or none yet): a new wl_buffer over the same memory.
    Buffer& to = **b;
    if (to.buffer != nullptr)
        wl_buffer_destroy(to.buffer);
    // Every compositor takes XRGB8888; its byte layout is little-endian (shm_layout.h).
    to.buffer =
        wl_shm_pool_create_buffer(to.pool, 0, width, height, static_cast<std::int32_t>(stride), WL_SHM_FORMAT_XRGB8888);
    wl_buffer_add_listener(to.buffer, &release_listener, &to);
    to.width = width;
    to.height = height;
    return got;
}

Result<Buffers::Buffer*> Buffers::free_buffer(std::size_t bytes) {
    for (Buffer& b : m_buffers)
        if (!b.held && b.memory != nullptr && b.size == bytes)
            return &b;
    // A new picture's memory: first what this program maps of other sizes, or of a picture
    // the compositor still shows, goes, so that it maps no more than one at any moment.
    Buffer* slot = nullptr;
    for (Buffer& b : m_buffers) {
        if (b.held)
            unmap(b);
        else
            destroy(b);
        if (slot == nullptr && !b.held)
            slot = &b;
    }
    if (slot == nullptr)
        return nullptr;
    if (Outcome f = make(*slot, bytes))
        return *std::move(f);
    return slot;
}

void Buffers::released(Buffer& b) {
    b.held = false;
    // Kept only while it is the one this program maps, and the other is not.
    Buffer const& other = &b == &b.owner->m_buffers[0] ? b.owner->m_buffers[1] : b.owner->m_buffers[0];
    if (b.memory == nullptr || other.memory != nullptr)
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

Result<SharedMemory> share_memory(wl_shm* shm, std::size_t bytes, const char* name) {
    // The protocol counts bytes in 32-bit signed integers.
    if (bytes == 0 || bytes > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        errno = EFBIG;
        return failure("the window is too large");
    }
    int const fd = ::memfd_create(name, MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0)
        return failure("making shared memory");
    if (::ftruncate(fd, static_cast<off_t>(bytes)) != 0) {
        int const e = errno;
        ::close(fd);
        errno = e;
        return failure("sizing shared memory");
    }
    // The compositor maps the same memory; sealed, it knows the size cannot shrink under it.
    ::fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_SEAL);
    void* const memory = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (memory == MAP_FAILED) {
        int const e = errno;
        ::close(fd);
        errno = e;
        return failure("mapping shared memory");
    }
    wl_shm_pool* const pool = wl_shm_create_pool(shm, fd, static_cast<std::int32_t>(bytes));
    ::close(fd);
    return SharedMemory{pool, memory};
}

Outcome Buffers::make(Buffer& b, std::size_t bytes) {
    destroy(b);
    auto made = share_memory(m_shm, bytes, "tplot-window");
    if (auto* f = std::get_if<Failure>(&made))
        return std::move(*f);
    auto const& shared = std::get<SharedMemory>(made);
    b.pool = shared.pool;
    b.memory = shared.memory;
    b.size = bytes;
    b.owner = this;
    return std::nullopt;
}

void Buffers::unmap(Buffer& b) {
    if (b.memory != nullptr)
        ::munmap(b.memory, b.size);
    b.memory = nullptr;
}

void Buffers::destroy(Buffer& b) {
    if (b.buffer != nullptr)
        wl_buffer_destroy(b.buffer);
    if (b.pool != nullptr)
        wl_shm_pool_destroy(b.pool);
    unmap(b);
    b = {};
}

}  // namespace forms::wayland
