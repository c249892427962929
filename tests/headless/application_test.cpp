// The application, Form1 and the event loop on the scripted backend: what the window is
// given, what it shows, what a click is, and what happens when the handler fails.
#include <algorithm>
#include <new>
#include <stdexcept>

#include "tests/headless/program.h"

TEST_F(Program, TheWindowIsMadeFromTheFormDefinition) {
    run({});
    EXPECT_EQ(record.window.caption, "T(x) = x / tan(x)");
    EXPECT_EQ(record.window.left, 192);
    EXPECT_EQ(record.window.top, 107);
    EXPECT_EQ(record.window.client_width, 862);
    EXPECT_EQ(record.window.client_height, 720);
    ASSERT_NE(Form1, nullptr);
    EXPECT_EQ(Application->MainForm(), Form1);
    EXPECT_EQ(Form1->Name, "Form1");
    EXPECT_EQ(Form1->Width(), 870);
    EXPECT_EQ(Form1->Height(), 747);
    EXPECT_EQ(Form1->Color, clBtnFace);
    ASSERT_NE(Form1->Image1, nullptr);
    EXPECT_EQ(Form1->Image1->Name, "Image1");
    EXPECT_EQ(Form1->Image1->Align, alClient);
    EXPECT_EQ(Form1->Image1->BoundsRect(), (TRect{0, 0, 862, 720}));
    EXPECT_TRUE(static_cast<bool>(Form1->Image1->OnClick));
}

// The system states a scale, the user's TPLOT_SCALE holds over it, and the window opens at the
// design times the scale in force.
TEST(ProgramScale, TheWindowOpensAtTheDesignTimesTheScaleInForce) {
    struct Case {
        forms::Scale system;
        std::optional<forms::Scale> user;
        forms::Size client;
    };
    Case const cases[] = {
        {{1, 1}, std::nullopt, {862, 720}},       {{3, 2}, std::nullopt, {1293, 1080}},
        {{5, 4}, std::nullopt, {1078, 900}},  // 1077.5, a half away from zero
        {{2, 1}, forms::Scale{1, 1}, {862, 720}}, {{1, 1}, forms::Scale{2, 1}, {1724, 1440}},
    };
    for (auto const& c : cases) {
        forms::NullBackend::Record record;
        record.scale = c.system;
        auto const app = app::start(std::make_unique<forms::NullBackend>(std::vector<Burst>{}, record), c.user);
        Application->Run();
        EXPECT_EQ((forms::Size{record.frame_width, record.frame_height}), c.client) << c.system.value();
        EXPECT_EQ(Form1->scale(), c.user.value_or(c.system));
    }
}

// A new scale keeps the window's size in design pixels: the application asks for it, once, and
// the same scale again asks for nothing.
TEST_F(Program, ANewScaleAsksForTheWindowsSizeInDesignPixelsAndTheSameScaleForNothing) {
    record.scale = {3, 2};
    run({resize(1001, 700), rescale({3, 2}), rescale({2, 1}), rescale({2, 1}), resize(1335, 933)});
    ASSERT_EQ(record.resizes.size(), 1U);
    EXPECT_EQ(record.resizes[0], (forms::Size{1335, 933}));  // 1334 2/3 and 933 1/3
    EXPECT_EQ(Form1->ClientWidth(), 1335);
    EXPECT_EQ(Form1->scale(), (forms::Scale{2, 1}));
}

TEST_F(Program, BeforeAnyClickTheClientAreaIsButtonFaceAndNoBitmapExists) {
    run({resize(500, 400), expose()});
    EXPECT_EQ(Form1->Image1->Picture.Bitmap(), nullptr);
    ASSERT_EQ(record.frame_width, 500);
    ASSERT_EQ(record.frame_height, 400);
    for (gfx::Pixel p : record.frame)
        ASSERT_EQ(p, btnface);
    EXPECT_EQ(gfx::to_pixel(clBtnFace), gfx::rgb(240, 240, 240));
}

TEST_F(Program, TheFirstClickMakesTheBitmapAtTheSizeOfThatMoment) {
    run({resize(300, 200), click(10, 10), resize(862, 720)});
    EXPECT_EQ(bitmap().Width(), 300);
    EXPECT_EQ(bitmap().Height(), 200);
    EXPECT_EQ(xmax, 299);
    EXPECT_EQ(screen(299, 0), white);  // untouched column xmax of the new bitmap
    EXPECT_EQ(screen(300, 0), btnface);
}

