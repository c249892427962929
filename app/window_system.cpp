// The choice of window system: the user's word first, then what the session names.
#include "app/window_system.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "ui/forms/words.h"

namespace app {

namespace {
bool set(const char* v) {
    return v != nullptr && *v != 0;
}

[[noreturn]] void nothing_to_choose(std::string reason) {
    throw forms::FatalError(forms::FatalError::Kind::NoDisplay, {}, std::move(reason));
}

// Each built system's `field`, in the build's order.
template <class Field>
std::vector<std::string> each(std::span<const WindowSystem> built, Field field) {
    std::vector<std::string> out;
    for (auto const& s : built)
        out.emplace_back(field(s));
    return out;
}
}  // namespace

// The pointers returned point into `built`, so its elements must outlive the list.
std::vector<const WindowSystem*> choose_window_system(std::span<const WindowSystem> built,
                                                      const Environment& environment) {
    // The whole list is searched before TPLOT_BACKEND is read, so the platform's own system wins
    // wherever it stands; past this loop no display_variable is null.
    for (auto const& s : built) {
        if (s.display_variable == nullptr)
            return {&s};
    }
    if (const char* const forced = environment("TPLOT_BACKEND"); set(forced)) {
        std::string_view const f(forced);
        for (auto const& s : built) {
            // The system's display variable is not checked here; a missing display shows only when
            // connect calls make.
            if (s.name == f)
                return {&s};
        }
        nothing_to_choose(
            forms::none_named("TPLOT_BACKEND", f, each(built, [](const WindowSystem& s) { return s.name; })));
    }
    std::vector<const WindowSystem*> named;
    for (auto const& s : built) {
        if (set(environment(s.display_variable)))
            named.push_back(&s);
    }
    // Stable, so systems of equal preference keep the build's order.
    std::stable_sort(named.begin(), named.end(),
                     [](const WindowSystem* a, const WindowSystem* b) { return a->preference < b->preference; });
    if (named.empty()) {
        nothing_to_choose(forms::none_set(each(built, [](const WindowSystem& s) { return s.display_variable; })));
    }
    return named;
}

// `chosen` must not be empty, as its first entry is used unchecked; choose_window_system returns
// at least one or throws.
std::unique_ptr<forms::Backend> connect(std::span<const WindowSystem* const> chosen, const Environment& environment) {
    for (std::size_t i = 0;; ++i) {
        try {
            // Only Unreachable leads to the next system; any other exception leaves at once.
            return chosen[i]->make();
        } catch (const forms::Unreachable& e) {
            // With two systems, a failure at i = 0 goes on to the second; at i = 1, 2 >= 2
            // rethrows.
            if (i + 1 >= chosen.size())
                throw;
            auto const& next = *chosen[i + 1];
            forms::say(forms::instead(e.what(), {std::string(next.system), environment(next.display_variable)}));
        }
    }
}

}  // namespace app
