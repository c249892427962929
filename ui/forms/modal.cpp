// The modal dialog's policy: where each window's event goes while a dialog shows.
#include "ui/forms/modal.h"

#include <utility>

namespace forms {

bool Router::handle(Role from, const Event& event) {
    if (m_dialog == nullptr) {
        // A dialog's event that comes after it is gone concerns nobody.
        return from != Role::Main || m_main == nullptr || m_main->handle(event);
    }
    if (from == Role::Dialog)
        return m_dialog->handle(event);
    std::visit(overloaded{
                   // A new size or scale: now, in the order they came.
                   [&](const Resized& e) {
                       if (m_main != nullptr)
                           m_main->handle(e);
                   },
                   [&](const Rescaled& e) {
                       if (m_main != nullptr)
                           m_main->handle(e);
                   },
                   [&](const Close& e) { m_held.emplace_back(e); },
                   [](const auto& /*input*/) {},
               },
               event);
    return true;
}

std::vector<Event> Router::take_held() {
    return std::exchange(m_held, {});
}

}  // namespace forms
