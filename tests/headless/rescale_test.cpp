// A change of scale is not a resize: after any run of clicks, resizes and changes of scale the
// window shows, at once, the picture that the same clicks and resizes give when the program
// starts at the last scale, and a later click draws as it would there.
#include <algorithm>
#include <cstddef>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/headless/program.h"
#include "ui/forms/sizing.h"

namespace {

using forms::Scale;

// One step as the user makes it: a click, the window resized to a size in device pixels at the
// scale then in force, or a new scale (another screen, the desktop's setting).
struct Step {
    enum class Kind { Click, Resize, Rescale };
    Kind kind = Kind::Click;
    forms::Size size;
    Scale scale;
};
Step clicked() {
    return {Step::Kind::Click, {}, {}};
}
Step sized(int width, int height) {
    return {Step::Kind::Resize, {width, height}, {}};
}
Step scaled_to(Scale s) {
    return {Step::Kind::Rescale, {}, s};
}

struct Shown {
    std::vector<gfx::Pixel> frame;
    forms::Size window;
    std::vector<gfx::Pixel> bitmap;
    forms::Size bitmap_size;
    int frames = 0;
};

// Runs the program opened at `system` on `script` and keeps what it showed last.
Shown show(Scale system, std::vector<Burst> script) {
    forms::NullBackend::Record record;
    record.scale = system;
    auto const application = app::start(std::make_unique<forms::NullBackend>(std::move(script), record));
    Application->Run();
    Shown s{record.frame, {record.frame_width, record.frame_height}, {}, {}, record.frames};
    if (TBitmap const* b = Form1->Image1->Picture.Bitmap()) {
        s.bitmap_size = {b->Width(), b->Height()};
        for (int y = 0; y < b->Height(); ++y)
            s.bitmap.insert(s.bitmap.end(), b->view().row(y), b->view().row(y) + b->Width());
    }
    return s;
}

// The steps as the scripted system hands them over, opened at `first`.
std::vector<Burst> as_happened(const std::vector<Step>& steps) {
    std::vector<Burst> script;
    for (Step const& s : steps) {
        if (s.kind == Step::Kind::Click)
            script.push_back(click(0, 0));
        else if (s.kind == Step::Kind::Resize)
            script.push_back(resize(s.size.width, s.size.height));
        else
            script.push_back(rescale(s.scale));
    }
    return script;
}

// The same clicks and resizes had they all happened at `last`: each size the same in design
// pixels, which a resize at scale s of w device pixels is as w / s.
std::vector<Burst> as_if_at(Scale first, Scale last, const std::vector<Step>& steps) {
    std::vector<Burst> script;
    Scale now = first;
    for (Step const& s : steps) {
        if (s.kind == Step::Kind::Click) {
            script.push_back(click(0, 0));
        } else if (s.kind == Step::Kind::Resize) {
            forms::Size const d = forms::ScaledSize{s.size, now}.at(last);
            script.push_back(resize(d.width, d.height));
        } else {
            now = s.scale;
        }
    }
    return script;
}

// Where two pictures differ, in words: empty where they are the same.
std::string difference(const std::vector<gfx::Pixel>& a, const std::vector<gfx::Pixel>& b, forms::Size size) {
    if (a == b)
        return "";
    if (a.size() != b.size() || size.width < 1)
        return "of another size";
    std::size_t count = 0;
    std::size_t first = a.size();
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) {
            ++count;
            first = std::min(first, i);
        }
    auto const w = static_cast<std::size_t>(size.width);
    std::ostringstream out;
    out << count << " pixels differ, the first at (" << first % w << ", " << first / w << ")";
    return out.str();
}

struct Case {
    const char* what;
    Scale first;
    std::vector<Step> steps;
};

}  // namespace

