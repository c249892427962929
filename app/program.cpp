// The program's start-up: application, icon, Form1.
#include "app/program.h"

#include "app/icon.h"
#include "app/unit1.h"
#include "plot/plot.h"

namespace app {

std::unique_ptr<TApplication> start(std::unique_ptr<forms::Backend> backend, std::optional<forms::Scale> user_scale) {
    xmax = 0;
    ymax = 0;
    Form1 = nullptr;
    auto application = std::make_unique<TApplication>(std::move(backend));
    Application = application.get();
    Application->Initialize();
    Application->Icon = icon();
    Application->UserScale = user_scale;  // compiled in: the program reads no file for it
    Application->CreateForm(&Form1);
    return application;
}

}  // namespace app
