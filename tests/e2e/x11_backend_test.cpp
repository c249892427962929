// The X11 backend in this process, against an Xvfb of the test's own: how a picture reaches the
// server (its calls into libxcb, recorded), and its message box over a window with a picture.
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include "tests/e2e/harness.h"
#include "tests/support/xcb_calls.h"
#include "ui/gfx/bitmap.h"
#include "ui/x11/x11_backend.h"

using namespace e2e;

namespace {

constexpr const char* title = "backend test";

// Shows one bitmap, red, on the face; on the first click opens the message box.
class PictureHost final : public forms::Host {
public:
    PictureHost(forms::Backend& backend, int width, int height, gfx::PixelAllocator& allocator)
        : m_backend(backend), m_width(width), m_height(height), m_bitmap(width, height, allocator) {
        m_bitmap.view().fill(m_bitmap.view().bounds(), gfx::rgb(255, 0, 0));
    }

    bool handle(const forms::Event& e) override {
        events.push_back(e);
        if (std::holds_alternative<forms::Close>(e))
            return false;
        if (std::holds_alternative<forms::MouseUp>(e) && !boxed) {
            boxed = true;
            box_shown = m_backend.show_message("tplot", "A message from the test.");
            events_before_dismissal = events.size();
        }
        return true;
    }
    bool take_paint() override { return std::exchange(m_dirty, false); }
    [[nodiscard]] forms::Scene scene() const override {
        auto const view = m_bitmap.view();
        return {m_width, m_height, gfx::to_pixel(clBtnFace), view, 0, 0, view.bounds()};
    }
    void presented(const forms::Outcome& outcome) override {
        if (outcome)
            failures.push_back(outcome->reason);
    }

    std::vector<forms::Event> events;
    std::size_t events_before_dismissal = 0;
    bool boxed = false;
    bool box_shown = false;
    std::vector<std::string> failures;

private:
    forms::Backend& m_backend;
    int m_width;
    int m_height;
    TBitmap m_bitmap;
    bool m_dirty = true;
};

std::unique_ptr<forms::Backend> open(XServer& x, int width, int height) {
    ::setenv("DISPLAY", x.display().c_str(), 1);
    auto backend = forms::make_x11_backend();
    backend->open_window({title, 0, 0, width, height, width, height, gfx::to_pixel(clBtnFace), {}, {}});
    return backend;
}

bool all(const Image& img, Rgb colour) {
    return img.width > 0 && std::all_of(img.pixels.begin(), img.pixels.end(), [&](Rgb p) { return p == colour; });
}

}  // namespace

TEST(X11Backend, ABitmapFromItsAllocatorIsPutFromItsOwnSegmentWithNoCopy) {
    XServer x;
    auto backend = open(x, 300, 200);
    xcb_calls::clear();
    // The bitmap's pixels: a memfd segment, attached by its descriptor.
    PictureHost shared(*backend, 300, 200, backend->pixel_allocator());
    auto const own = xcb_calls::attaches();
    ASSERT_EQ(own.size(), 1u);
    EXPECT_TRUE(own[0].by_descriptor);
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(forms::x11_present(*backend, shared.scene()), std::nullopt);
    // Three puts from that segment itself: no copy, none through the connection.
    auto const puts = xcb_calls::puts();
    ASSERT_EQ(puts.size(), 3u);
    for (auto const& p : puts)
        EXPECT_EQ(p.segment, own[0].segment);
    EXPECT_EQ(xcb_calls::attaches().size(), 1u);
    WindowId const w = x.find_window(title);
    ASSERT_NE(w, 0u);
    EXPECT_TRUE(all(x.capture(w, 300, 200), red));

    // A bitmap on the heap has to be copied into a segment first: one of the painter's own.
    xcb_calls::clear();
    PictureHost heap(*backend, 300, 200, gfx::heap_allocator());
    ASSERT_EQ(forms::x11_present(*backend, heap.scene()), std::nullopt);
    auto const staging = xcb_calls::attaches();
    ASSERT_EQ(staging.size(), 1u);
    ASSERT_EQ(xcb_calls::puts().size(), 1u);
    EXPECT_EQ(xcb_calls::puts()[0].segment, staging[0].segment);
    EXPECT_NE(staging[0].segment, own[0].segment);
}

TEST(X11Backend, AnExposedPartIsAllThatIsPutBack) {
    XServer x;
    auto backend = open(x, 800, 600);
    xcb_calls::clear();
    PictureHost host(*backend, 800, 600, backend->pixel_allocator());
    std::atomic<bool> repainted{false};
    std::thread driver([&] {
        WindowId main = 0;
        if (wait_until([&] { return (main = x.find_window(title)) != 0 && all(x.capture(main, 800, 600), red); })) {
            WindowId const cover = x.cover(20, 20, 200, 150);
            x.uncover(cover);
            repainted = wait_until([&] { return all(x.capture(main, 800, 600), red); });
            x.send_delete_window(main);
        } else {
            std::raise(SIGTERM);
        }
    });
    backend->run(host);
    driver.join();
    ASSERT_TRUE(repainted);
    // The first paint, then the window's first exposure whole, then the 200 x 150 uncovered.
    EXPECT_EQ(xcb_calls::pixels_put(), 2 * 800 * 600 + 200 * 150);
}

TEST(X11Backend, WithTheBoxOpenTheWindowPutsItsPictureBackAndDropsItsClicks) {
    XServer x;
    auto backend = open(x, 800, 600);
    PictureHost host(*backend, 800, 600, backend->pixel_allocator());
    std::atomic<bool> repainted{false};
    std::atomic<bool> box_seen{false};
    XServer::Geometry box_geometry;
    std::thread driver([&] {
        WindowId main = 0;
        WindowId box = 0;
        if (wait_until([&] { return (main = x.find_window(title)) != 0 && all(x.capture(main, 800, 600), red); })) {
            x.click(main, 10, 10);
            box_seen = wait_until([&] { return (box = x.find_window("tplot")) != 0; });
        }
        if (box_seen) {
            box_geometry = x.geometry(box);
            // Away from the box, which is centred on the window.
            WindowId const cover = x.cover(20, 20, 200, 150);
            x.uncover(cover);
            repainted = wait_until([&] { return all(x.capture(main, 200, 150, 20, 20), red); });
            for (int i = 0; i < 3; ++i)
                x.click(main, 20 + i, 20);
            x.sync();
            x.press_key(box, "Return");
            wait_until([&] { return x.find_window("tplot") == 0; });
        }
        if (main != 0)
            x.send_delete_window(main);
        else
            std::raise(SIGTERM);  // ends run as a close would
    });
    backend->run(host);
    driver.join();
    ASSERT_TRUE(box_seen);
    EXPECT_TRUE(host.box_shown);
    // Centred on the window, which is on the screen.
    EXPECT_LE(std::abs(box_geometry.x + box_geometry.width / 2 - 400), 1) << box_geometry;
    EXPECT_LE(std::abs(box_geometry.y + box_geometry.height / 2 - 300), 1) << box_geometry;
    EXPECT_TRUE(repainted) << "the uncovered part was not put back while the box was open";
    // After the box only the close arrived: the clicks made meanwhile were dropped.
    ASSERT_GE(host.events.size(), host.events_before_dismissal);
    std::vector<forms::Event> const after(host.events.begin() + static_cast<long>(host.events_before_dismissal),
                                          host.events.end());
    ASSERT_EQ(after.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<forms::Close>(after[0]));
    EXPECT_TRUE(host.failures.empty());
}