TEST(ChangeOfScale, TheWindowShowsWhatTheSameClicksAndResizesGiveAtTheNewScale) {
    Scale const one{1, 1};
    Scale const two{2, 1};
    Scale const half{1, 2};
    Scale const three_halves{3, 2};
    Scale const five_quarters{5, 4};
    Case const cases[] = {
        {"a click at 1, then 2", one, {clicked(), scaled_to(two)}},
        {"a click at 2, then 1", two, {clicked(), scaled_to(one)}},
        {"there and back, clicking between", one, {clicked(), scaled_to(two), clicked(), scaled_to(one)}},
        {"a size that is no whole number of design pixels (1001 at 1.5)",
         three_halves,
         {sized(1001, 701), clicked(), scaled_to(two)}},
        {"the design at 1.25 (1077.5 rounded) taken to 2", five_quarters, {clicked(), scaled_to(two)}},
        {"enlarged after the first click: the bitmap keeps its first size in design pixels",
         one,
         {sized(300, 200), clicked(), sized(862, 720), clicked(), scaled_to(two)}},
        {"smaller clicks after larger ones leave the larger showing beyond their plots",
         one,
         {clicked(), sized(600, 500), clicked(), sized(599, 499), clicked(), sized(700, 300), clicked(),
          scaled_to(three_halves)}},
        {"a resize with the new scale, as Windows' suggested bounds come",
         one,
         {clicked(), scaled_to(two), sized(1001, 777), clicked(), scaled_to(five_quarters)}},
        {"a new scale before any click", one, {scaled_to(two), clicked()}},
        {"one pixel high, at two widths", one, {sized(862, 1), clicked(), sized(300, 1), clicked(), scaled_to(two)}},
        {"down to a half and up to 8",
         one,
         {sized(100, 80), clicked(), sized(97, 77), clicked(), scaled_to(half), scaled_to({8, 1})}},
        {"from fraction to fraction and back, clicking between",
         five_quarters,
         {clicked(), sized(1000, 800), clicked(), scaled_to(three_halves), clicked(), scaled_to(five_quarters),
          scaled_to({7, 4})}},
        {"a click one pixel larger leaves the edge of the one before showing",
         one,
         {sized(599, 499), clicked(), sized(600, 500), clicked(), sized(603, 502), clicked(), scaled_to(two)}},
        {"the same size clicked again, and a smaller click covered by a larger",
         one,
         {clicked(), clicked(), sized(400, 300), clicked(), sized(862, 720), clicked(), scaled_to(three_halves)}},
    };
    for (Case const& c : cases) {
        Scale last = c.first;
        for (Step const& s : c.steps)
            if (s.kind == Step::Kind::Rescale)
                last = s.scale;
        Shown const got = show(c.first, as_happened(c.steps));
        Shown const expected = show(last, as_if_at(c.first, last, c.steps));
        ASSERT_EQ(got.window, expected.window) << c.what;
        EXPECT_EQ(got.bitmap_size, expected.bitmap_size) << c.what;
        EXPECT_EQ(difference(got.frame, expected.frame, got.window), "") << c.what << ": the window";
        EXPECT_EQ(difference(got.bitmap, expected.bitmap, got.bitmap_size), "") << c.what << ": the bitmap";
    }
}

// A change of scale shows the new picture at once: the burst that brings it ends with a frame,
// and the frame after a click that follows is the one that click draws at the new scale.
TEST_F(Program, ANewScaleShowsThePictureAtOnceAndALaterClickDrawsAsAtThatScale) {
    run({click(0, 0), rescale({2, 1})});
    EXPECT_EQ(record.frames, 3);  // mapped, clicked, rescaled
    EXPECT_EQ(record.frame_width, 1724);
    EXPECT_EQ(bitmap().Width(), 1724);
    EXPECT_EQ(bitmap().Height(), 1440);
}

// What is kept stays bounded however long the program runs: clicks at sizes seen before are
// forgotten, so a change of scale runs the handler once per size that still shows, and a scale
// equal to the one in force runs it not at all.
TEST_F(Program, AChangeOfScaleRunsTheHandlerOncePerSizeStillShowingAndTheSameScaleNotAtAll) {
    std::vector<Burst> script;
    for (int i = 0; i < 300; ++i) {
        script.push_back(resize(i % 2 == 0 ? 862 : 700, 720));
        script.push_back(click(0, 0));
    }
    script.push_back(rescale({1, 1}));
    script.push_back(rescale({2, 1}));
    int runs = 0;
    run(std::move(script), [&] {
        Form1->Image1->OnClick = [&runs](TObject* sender) {
            ++runs;
            Form1->tekenen(sender);
        };
    });
    EXPECT_EQ(runs, 300 + 2);
}
