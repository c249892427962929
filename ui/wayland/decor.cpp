// libdecor through dlopen: the program links no libdecor, so the path with the
// compositor's own decorations maps none of it.
#include "ui/wayland/decor.h"

#include <dlfcn.h>
#include <libdecor.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

namespace forms::wayland {

struct Decor::Library {
    void* handle = nullptr;
    libdecor* context = nullptr;
    libdecor_interface handlers{};
    std::string error;

    decltype(&libdecor_new) new_ = nullptr;
    decltype(&libdecor_unref) unref = nullptr;
    decltype(&libdecor_decorate) decorate = nullptr;
    decltype(&libdecor_frame_unref) frame_unref = nullptr;
    decltype(&libdecor_frame_set_title) set_title = nullptr;
    decltype(&libdecor_frame_set_app_id) set_app_id = nullptr;
    decltype(&libdecor_frame_set_parent) set_parent = nullptr;
    decltype(&libdecor_frame_set_min_content_size) set_min_content_size = nullptr;
    decltype(&libdecor_frame_set_max_content_size) set_max_content_size = nullptr;
    decltype(&libdecor_frame_map) map = nullptr;
    decltype(&libdecor_frame_commit) commit = nullptr;
    decltype(&libdecor_frame_set_capabilities) set_capabilities = nullptr;
    decltype(&libdecor_frame_unset_capabilities) unset_capabilities = nullptr;
    decltype(&libdecor_frame_has_capability) has_capability = nullptr;
    decltype(&libdecor_state_new) state_new = nullptr;
    decltype(&libdecor_state_free) state_free = nullptr;
    decltype(&libdecor_configuration_get_content_size) content_size = nullptr;
    decltype(&libdecor_frame_translate_coordinate) translate = nullptr;
    // The frames whose surfaces libdecor drew anew by itself since the last redraw_due.
    std::vector<Frame*> drawn;

    ~Library() {
        if (context != nullptr && unref != nullptr)
            unref(context);
        if (handle != nullptr)
            ::dlclose(handle);
    }
    Library() = default;
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    template <typename F>
    bool find(F& f, const char* name) {
        f = reinterpret_cast<F>(::dlsym(handle, name));
        return f != nullptr;
    }
};

class Decor::Frame {
public:
    Frame(Library& lib, Callbacks callbacks) : m_lib(lib), m_callbacks(std::move(callbacks)) {}
    ~Frame() {
        std::erase(m_lib.drawn, this);
        if (m_frame != nullptr)
            m_lib.frame_unref(m_frame);
    }
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;

    // Commits the frame at `width` x `height`, answering `configuration`.
    void commit(int width, int height, libdecor_configuration* configuration) {
        m_width = width;
        m_height = height;
        m_ours = true;
        libdecor_state* const state = m_lib.state_new(width, height);
        m_lib.commit(m_frame, state, configuration);
        m_lib.state_free(state);
        m_ours = false;
    }

    // Has libdecor draw every surface of the frame anew, twice. A commit of an unchanged
    // state draws nothing; a change of the capabilities draws all, and the fullscreen one
    // shows nowhere in the frame, so it is turned and turned back.
    // A plugin that draws later than asked would have its drawing taken for one of its own
    // and be asked again, for ever: one that commits nothing meanwhile is not asked again.
    void redraw() {
        m_ours = true;
        m_commits = 0;
        auto const fullscreen = LIBDECOR_ACTION_FULLSCREEN;
        if (m_lib.has_capability(m_frame, fullscreen)) {
            m_lib.unset_capabilities(m_frame, fullscreen);
            m_lib.set_capabilities(m_frame, fullscreen);
        } else {
            m_lib.set_capabilities(m_frame, fullscreen);
            m_lib.unset_capabilities(m_frame, fullscreen);
        }
        m_ours = false;
        m_redraws = m_commits > 0;
    }

