// Shared-memory segments for bitmaps and conversion buffers, and their fallbacks.
#include "ui/x11/shm_segments.h"

#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <limits>
#include <new>

#include "ui/forms/memory.h"

namespace forms::x11 {

struct Segment::Shared {
    xcb_connection_t* connection = nullptr;  // null once the allocator is gone
    std::vector<const Segment*> live;
};

Segment::Segment(std::shared_ptr<Shared> shared, xcb_shm_seg_t id, std::uint8_t* base, std::size_t bytes, int shmid)
    : m_shared(std::move(shared)), m_id(id), m_base(base), m_bytes(bytes), m_shmid(shmid) {
    m_shared->live.push_back(this);
}

Segment::~Segment() {
    auto& live = m_shared->live;
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    if (m_shared->connection != nullptr)
        xcb_shm_detach(m_shared->connection, m_id);
    if (m_shmid >= 0)
        shmdt(m_base);
    else
        munmap(m_base, m_bytes);
}

Segments::Segments(xcb_connection_t* connection, Transport transport)
    : m_shared(std::make_shared<Segment::Shared>()), m_transport(transport) {
    m_shared->connection = connection;
}

Segments::~Segments() {
    m_spare.reset();
    // Bitmaps may outlive the connection; the server detaches their segments itself.
    m_shared->connection = nullptr;
}

namespace {

// Faults every page in now, writable: a later write then finds its page mapped, and memory
// the system cannot give shows here as a failure rather than as SIGBUS at that write.
bool populate(std::uint8_t* base, std::size_t bytes) {
#ifdef MADV_POPULATE_WRITE
    if (madvise(base, bytes, MADV_POPULATE_WRITE) == 0)
        return true;
    if (errno != EINVAL)
        return false;
#endif
    long const page = sysconf(_SC_PAGESIZE);
    for (std::size_t i = 0; i < bytes; i += static_cast<std::size_t>(page > 0 ? page : 4096))
        base[i] = 0;
    return true;
}

bool attach_refused(xcb_connection_t* c, xcb_void_cookie_t cookie) {
    xcb_generic_error_t* const error = xcb_request_check(c, cookie);
    std::free(error);
    return error != nullptr;
}

}  // namespace

std::unique_ptr<Segment> Segments::make_memfd(std::size_t bytes) {
    xcb_connection_t* const c = m_shared->connection;
    int const fd = memfd_create("tplot-bitmap", MFD_CLOEXEC);
    if (fd < 0)
        return nullptr;
    if (ftruncate(fd, static_cast<off_t>(bytes)) != 0) {
        close(fd);
        return nullptr;
    }
    void* const p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (p == MAP_FAILED) {
        close(fd);
        throw std::bad_alloc();
    }
    auto* const base = static_cast<std::uint8_t*>(p);
    if (!populate(base, bytes)) {
        munmap(base, bytes);
        throw std::bad_alloc();
    }
    xcb_shm_seg_t const id = xcb_generate_id(c);
    // libxcb closes the descriptor once it is sent; the mapping keeps the memory.
    if (!attach_refused(c, xcb_shm_attach_fd_checked(c, id, fd, 1)))
        return std::make_unique<Segment>(m_shared, id, base, bytes, -1);
    munmap(base, bytes);
    return nullptr;
}

std::unique_ptr<Segment> Segments::make_sysv(std::size_t bytes) {
    xcb_connection_t* const c = m_shared->connection;
    int const shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (shmid < 0)
        return nullptr;
    void* const p = shmat(shmid, nullptr, 0);
    if (reinterpret_cast<std::intptr_t>(p) == -1) {
        shmctl(shmid, IPC_RMID, nullptr);
        throw std::bad_alloc();
    }
    auto* const base = static_cast<std::uint8_t*>(p);
    if (!populate(base, bytes)) {
        shmdt(base);
        shmctl(shmid, IPC_RMID, nullptr);
        throw std::bad_alloc();
    }
    xcb_shm_seg_t const id = xcb_generate_id(c);
    bool const refused = attach_refused(c, xcb_shm_attach_checked(c, id, static_cast<std::uint32_t>(shmid), 1));
    // Marked for removal now: it goes once both sides have detached.
    shmctl(shmid, IPC_RMID, nullptr);
    if (!refused)
        return std::make_unique<Segment>(m_shared, id, base, bytes, shmid);
    shmdt(base);
    return nullptr;
}

std::unique_ptr<Segment> Segments::make(std::size_t bytes) {
    bytes = std::max<std::size_t>(bytes, 1);
    if (m_transport == Transport::Fd) {
        if (auto s = make_memfd(bytes))
            return s;
        m_transport = Transport::SysV;
    }
    if (m_transport == Transport::SysV) {
        if (auto s = make_sysv(bytes))
            return s;
        // A server on another machine cannot see our segments: put images through the
        // connection from now on.
        m_transport = Transport::None;
    }
    return nullptr;
}

std::unique_ptr<gfx::PixelMemory> Segments::allocate(std::size_t count) {
    if (count > std::numeric_limits<std::size_t>::max() / sizeof(gfx::Pixel))
        return nullptr;
    ++m_bitmaps;
    if (m_spare != nullptr && m_spare_count >= count)
        return std::move(m_spare);
    m_spare.reset();
    m_spare_count = 0;
    try {
        if (auto s = make(count * sizeof(gfx::Pixel)))
            return s;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return gfx::heap_allocator().allocate(count);
}

bool spare_allowed(std::size_t count, std::size_t screen_pixels, std::optional<std::uint64_t> available) {
    return count <= screen_pixels && forms::fits_memory(count, available);
}

bool Segments::wants_spare(std::size_t count) const {
    return m_bitmaps == 0 && m_transport != Transport::None && count > 0 && m_spare_count != count;
}

void Segments::prepare(std::size_t count) {
    m_spare.reset();
    // Tried once per size: should it fail, the bitmap asks again when it is made.
    m_spare_count = count;
    try {
        m_spare = make(count * sizeof(gfx::Pixel));
    } catch (const std::bad_alloc&) {
        m_spare.reset();
    }
}

std::optional<Segments::Place> Segments::find(const void* p, std::size_t bytes) const {
    auto const* const q = static_cast<const std::uint8_t*>(p);
    for (Segment const* s : m_shared->live) {
        if (q >= s->bytes() && q + bytes <= s->bytes() + s->size())
            return Place{s->id(), static_cast<std::uint32_t>(q - s->bytes())};
    }
    return std::nullopt;
}

}  // namespace forms::x11
