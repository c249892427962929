// libdecor through dlopen: the program links no libdecor, so the path with the
// compositor's own decorations maps none of it.
#include "ui/wayland/decor.h"

#include <dlfcn.h>
#include <libdecor.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace forms::wayland {

struct Decor::Library {
    void* handle = nullptr;
    libdecor* context = nullptr;
    libdecor_frame* frame = nullptr;
    libdecor_interface interface {};
    libdecor_frame_interface frame_interface{};
    Callbacks callbacks;
    std::string error;

    decltype(&libdecor_new) new_ = nullptr;
    decltype(&libdecor_unref) unref = nullptr;
    decltype(&libdecor_decorate) decorate = nullptr;
    decltype(&libdecor_frame_unref) frame_unref = nullptr;
    decltype(&libdecor_frame_set_title) set_title = nullptr;
    decltype(&libdecor_frame_set_app_id) set_app_id = nullptr;
    decltype(&libdecor_frame_set_min_content_size) set_min_content_size = nullptr;
    decltype(&libdecor_frame_map) map = nullptr;
    decltype(&libdecor_frame_commit) commit = nullptr;
    decltype(&libdecor_state_new) state_new = nullptr;
    decltype(&libdecor_state_free) state_free = nullptr;
    decltype(&libdecor_configuration_get_content_size) content_size = nullptr;

    ~Library() {
        if (frame != nullptr && frame_unref != nullptr)
            frame_unref(frame);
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

namespace {

Decor::Library& lib_of(libdecor_frame* /*frame*/, void* data) {
    return *static_cast<Decor::Library*>(data);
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

std::variant<std::unique_ptr<Decor>, Failure> Decor::load(wl_display* display) {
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
          l.find(l.set_min_content_size, "libdecor_frame_set_min_content_size") &&
          l.find(l.map, "libdecor_frame_map") && l.find(l.commit, "libdecor_frame_commit") &&
          l.find(l.state_new, "libdecor_state_new") && l.find(l.state_free, "libdecor_state_free") &&
          l.find(l.content_size, "libdecor_configuration_get_content_size"))) {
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
    l.interface.error = [](libdecor* /*context*/, libdecor_error /*error*/, const char* message) {
        if (current != nullptr && current->error.empty())
            current->error = message != nullptr ? message : "libdecor failed";
    };
    l.context = l.new_(display, &l.interface);
    if (l.context == nullptr) {
        return failed("libdecor could not start");
    }
    return std::unique_ptr<Decor>(new Decor(std::move(lib)));
}

Decor::Decor(std::unique_ptr<Library> library) : m_lib(std::move(library)) {}

Decor::~Decor() = default;

void Decor::decorate(wl_surface* surface, const std::string& title, const char* app_id, Callbacks callbacks) {
    Library& l = *m_lib;
    l.callbacks = std::move(callbacks);
    l.frame_interface.configure = [](libdecor_frame* frame, libdecor_configuration* configuration, void* data) {
        Library& lib = lib_of(frame, data);
        int w = 0;
        int h = 0;
        if (!lib.content_size(configuration, frame, &w, &h))
            w = h = 0;
        auto const [width, height] = lib.callbacks.configure(w, h);
        libdecor_state* const state = lib.state_new(width, height);
        lib.commit(frame, state, configuration);
        lib.state_free(state);
    };
    l.frame_interface.close = [](libdecor_frame* frame, void* data) { lib_of(frame, data).callbacks.close(); };
    l.frame_interface.commit = [](libdecor_frame* frame, void* data) { lib_of(frame, data).callbacks.commit(); };
    l.frame_interface.dismiss_popup = [](libdecor_frame* /*frame*/, const char* /*seat*/, void* /*data*/) {};
    l.frame = l.decorate(l.context, surface, &l.frame_interface, &l);
    if (l.frame == nullptr) {
        l.error = "libdecor could not decorate the window";
        return;
    }
    l.set_title(l.frame, title.c_str());
    l.set_app_id(l.frame, app_id);
    // Any size down to a single pixel, as on the other window systems.
    l.set_min_content_size(l.frame, 1, 1);
    l.map(l.frame);
}

std::string Decor::take_error() {
    std::string e;
    e.swap(m_lib->error);
    return e;
}

}  // namespace forms::wayland
