// The picture the page should show, for the browser tests: the program itself on the
// scripted backend after the same steps, written as a binary PPM.
//   web_predict OUT.ppm FACE STEP...
// FACE is the button face as RRGGBB in hex; each STEP is WxH (a resize) or "click".
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"

int main(int argc, char* argv[]) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUT.ppm FACE STEP...\n", argv[0]);
        return 2;
    }
    auto const face = static_cast<e2e::Rgb>(std::strtoul(argv[2], nullptr, 16));
    std::vector<e2e::Step> steps;
    for (int i = 3; i < argc; ++i) {
        std::string const s = argv[i];
        int w = 0;
        int h = 0;
        if (s == "click")
            steps.push_back(e2e::click_step);
        else if (std::sscanf(s.c_str(), "%dx%d", &w, &h) == 2 && w > 0 && h > 0)
            steps.emplace_back(w, h);
        else {
            std::fprintf(stderr, "%s: not a step: %s\n", argv[0], s.c_str());
            return 2;
        }
    }
    e2e::predicted(steps, face).save_ppm(argv[1]);
    return 0;
}
