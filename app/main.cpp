// The program's entry: the application over SDL, the main form, the event loop.
#include <cstdio>
#include <exception>

#include "app/icon.h"
#include "app/unit1.h"
#include "ui/forms/application.h"
#include "ui/sdl/sdl_backend.h"

int main() {
    // Arguments are ignored. The standard streams stay as they came: started from a
    // terminal, that terminal is the console, written to only for a fatal error.
    try {
        TApplication application(forms::make_sdl_backend());
        Application = &application;
        Application->Initialize();
        Application->Icon = app::icon();  // compiled in: the program reads no file for it
        Application->CreateForm(&Form1);
        Application->Run();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tplot: %s\n", e.what());
        return 1;
    }
    return 0;
}
