// The application's side of the loop, and the one place where a handler's error is
// caught and reported.
#include "ui/forms/application.h"

#include <cstdio>
#include <new>

TApplication* Application = nullptr;

TApplication::TApplication(std::unique_ptr<forms::Backend> backend) : m_backend(std::move(backend)) {}

void TApplication::Run() {
    if (m_main_form == nullptr)
        return;
    TForm& form = *m_main_form;
    int w = form.ClientWidth();
    int h = form.ClientHeight();
    forms::WindowDesign const design{
        form.Caption, form.Left, form.Top, form.Width(), form.Height(), w, h, gfx::to_pixel(form.Color), Icon};
    m_backend->open_window(design, w, h);
    form.SetClientSize(w, h);
    m_backend->run(*this);
}

bool TApplication::handle(const forms::Event& e) {
    using Kind = forms::Event::Kind;
    TForm& form = *m_main_form;
    switch (e.kind) {
    case Kind::Close: return false;
    case Kind::Resized:
        if (e.x != form.ClientWidth() || e.y != form.ClientHeight())
            form.SetClientSize(e.x, e.y);
        break;
    case Kind::Exposed: form.Invalidate(); break;
    case Kind::MouseDown:
        if (e.button == forms::Event::Button::Left)
            form.mouse_down(e.x, e.y);
        break;
    case Kind::MouseUp:
        if (e.button == forms::Event::Button::Left) {
            try {
                form.mouse_up(e.x, e.y);
            } catch (...) {
                ShowException(std::current_exception());
            }
        }
        break;
    }
    return true;
}

bool TApplication::take_paint() {
    return m_main_form->take_invalidation();
}

forms::Scene TApplication::scene() const {
    return m_main_form->scene();
}

void TApplication::failed(std::string_view what) {
    if (what == m_failure)
        return;
    m_failure = what;
    std::fprintf(stderr, "%s: %s\n", Title.c_str(), m_failure.c_str());
    std::fflush(stderr);
}

void TApplication::recovered() {
    m_failure.clear();
}

void TApplication::ShowException(const std::exception_ptr& error) {
    std::string text;
    try {
        std::rethrow_exception(error);
    } catch (const std::bad_alloc&) {
        text = "Out of memory.";
    } catch (const std::exception& e) {
        text = e.what();
    } catch (...) {
        text = "Unknown error.";
    }
    std::fprintf(stderr, "%s: %s\n", Title.c_str(), text.c_str());
    std::fflush(stderr);
    if (!m_backend->show_message(Title, text)) {
        std::fprintf(stderr, "%s: the message could not be shown in a window\n", Title.c_str());
        std::fflush(stderr);
    }
}
