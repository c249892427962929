// Client-side decorations through libdecor, loaded only where the compositor draws no
// title bar of its own: it maps some forty libraries that the plain path never needs.
#pragma once

#include <wayland-client.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "ui/forms/backend.h"
#include "ui/forms/sizing.h"

namespace forms::wayland {

class Decor {
public:
    struct Callbacks {
        // The compositor proposes a content size (0 where it leaves the choice to us); the
        // answer is the size the content will have, which the frame then takes.
        std::function<std::pair<int, int>(int width, int height)> configure;
        std::function<void()> close;
        // The frame changed and needs the content surface committed with it.
        std::function<void()> commit;
    };

    // Loads libdecor and connects it to `display`; the failure, with the reason, when it cannot.
    static Result<std::unique_ptr<Decor>> load(wl_display* display);
    ~Decor();
    Decor(const Decor&) = delete;
    Decor& operator=(const Decor&) = delete;

    // A window's frame; unframes it when it goes, which must be before the Decor goes.
    class Frame;
    struct Unframe {
        void operator()(Frame* frame) const;
    };
    using FramePtr = std::unique_ptr<Frame, Unframe>;
    // Gives the surface its frame, title and app id, and maps it; with `parent`, as a window
    // that belongs to that one (a dialog); with `fixed`, of that content size only, which the
    // user cannot change, minimise or maximise. Null where libdecor cannot (take_error says why).
    FramePtr decorate(wl_surface* surface, const std::string& title, const char* app_id, Callbacks callbacks,
                      const Frame* parent = nullptr, std::optional<Size> fixed = std::nullopt);
    // How far the frame's title bar and borders reach past the content on each side, in
    // logical pixels, as the plugin says it now (libdecor_frame_translate_coordinate gives
    // the content's offset in the frame; the frame is taken as wide on the right as on the
    // left, and as having no border below); all 0 where it says none. Each side at most
    // `most`, so a plugin's odd answer cannot take all the room.
    static forms::Frame extents(const Frame& frame, int most);
    // Commits the frame at another content size of the client's own choosing, outside a configure.
    static void resize(Frame& frame, int width, int height);
    // Has libdecor draw anew, whole, each frame it drew by itself since the last call.
    // libdecor 0.1 damages each surface of a frame after committing its new buffer, so that
    // buffer comes with the damage of the one before: drawn at scale 2 once its surfaces are
    // on the output, the title bar's new buffer would carry only its scale-1 damage, the
    // top-left quarter, and a compositor may keep the rest as it was. Drawn again, each
    // surface commits the damage of the whole.
    void redraw_due();
    // What libdecor reported as broken since the last call; none where it reported nothing.
    std::optional<std::string> take_error();

    struct Library;

private:
    explicit Decor(std::unique_ptr<Library> library);
    std::unique_ptr<Library> m_lib;
};

}  // namespace forms::wayland
