// TApplication: creates the forms, hands the backend's events to the main form and its
// scene to the backend, and catches what escapes an event handler.
#pragma once

#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "ui/forms/backend.h"
#include "ui/forms/component.h"
#include "ui/forms/form.h"
#include "ui/forms/form_reader.h"
#include "ui/forms/memory.h"
#include "ui/forms/words.h"

class TApplication : public TComponent, private forms::Host {
public:
    explicit TApplication(std::unique_ptr<forms::Backend> backend);

    // The title of error messages: the program's name.
    std::string Title{forms::program_name()};
    // The icon of the main form's window (see forms::WindowDesign::icon); none when empty.
    // The pixels must outlive Run.
    gfx::ConstPixelView Icon;
    // The user's scale (TPLOT_SCALE), which holds over the system's; none: the system's.
    std::optional<forms::Scale> UserScale;
    // The first form created; closing its window ends Run.
    [[nodiscard]] TForm* MainForm() const { return m_main_form; }

    // Nothing to set up beyond the backend, which is ready once constructed.
    void Initialize() {}

    // Creates a form of class F owned by the application, stores it in *reference before
    // reading its definition (so code run while it is read already sees it), then reads
    // forms::class_info<F>(). The first form created becomes the main form.
    template <class F>
    void CreateForm(F** reference) {
        F* form = own(std::make_unique<F>());
        *reference = form;
        form->set_allocator(m_allocator);
        if (m_main_form == nullptr)
            m_main_form = form;
        forms::read_form(*form, forms::class_info<F>());
    }

    // Shows the main form's window and lets the backend run the loop until the window is
    // closed. Throws forms::FatalError when the window system fails.
    void Run();

    // Reports an error that escaped an event handler: on stderr and in a message box over
    // the main window (or, when no box can be shown, a second line saying so); the
    // program goes on.
    void ShowException(const std::exception_ptr& error);

private:
    bool handle(const forms::Event& event) override;
    bool take_paint() override;
    // The scale in force changed to `scale` (a Rescaled): the window keeps its size in design
    // pixels. A scale equal to the form's changes nothing.
    void rescale(forms::Scale scale);
    [[nodiscard]] forms::Scene scene() const override;
    // A window that stopped being shown is told as a handler's error is, in the box, once
    // until it is shown again.
    void presented(const forms::Outcome& outcome) override;
    // `text` on stderr and in a box over the main window (or a second line saying it could not
    // be shown); while a box shows, on stderr alone.
    void tell(const std::string& text);
    // The pixel for the form's colour: the system's own where it has one.
    [[nodiscard]] gfx::Pixel colour(TColor c) const;

    std::unique_ptr<forms::Backend> m_backend;
    forms::BoundedAllocator m_allocator{*m_backend};  // the backend's, within available memory
    TForm* m_main_form = nullptr;
    bool m_failing = false;         // a failure to show the window was reported, and no present has succeeded since
    bool m_boxing = false;          // inside show_message
    bool m_boxed = false;           // a box was shown since the last burst ended
    bool m_boxed_in_burst = false;  // ...before the burst whose paint is reported now
};

// The program's one application object, set by main.
extern TApplication* Application;