TEST_F(Program, AClickIsALeftPressAndReleaseInsideTheImage) {
    struct Case {
        const char* what;
        Burst events;
        bool draws;
    };
    Case const cases[] = {
        {"press and release inside", click(100, 100), true},
        {"released at the far corner", {forms::MouseDown{0, 0}, forms::MouseUp{861, 719}}, true},
        {"released outside", {forms::MouseDown{100, 100}, forms::MouseUp{862, 100}}, false},
        {"pressed outside", {forms::MouseDown{-1, 5}, forms::MouseUp{10, 5}}, false},
        {"release alone", {forms::MouseUp{10, 5}}, false},
        {"right button",
         {forms::MouseDown{10, 5, forms::Button::Other}, forms::MouseUp{10, 5, forms::Button::Other}},
         false},
    };
    for (auto const& c : cases) {
        run({c.events});
        EXPECT_EQ(Form1->Image1->Picture.Bitmap() != nullptr, c.draws) << c.what;
        EXPECT_EQ(screen(26, 490) == blue, c.draws) << c.what;
    }
}

TEST_F(Program, ExposingOrResizingRepaintsFromTheBitmapWithoutDrawing) {
    run({click(10, 10), resize(900, 760), expose(), resize(862, 720), expose()});
    // The handler ran once: xmax is still that of the click, though the window changed since.
    EXPECT_EQ(xmax, 861);
    EXPECT_GE(record.frames, 5);
    EXPECT_EQ(screen(26, 490), blue);
    EXPECT_EQ(screen(717, 718), black);
}

TEST_F(Program, AnErrorInTheClickHandlerIsReportedAndTheLoopGoesOn) {
    struct Case {
        std::function<void()> fault;
        const char* message;
    };
    Case const cases[] = {
        {[] { throw std::runtime_error("the handler failed"); }, "tplot: the handler failed"},
        {[] { throw std::bad_alloc(); }, "tplot: Out of memory."},
        {[] { throw 42; }, "tplot: Unknown error."},
    };
    for (auto const& c : cases) {
        using Box = forms::NullBackend::Record::Box;
        for (Box const box : {Box::Shown, Box::Refused, Box::OutOfMemory}) {
            bool const box_fails = box != Box::Shown;
            record = {};
            record.box = box;
            testing::internal::CaptureStderr();
            // Start the program with a failing handler, and more events after the click.
            run({click(5, 5), resize(640, 480)}, [&c] { Form1->Image1->OnClick = [&c](TObject*) { c.fault(); }; });
            std::string const err = testing::internal::GetCapturedStderr();

            EXPECT_EQ(record.messages, std::vector<std::string>{c.message}) << c.message;
            EXPECT_NE(err.find(c.message), std::string::npos) << err;
            // A box that could not be shown, or not even made, is said on stderr instead, and
            // only then; the program goes on as after the box.
            EXPECT_EQ(err.find("could not be shown") != std::string::npos, box_fails) << err;
            // The resize after the failure was handled and painted.
            EXPECT_EQ(record.frame_width, 640) << c.message;
        }
    }
}

TEST_F(Program, ABitmapTooLargeToAllocateIsReportedAndALaterClickThatFitsDraws) {
    run({resize(2000000, 2000000), click(5, 5), resize(862, 720), click(5, 5)});
    // The window that could not be shown at that size, then the click's bitmap, each in its box.
    EXPECT_EQ(record.messages,
              (std::vector<std::string>{"tplot: showing the window failed: out of memory", "tplot: Out of memory."}));
    // The first bitmap was never made, so the second click made one at the size that fits.
    EXPECT_EQ(bitmap().Width(), 862);
    EXPECT_EQ(screen(26, 490), blue);
    EXPECT_EQ(screen(717, 718), black);
}

