// The Wayland backend's dialog program, and the argument vector it is started with.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "ui/wayland/message_box.h"

// Checks the choice of program and its exact arguments against a fake lookup built from a map,
// which answers an empty string for a name it lacks, so no installed program matters.
TEST(DialogCommand, ZenityElseKdialogElseNoneWithTitleAndTextAsTheyAre) {
    std::string const text = "--help <b>&amp; 50%";  // an option's look, markup, a format
    auto with = [](const std::map<std::string, std::string>& found) {
        return [found](const std::string& name) {
            auto const f = found.find(name);
            return f == found.end() ? std::string() : f->second;
        };
    };
    using V = std::vector<std::string>;
    // Both are found and zenity wins; the text shares one element with its option, so its leading
    // dashes stay part of the value.
    EXPECT_EQ(forms::wayland::dialog_command("tplot", text, with({{"zenity", "/z/zenity"}, {"kdialog", "/k/kdialog"}})),
              (V{"/z/zenity", "--error", "--no-markup", "--title=tplot", "--text=" + text}));
    EXPECT_EQ(forms::wayland::dialog_command("tplot", text, with({{"kdialog", "/k/kdialog"}})),
              (V{"/k/kdialog", "--title", "tplot", "--error", text}));
    // Neither name is found, so the vector is empty, without even a program path.
    EXPECT_EQ(forms::wayland::dialog_command("tplot", text, with({})), V{});
}
