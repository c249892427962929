// The application's side of the loop, and the one place where a handler's error is
// caught and reported.
#include "ui/forms/application.h"

#include <utility>
#include <variant>

#include "ui/forms/sizing.h"

TApplication* Application = nullptr;

TApplication::TApplication(std::unique_ptr<forms::Backend> backend) : m_backend(std::move(backend)) {}

void TApplication::Run() {
    if (m_main_form == nullptr)
        return;
    TForm& form = *m_main_form;
    forms::WindowDesign const design{
        form.Caption,       form.Left,           form.Top,           form.Width(), form.Height(),
        form.ClientWidth(), form.ClientHeight(), colour(form.Color), Icon,         UserScale};
    forms::Opened const got = m_backend->open_window(design);
    // The design's size at the scale in force, unless the system gave another.
    form.rescale(got.scale);
    if (got.width != form.ClientWidth() || got.height != form.ClientHeight())
        form.SetClientSize(got.width, got.height);
    m_backend->run(*this);
}

bool TApplication::handle(const forms::Event& event) {
    TForm& form = *m_main_form;
    return std::visit(forms::overloaded{
                          [](const forms::Close&) { return false; },
                          // The main form takes no keys.
                          [](const forms::KeyDown&) { return true; },
                          [&](const forms::Resized& e) {
                              if (e.width != form.ClientWidth() || e.height != form.ClientHeight())
                                  form.SetClientSize(e.width, e.height);
                              return true;
                          },
                          [&](const forms::Rescaled& e) {
                              rescale(e.scale);
                              return true;
                          },
                          [&](const forms::MouseDown& e) {
                              if (e.button == forms::Button::Left)
                                  form.mouse_down(e.x, e.y);
                              return true;
                          },
                          [&](const forms::MouseUp& e) {
                              if (e.button == forms::Button::Left) {
                                  try {
                                      form.mouse_up(e.x, e.y);
                                  } catch (...) {
                                      ShowException(std::current_exception());
                                  }
                              }
                              return true;
                          },
                      },
                      event);
}

void TApplication::rescale(forms::Scale scale) {
    TForm& form = *m_main_form;
    if (scale == form.scale())
        return;
    // The window keeps its size in design pixels and its picture is drawn anew; a handler's
    // failure while redrawing is reported as a click's is. The system's answer to the size
    // asked for comes as a Resized.
    try {
        form.rescale(scale);
    } catch (...) {
        ShowException(std::current_exception());
    }
    m_backend->resize_window({form.ClientWidth(), form.ClientHeight()});
}

bool TApplication::take_paint() {
    // Called at the end of every burst, before presented: a box shown while the burst was
    // handled tells of what its paint may fail for next.
    m_boxed_in_burst = std::exchange(m_boxed, false);
    return m_main_form->take_invalidation();
}

forms::Scene TApplication::scene() const {
    forms::Scene s = m_main_form->scene();
    // The face is resolved here through the backend, by the same function that gave Run its window
    // background, so the two agree for the same Color.
    s.face = colour(m_main_form->Color);
    return s;
}

gfx::Pixel TApplication::colour(TColor c) const {
    return m_backend->system_colour(c).value_or(gfx::to_pixel(c));
}

void TApplication::presented(const forms::Outcome& outcome) {
    bool const reported = m_failing;
    m_failing = outcome.has_value();
    if (!outcome || reported)
        return;
    // The box the burst's handler showed (a click out of memory) already told the user why.
    if (m_boxed_in_burst)
        forms::say(forms::describe(*outcome));
    else
        tell(forms::describe(*outcome));
}

void TApplication::ShowException(const std::exception_ptr& error) {
    tell(forms::describe(error));
}

void TApplication::tell(const std::string& text) {
    forms::say(text);
    // One box at a time: what fails while one shows (the window behind it, painted meanwhile)
    // is said on stderr only.
    if (m_boxing)
        return;
    m_boxed = true;
    m_boxing = true;
    // A box that cannot even be made (no memory left for its window, say) is one not shown:
    // its text is on stderr already, and the loop goes on. A lost display still ends it.
    bool shown = false;
    try {
        shown = m_backend->show_message(Title, text);
    } catch (const forms::FatalError&) {
        m_boxing = false;
        throw;
    } catch (...) {
        shown = false;
    }
    m_boxing = false;
    if (!shown)
        forms::say(forms::message_not_shown);
}
