// The modal dialog's policy, as every backend that opens our box follows it: what the main
// window's Host and the dialog's receive while the dialog shows, and what waits for run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/forms/modal.h"

namespace {

using forms::Event;
using forms::Role;
using forms::Routed;

// What an event was, in a word, so that a sequence compares and prints as one string.
std::string word(const Event& e) {
    return std::visit(forms::overloaded{
                          [](const forms::Resized& r) { return "size " + std::to_string(r.width); },
                          [](const forms::MouseDown&) { return std::string("down"); },
                          [](const forms::MouseUp&) { return std::string("up"); },
                          [](const forms::Close&) { return std::string("close"); },
                          [](const forms::KeyDown&) { return std::string("key"); },
                          [](const forms::Rescaled& r) { return "scale " + std::to_string(r.scale.value()); },
                      },
                      e);
}

std::string words(const std::vector<Event>& events) {
    std::string s;
    for (Event const& e : events)
        s += (s.empty() ? "" : ", ") + word(e);
    return s;
}

// Records what it is handed; ends its loop on a close, as both the application and the box do.
class Recorder final : public forms::Host {
public:
    bool handle(const Event& e) override {
        got.push_back(e);
        return !std::holds_alternative<forms::Close>(e);
    }
    bool take_paint() override { return false; }
    [[nodiscard]] forms::Scene scene() const override { return {}; }
    void presented(const forms::Outcome& /*outcome*/) override {}
    std::vector<Event> got;
};

}  // namespace

TEST(Router, WithoutADialogTheMainWindowsEventsAllReachItsHostInOrder) {
    Recorder main;
    forms::Router router(&main);
    std::vector<Routed> const in = {{Role::Main, forms::MouseDown{1, 2}},
                                    {Role::Main, forms::Resized{300, 200}},
                                    {Role::Main, forms::MouseUp{1, 2}},
                                    {Role::Main, forms::KeyDown{}},
                                    // A dialog's late event, after it is gone, reaches nobody.
                                    {Role::Dialog, forms::MouseUp{}}};
    for (Routed const& r : in)
        EXPECT_TRUE(router.handle(r.from, r.event));
    EXPECT_EQ(words(main.got), "down, size 300, up, key");
    // The close ends run's loop.
    EXPECT_FALSE(router.handle(Role::Main, forms::Close{}));
    EXPECT_EQ(words(router.take_held()), "");
}

TEST(Router, WhileADialogShowsTheMainWindowGetsItsSizesAtOnceLosesItsInputAndItsCloseWaits) {
    Recorder main;
    Recorder dialog;
    forms::Router router(&main, &dialog);
    std::vector<Routed> const in = {{Role::Main, forms::MouseDown{5, 5}},
                                    {Role::Dialog, forms::MouseDown{7, 7}},
                                    {Role::Main, forms::Resized{400, 300}},
                                    {Role::Main, forms::Rescaled{{2, 1}}},
                                    {Role::Main, forms::Close{}},
                                    {Role::Main, forms::MouseUp{5, 5}},
                                    {Role::Main, forms::KeyDown{forms::Key::Return}},
                                    {Role::Dialog, forms::KeyDown{forms::Key::Other}},
                                    {Role::Main, forms::Resized{500, 300}},
                                    {Role::Dialog, forms::MouseUp{7, 7}}};
    // The main window's close does not end the dialog's loop: only the dialog's Host does.
    for (Routed const& r : in)
        EXPECT_TRUE(router.handle(r.from, r.event));
    EXPECT_EQ(words(main.got), "size 400, scale 2.000000, size 500");
    EXPECT_EQ(words(dialog.got), "down, key, up");
    EXPECT_FALSE(router.handle(Role::Dialog, forms::Close{}));
    // What waits for run: the close alone, once; the dropped input is never replayed.
    EXPECT_EQ(words(router.take_held()), "close");
    EXPECT_EQ(words(router.take_held()), "");
}

TEST(Router, ADialogOpenedOutsideRunDropsTheMainWindowsSizesAndStillHoldsItsClose) {
    Recorder dialog;
    forms::Router router(nullptr, &dialog);
    EXPECT_TRUE(router.handle(Role::Main, forms::Resized{400, 300}));
    EXPECT_TRUE(router.handle(Role::Main, forms::Close{}));
    EXPECT_TRUE(router.handle(Role::Dialog, forms::MouseDown{}));
    EXPECT_EQ(words(dialog.got), "down");
    EXPECT_EQ(words(router.take_held()), "close");
}
