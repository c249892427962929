// What each of the program's windows receives while a dialog of ours shows over the main
// window: the one policy of a modal dialog, for every backend that opens ours. A backend only
// says which window an event came from; the Router decides where it goes.
#pragma once

#include <vector>

#include "ui/forms/backend.h"

namespace forms {

// Which of the program's windows an event came from.
enum class Role { Main, Dialog };

// An event as a backend's one translation gives it: with the window it came from.
struct Routed {
    Role from;
    Event event;
};

class Router {
public:
    // Hands events to `main`, run's Host (null where a dialog opens outside run), and, while
    // a dialog shows, to `dialog`, its Host.
    explicit Router(Host* main, Host* dialog = nullptr) : m_main(main), m_dialog(dialog) {}

    // Hands on `event` from the window `from`; false once the loop it came in ends (the Host
    // it went to said so). Without a dialog: the main window's to `main`. With one: its own
    // to `dialog`; of the main window's, a new size or scale goes to `main` now, so that it
    // repaints at it, its input (buttons, keys) is dropped, never replayed, and its close is held for
    // run, to be handed on once the dialog is gone (take_held).
    bool handle(Role from, const Event& event);
    // The main window's events held while the dialog showed, in the order they came.
    std::vector<Event> take_held();

    [[nodiscard]] Host* main() const { return m_main; }
    [[nodiscard]] Host* dialog() const { return m_dialog; }

private:
    Host* m_main;
    Host* m_dialog;
    std::vector<Event> m_held;
};

}  // namespace forms
