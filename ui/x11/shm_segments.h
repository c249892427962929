// Bitmap pixels in memory shared with the X server (MIT-SHM): memfd segments passed by
// descriptor, SysV segments where that is refused, the heap where MIT-SHM is refused too.
#pragma once

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "ui/gfx/bitmap.h"

namespace forms::x11 {

enum class Transport { Fd, SysV, None };

// One attached segment, detached and unmapped with the object. Outlives the connection
// safely: once the allocator is gone it only unmaps.
class Segment : public gfx::PixelMemory {
public:
    struct Shared;
    Segment(std::shared_ptr<Shared> shared, xcb_shm_seg_t id, std::uint8_t* base, std::size_t bytes, int shmid);
    ~Segment() override;
    Segment(const Segment&) = delete;
    Segment& operator=(const Segment&) = delete;

    [[nodiscard]] gfx::Pixel* data() override { return reinterpret_cast<gfx::Pixel*>(m_base); }
    [[nodiscard]] std::uint8_t* bytes() const { return m_base; }
    [[nodiscard]] std::size_t size() const { return m_bytes; }
    [[nodiscard]] xcb_shm_seg_t id() const { return m_id; }

private:
    std::shared_ptr<Shared> m_shared;
    xcb_shm_seg_t m_id;
    std::uint8_t* m_base;
    std::size_t m_bytes;
    int m_shmid;
};

// Whether idleness may make a spare of `count` pixels: none larger than the screen of
// `screen_pixels` (a window larger than that is another program's doing, and filling its
// memory unasked would freeze the program), and none that the memory `available` (bytes,
// nothing where the system does not say) could not hold, the check a click's bitmap meets.
[[nodiscard]] bool spare_allowed(std::size_t count, std::size_t screen_pixels, std::optional<std::uint64_t> available);

class Segments final : public gfx::PixelAllocator {
public:
    // `transport` is the best the server offers; a refused attach falls back from there.
    Segments(xcb_connection_t* connection, Transport transport);
    ~Segments() override;
    Segments(const Segments&) = delete;
    Segments& operator=(const Segments&) = delete;

    // Pixels for a bitmap: the spare segment when it is large enough, else a new segment,
    // else the heap.
    std::unique_ptr<gfx::PixelMemory> allocate(std::size_t count) override;

    // A segment of `bytes`, its pages faulted in; none when shared memory is refused.
    // Throws std::bad_alloc when there is no memory.
    std::unique_ptr<Segment> make(std::size_t bytes);

    // Where `bytes` bytes from `p` lie in a live segment: its id and offset.
    struct Place {
        xcb_shm_seg_t id;
        std::uint32_t offset;
    };
    [[nodiscard]] std::optional<Place> find(const void* p, std::size_t bytes) const;

    // Makes ready, with its pages faulted in, the segment the next bitmap of up to `count`
    // pixels takes, so that its first drawing pays no page faults. Only until a bitmap is
    // made: the program makes one and keeps it.
    void prepare(std::size_t count);
    // Whether a spare of `count` pixels is still to be made: no bitmap yet, a transport to
    // make it with, and none of that size made or tried. Whether one may be made at all is
    // spare_allowed's to say.
    [[nodiscard]] bool wants_spare(std::size_t count) const;
    // The bytes the spare holds: memory a bitmap that takes it needs no more of.
    [[nodiscard]] std::size_t spare_bytes() const { return m_spare != nullptr ? m_spare->size() : 0; }

    [[nodiscard]] Transport transport() const { return m_transport; }
    // What the server turned out to offer, once it is known; until then bitmaps take the heap.
    void set_transport(Transport transport) { m_transport = transport; }

private:
    std::unique_ptr<Segment> make_memfd(std::size_t bytes);
    std::unique_ptr<Segment> make_sysv(std::size_t bytes);

    std::shared_ptr<Segment::Shared> m_shared;
    Transport m_transport;
    std::unique_ptr<Segment> m_spare;
    std::size_t m_spare_count = 0;
    int m_bitmaps = 0;
};

}  // namespace forms::x11
