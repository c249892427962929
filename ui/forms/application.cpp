// The event loop and the one place where a handler's error is caught and reported.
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
    m_backend->open_window({form.Caption, form.Left, form.Top, w, h, Icon}, w, h);
    form.SetClientSize(w, h);
    for (;;) {
        if (form.take_invalidation())
            paint();
        forms::Event e = m_backend->wait_event();
        // Take everything already queued before painting, so a burst of events costs one paint.
        do {
            if (!dispatch(e))
                return;
        } while (m_backend->poll_event(e));
    }
}

bool TApplication::dispatch(const forms::Event& e) {
    using Kind = forms::Event::Kind;
    TForm& form = *m_main_form;
    switch (e.kind) {
    case Kind::Close: return false;
    case Kind::Resized: form.SetClientSize(e.x, e.y); break;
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

void TApplication::paint() {
    gfx::PixelView const v = m_backend->begin_frame();
    if (v.pixels == nullptr)
        return;
    m_main_form->paint(v);
    m_backend->end_frame();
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
    m_backend->show_message(Title, text);
}