    Library& m_lib;
    Callbacks m_callbacks;
    libdecor_frame_interface m_interface{};
    libdecor_frame* m_frame = nullptr;
    int m_width = 0;  // the content size last committed
    int m_height = 0;
    bool m_ours = false;    // inside a commit of ours, whose drawing needs no second one
    int m_commits = 0;      // the commits libdecor asked for inside our redraw
    bool m_redraws = true;  // the plugin draws as it is asked, so redraw may be asked of it
};

namespace {

Decor::Frame& frame_of(libdecor_frame* /*frame*/, void* data) {
    return *static_cast<Decor::Frame*>(data);
}

// Where libdecor looks for its plugins: LIBDECOR_PLUGIN_DIR, else libdecor/plugins-1 beside
// the library itself (`symbol` is one of its functions), as it is installed.
std::string plugin_dir(void* symbol) {
    if (char const* dir = std::getenv("LIBDECOR_PLUGIN_DIR"); dir != nullptr && *dir != 0)
        return dir;
    Dl_info info{};
    if (::dladdr(symbol, &info) == 0 || info.dli_fname == nullptr)
        return {};
    return std::filesystem::path(info.dli_fname).parent_path() / "libdecor" / "plugins-1";
}

// Whether `dir` holds a shared object, which is what libdecor loads as a plugin. Where the
// directory cannot be told, libdecor is left to look for itself.
bool has_plugin(const std::string& dir) {
    if (dir.empty())
        return true;
    std::error_code error;
    return std::ranges::any_of(std::filesystem::directory_iterator(dir, error),
                               [](const std::filesystem::directory_entry& e) { return e.path().extension() == ".so"; });
}

}  // namespace

Result<std::unique_ptr<Decor>> Decor::load(wl_display* display) {
    auto const failed = [](std::string why) { return Failure{Failure::Kind::Decorate, std::move(why)}; };
    auto lib = std::make_unique<Library>();
    lib->handle = ::dlopen("libdecor-0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (lib->handle == nullptr) {
        char const* e = ::dlerror();
        return failed(e != nullptr ? e : "libdecor-0.so.0 not found");
    }
    Library& l = *lib;
    if (!(l.find(l.new_, "libdecor_new") && l.find(l.unref, "libdecor_unref") &&
          l.find(l.decorate, "libdecor_decorate") && l.find(l.frame_unref, "libdecor_frame_unref") &&
          l.find(l.set_title, "libdecor_frame_set_title") && l.find(l.set_app_id, "libdecor_frame_set_app_id") &&
          l.find(l.set_parent, "libdecor_frame_set_parent") &&
          l.find(l.set_min_content_size, "libdecor_frame_set_min_content_size") &&
          l.find(l.set_max_content_size, "libdecor_frame_set_max_content_size") &&
          l.find(l.map, "libdecor_frame_map") && l.find(l.commit, "libdecor_frame_commit") &&
          l.find(l.set_capabilities, "libdecor_frame_set_capabilities") &&
          l.find(l.unset_capabilities, "libdecor_frame_unset_capabilities") &&
          l.find(l.has_capability, "libdecor_frame_has_capability") && l.find(l.state_new, "libdecor_state_new") &&
          l.find(l.state_free, "libdecor_state_free") &&
          l.find(l.content_size, "libdecor_configuration_get_content_size") &&
          l.find(l.translate, "libdecor_frame_translate_coordinate"))) {
        return failed("libdecor-0.so.0 lacks a function this program uses");
    }
    // Without a plugin libdecor draws nothing and says so on stderr itself: found missing
    // here, it is said in our words instead, and the window goes on without libdecor.
    std::string const plugins = plugin_dir(reinterpret_cast<void*>(l.new_));
    if (!has_plugin(plugins)) {
        return failed("it finds no plugin in " + plugins);
    }
    // libdecor hands its context, not our data, to this one; there is one context.
    static Library* current = nullptr;
    current = &l;
    l.handlers.error = [](libdecor* /*context*/, libdecor_error /*error*/, const char* message) {
        if (current != nullptr && current->error.empty())
            current->error = message != nullptr ? message : "libdecor failed";
    };
    l.context = l.new_(display, &l.handlers);
    if (l.context == nullptr) {
        return failed("libdecor could not start");
    }
    return std::unique_ptr<Decor>(new Decor(std::move(lib)));
}

Decor::Decor(std::unique_ptr<Library> library) : m_lib(std::move(library)) {}

Decor::~Decor() = default;

void Decor::Unframe::operator()(Frame* frame) const {
    delete frame;
}

Decor::FramePtr Decor::decorate(wl_surface* surface, const std::string& title, const char* app_id, Callbacks callbacks,
                                const Frame* parent, std::optional<Size> fixed) {
    Library& l = *m_lib;
    FramePtr f(new Frame(l, std::move(callbacks)));
    f->m_interface.configure = [](libdecor_frame* frame, libdecor_configuration* configuration, void* data) {
        Frame& me = frame_of(frame, data);
        int w = 0;
        int h = 0;
        if (!me.m_lib.content_size(configuration, frame, &w, &h))
            w = h = 0;
        auto const [width, height] = me.m_callbacks.configure(w, h);
        me.commit(width, height, configuration);
    };
    f->m_interface.close = [](libdecor_frame* frame, void* data) { frame_of(frame, data).m_callbacks.close(); };
    f->m_interface.commit = [](libdecor_frame* frame, void* data) {
        Frame& me = frame_of(frame, data);
        // Drawn by libdecor itself: at a new scale once its surfaces are on an output, or
        // for the pointer over its buttons.
        if (me.m_ours)
            ++me.m_commits;
        else if (me.m_redraws && me.m_width > 0 &&
                 std::find(me.m_lib.drawn.begin(), me.m_lib.drawn.end(), &me) == me.m_lib.drawn.end())
            me.m_lib.drawn.push_back(&me);
        me.m_callbacks.commit();
    };
    f->m_interface.dismiss_popup = [](libdecor_frame* /*frame*/, const char* /*seat*/, void* /*data*/) {};
    f->m_frame = l.decorate(l.context, surface, &f->m_interface, f.get());
    if (f->m_frame == nullptr) {
        l.error = "libdecor could not decorate the window";
        return nullptr;
    }
    l.set_title(f->m_frame, title.c_str());
    l.set_app_id(f->m_frame, app_id);
    if (parent != nullptr)
        l.set_parent(f->m_frame, parent->m_frame);
    if (fixed) {
        // One size, and so no maximising, full screen or resizing by its border; nor is a
        // dialog minimised apart from its window.
        l.set_min_content_size(f->m_frame, fixed->width, fixed->height);
        l.set_max_content_size(f->m_frame, fixed->width, fixed->height);
        l.unset_capabilities(f->m_frame,
                             static_cast<libdecor_capabilities>(LIBDECOR_ACTION_RESIZE | LIBDECOR_ACTION_MINIMIZE |
                                                                LIBDECOR_ACTION_FULLSCREEN));
    } else {
        // Any size down to a single pixel, as on the other window systems.
        l.set_min_content_size(f->m_frame, 1, 1);
    }
    l.map(f->m_frame);
    return f;
}

forms::Frame Decor::extents(const Frame& frame, int most) {
    int x = 0;
    int y = 0;
    frame.m_lib.translate(frame.m_frame, 0, 0, &x, &y);
    int const side = std::clamp(x, 0, std::max(most, 0));
    int const top = std::clamp(y, 0, std::max(most, 0));
    return {side, top, side, 0};
}

void Decor::resize(Frame& frame, int width, int height) {
    frame.commit(width, height, nullptr);
}

void Decor::redraw_due() {
    // A commit here, outside libdecor's own dispatch, which calls back into ours.
    for (Frame* f : std::exchange(m_lib->drawn, {}))
        f->redraw();
}

std::optional<std::string> Decor::take_error() {
    if (m_lib->error.empty())
        return std::nullopt;
    return std::exchange(m_lib->error, {});
}

}  // namespace forms::wayland