TEST_F(Program, ABitmapLargerThanTheAvailableMemoryIsRefusedAndALaterClickThatFitsDraws) {
    // 4 MiB free: room for 1024 x 1024 pixels and no more (and for the window's frames).
    struct Case {
        int width, height;
        bool fits;
    };
    Case const cases[] = {{1024, 1024, true}, {1025, 1024, false}, {1024, 1025, false}, {65535, 65535, false}};
    for (auto const& c : cases) {
        record = {};
        record.available_memory = 4u << 20;
        testing::internal::CaptureStderr();
        run({resize(c.width, c.height), click(5, 5), resize(300, 200), click(5, 5)});
        std::string const err = testing::internal::GetCapturedStderr();
        std::string const what = std::to_string(c.width) + " x " + std::to_string(c.height);
        if (c.fits) {
            EXPECT_TRUE(record.messages.empty()) << what;
            EXPECT_EQ(err, "") << what;
            EXPECT_EQ(bitmap().Width(), c.width) << what;
        } else {
            EXPECT_EQ(record.messages, (std::vector<std::string>{"tplot: showing the window failed: out of memory",
                                                                 "tplot: Out of memory."}))
                << what;
            EXPECT_NE(err.find("tplot: Out of memory.\n"), std::string::npos) << what << ": " << err;
            // No bitmap was made at that size, so the click at 300 x 200 made one there.
            EXPECT_EQ(bitmap().Width(), 300) << what;
            EXPECT_NE(std::count(record.frame.begin(), record.frame.end(), blue), 0) << what << ": no dots drawn";
        }
    }
}

TEST_F(Program, AWindowThatCannotBeShownIsSaidOnceUntilItIsShownAgain) {
    // 4 MiB free: a 2000 x 2000 frame does not fit. It fails at its resize, again when the
    // window loses its pixels and at a second large size, then shows at 300 x 200, then fails
    // anew: two lines, one per time it stopped working.
    record.available_memory = 4u << 20;
    testing::internal::CaptureStderr();
    run({resize(2000, 2000), expose(), resize(2100, 2000), resize(300, 200), resize(2000, 2000)});
    std::string const err = testing::internal::GetCapturedStderr();
    std::string const line = "tplot: showing the window failed: out of memory\n";
    EXPECT_EQ(err, line + line);
    // And in a box each time, as a handler's error is.
    EXPECT_EQ(record.messages, std::vector<std::string>(2, "tplot: showing the window failed: out of memory"));
    EXPECT_EQ(record.frame_width, 300);
    EXPECT_EQ(record.frame_height, 200);
}

TEST_F(Program, AWindowThatCannotBeShownIsToldInABoxUnlessTheBurstsClickToldItAlready) {
    // 4 MiB free: a 2000 x 2000 frame does not fit, nor the bitmap a click there makes.
    using Box = forms::NullBackend::Record::Box;
    std::string const failed = "tplot: showing the window failed: out of memory";
    struct Case {
        const char* what;
        std::vector<Burst> script;
        Box box;
        std::vector<std::string> boxes;
        std::string err;
    };
    Burst resized_and_clicked = resize(2000, 2000);
    for (auto const& step : click(5, 5))
        resized_and_clicked.push_back(step);
    Case const cases[] = {
        {"the size alone", {resize(2000, 2000)}, Box::Shown, {failed}, failed + "\n"},
        {"a box that cannot be shown",
         {resize(2000, 2000)},
         Box::Refused,
         {failed},
         failed + "\ntplot: the message could not be shown in a window\n"},
        {"a box too large to make",
         {resize(2000, 2000)},
         Box::OutOfMemory,
         {failed},
         failed + "\ntplot: the message could not be shown in a window\n"},
        // The click's box says why the window then cannot be shown: one box, two lines.
        {"with a click in the same burst",
         {resized_and_clicked},
         Box::Shown,
         {"tplot: Out of memory."},
         "tplot: Out of memory.\n" + failed + "\n"},
    };
    for (Case const& c : cases) {
        record = {};
        record.available_memory = 4u << 20;
        record.box = c.box;
        testing::internal::CaptureStderr();
        auto script = c.script;
        script.push_back(resize(300, 200));
        run(script);
        std::string const err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(record.messages, c.boxes) << c.what;
        EXPECT_EQ(err, c.err) << c.what;
        // The loop went on, and showed the next size.
        EXPECT_EQ(record.frame_width, 300) << c.what;
    }
}

TEST_F(Program, ABurstOfEventsIsShownOnceWithEveryPixelPainted) {
    // Mapping, then one burst of three size changes and an expose, then a click.
    run({{resize(500, 400)[0], resize(640, 480)[0], expose()[0], resize(600, 300)[0]}, click(5, 5)});
    EXPECT_EQ(record.frames, 3);
    ASSERT_EQ(record.frame_width, 600);
    ASSERT_EQ(record.frame_height, 300);
    // Each frame starts as poison: every pixel is either the plot's or the face.
    for (gfx::Pixel p : record.frame)
        ASSERT_NE(p, forms::NullBackend::poison);
}
