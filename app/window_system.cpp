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

// "a", "a or b", "a, b or c" (with `last` "or").
template <class Word>
std::string either(std::span<const WindowSystem> built, Word word, std::string_view last = "or") {
    std::string out;
    for (std::size_t i = 0; i < built.size(); ++i) {
        if (i + 1 == built.size() && i > 0) {
            out += ' ';
            out += last;
            out += ' ';
        } else if (i > 0) {
            out += ", ";
        }
        out += word(built[i]);
    }
    return out;
}
}  // namespace

std::vector<const WindowSystem*> choose_window_system(std::span<const WindowSystem> built,
                                                      const Environment& environment) {
    for (auto const& s : built) {
        if (s.display_variable == nullptr)
            return {&s};
    }
    if (const char* const forced = environment("TPLOT_BACKEND"); set(forced)) {
        std::string_view const f(forced);
        for (auto const& s : built) {
            if (s.name == f)
                return {&s};
        }
        auto const name = [](const WindowSystem& s) { return std::string(s.name); };
        nothing_to_choose("TPLOT_BACKEND is " + forms::quoted(f) + "; it can be " + (built.size() == 1 ? "only " : "") +
                          either(built, name));
    }
    std::vector<const WindowSystem*> named;
    for (auto const& s : built) {
        if (set(environment(s.display_variable)))
            named.push_back(&s);
    }
    std::stable_sort(named.begin(), named.end(),
                     [](const WindowSystem* a, const WindowSystem* b) { return a->preference < b->preference; });
    if (named.empty()) {
        auto const variable = [](const WindowSystem& s) { return std::string(s.display_variable); };
        if (built.size() == 1)
            nothing_to_choose(forms::not_set(either(built, variable)));
        nothing_to_choose(built.size() == 2 ? "neither " + either(built, variable, "nor") + " is set"
                                            : "none of " + either(built, variable) + " is set");
    }
    return named;
}

std::unique_ptr<forms::Backend> connect(std::span<const WindowSystem* const> chosen, const Environment& environment) {
    for (std::size_t i = 0;; ++i) {
        try {
            return chosen[i]->make();
        } catch (const forms::Unreachable& e) {
            if (i + 1 >= chosen.size())
                throw;
            auto const& next = *chosen[i + 1];
            forms::say(std::string(e.what()) + "; using " +
                       forms::describe(forms::Display{std::string(next.system), environment(next.display_variable)}) +
                       " instead");
        }
    }
}

}  // namespace app
