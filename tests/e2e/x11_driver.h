// The shared suite's driver on an X server of the test's own: the native X11 program, and
// the Windows one under Wine, whose windows are X windows too.
#pragma once

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"
#include "tests/e2e/shared.h"

namespace e2e {

class X11App final : public App {
public:
    explicit X11App(XServer& x) : m_x(x), m_app(x) {}
    [[nodiscard]] std::string title() override { return m_x.titles(m_app.window()).second; }
    [[nodiscard]] Image capture() override { return m_app.capture(); }
    [[nodiscard]] int windows() override { return static_cast<int>(m_x.windows().size()); }
    Image resize(int width, int height) override { return m_app.resize(width, height); }
    Image click(int x, int y) override { return m_app.click(x, y); }
    Image click_unchanged(int x, int y) override { return m_app.click(x, y, false); }
    void close() override { m_x.send_delete_window(m_app.window()); }
    std::optional<bool> cover_and_uncover(int x, int y, int width, int height) override {
        auto const g = m_x.geometry(m_app.window());
        WindowId const cover = m_x.cover(g.x + x, g.y + y, width, height);
        bool const shown =
            m_x.capture_screen(g.x + x + width / 2, g.y + y + height / 2, 1, 1).pixels == std::vector<Rgb>{0x00FF00};
        m_x.uncover(cover);
        return shown;
    }
    void fail_a_click() override {
        m_app.process().limit_address_space(m_app.process().virtual_bytes() + (512u << 20));
        m_x.resize(m_app.window(), 20000, 20000);
        ASSERT_TRUE(wait_until([&] { return m_x.geometry(m_app.window()).width == 20000; }));
        m_x.click(m_app.window(), 5, 5);
    }
    [[nodiscard]] bool box_shown() override { return m_x.find_window("tplot") != 0; }
    void dismiss_box(Dismissal how) override {
        WindowId const box = m_x.find_window("tplot");
        switch (how) {
        case Dismissal::Return: m_x.press_key(box, "Return"); break;
        case Dismissal::Escape: m_x.press_key(box, "Escape"); break;
        case Dismissal::Button: {
            // Centred, its centre 16 + 13 pixels above the bottom at scale 1.
            auto const g = m_x.geometry(box);
            m_x.click(box, g.width / 2, g.height - 16 - 13);
            break;
        }
        case Dismissal::Close: m_x.send_delete_window(box); break;
        }
    }
    void press(int x, int y) override { m_x.click(m_app.window(), x, y); }
    [[nodiscard]] Process& process() override { return m_app.process(); }
    [[nodiscard]] std::string output() const override { return m_app.output(); }
    [[nodiscard]] WindowId window() const { return m_app.window(); }

private:
    XServer& m_x;
    Tplot m_app;
};

// An Xvfb; `shown`, if given, does for each window once it shows what the platform's
// window manager would.
class X11Session : public Session {
public:
    explicit X11Session(std::function<void(XServer&, WindowId)> shown = {}) : m_shown(std::move(shown)) {}
    std::unique_ptr<App> start() override {
        auto w = std::make_unique<X11App>(m_x);
        if (m_shown)
            m_shown(m_x, w->window());
        return w;
    }
    void end(int signal) override {
        m_x.disconnect();  // the test's own connection would end the test with it
        ::kill(m_x.process().pid(), signal);
    }
    [[nodiscard]] std::string lost_line() const override {
        return "tplot: lost the connection to X11 display \"" + m_x.display() + "\"";
    }

private:
    XServer m_x;
    std::function<void(XServer&, WindowId)> m_shown;
};

}  // namespace e2e
