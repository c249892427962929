// The command line: which arguments ask for help or the version, what is printed, and a
// failed write reported rather than lost.
#include "app/command_line.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

namespace {

struct Case {
    std::vector<const char*> args;
    app::Request posix;    // as Linux reads them
    app::Request windows;  // as Windows reads them, where "/?" asks for help too
};

TEST(CommandLine, OnlyHelpAndVersionAreReadTheFirstDecidesAndDoubleDashEndsOptions) {
    using app::Request;
    const std::vector<Case> cases = {
        {{}, Request::run, Request::run},
        {{"--help"}, Request::help, Request::help},
        {{"-h"}, Request::help, Request::help},
        {{"--version"}, Request::version, Request::version},
        {{"/home/me/plot.txt"}, Request::run, Request::run},
        {{"file.txt", "--version"}, Request::version, Request::version},
        {{"--version", "--help"}, Request::version, Request::version},
        {{"-h", "--version"}, Request::help, Request::help},
        {{"--", "--help"}, Request::run, Request::run},
        {{"--unknown", "-x", "-", ""}, Request::run, Request::run},
        {{"--help=yes", "-help", "--Help", "-hv", "--vers", "-V"}, Request::run, Request::run},
        // On Linux "/?" is a file name like any other.
        {{"/?"}, Request::run, Request::help},
        {{"/?", "--version"}, Request::version, Request::help},
        {{"--version", "/?"}, Request::version, Request::version},
        {{"--", "/?"}, Request::run, Request::run},
        {{"/h", "-?", "/help", "/?x", "/ ?"}, Request::run, Request::run},
    };
    for (const auto& c : cases) {
        std::string shown;
        for (const char* a : c.args) {
            shown += std::string(" '") + a + "'";
        }
        EXPECT_EQ(app::read_command_line(c.args, app::Conventions::posix), c.posix) << "on Linux, arguments:" << shown;
        EXPECT_EQ(app::read_command_line(c.args, app::Conventions::windows), c.windows)
            << "on Windows, arguments:" << shown;
    }
}

TEST(CommandLine, TheHelpNamesTheManualPageOnLinuxAndTheDownloadsReadmeOnWindows) {
    const std::string posix = app::usage_text(app::Conventions::posix);
    const std::string windows = app::usage_text(app::Conventions::windows);
    for (const auto& [text, names, never] :
         {std::tuple{posix, "tplot(1)", "README.txt"}, std::tuple{windows, "README.txt", "tplot(1)"}}) {
        EXPECT_NE(text.find(names), std::string::npos) << text;
        EXPECT_EQ(text.find(never), std::string::npos) << text;
        EXPECT_EQ(text.rfind("Usage: tplot [--help | --version]\n", 0), 0U) << text;
        EXPECT_NE(text.find("--version"), std::string::npos) << text;
    }
    EXPECT_NE(windows.find("/?"), std::string::npos) << windows;
    EXPECT_EQ(posix.find("/?"), std::string::npos) << posix;
}

TEST(CommandLine, VersionTextNamesTheCommitOnlyWhenKnown) {
    EXPECT_EQ(app::version_text("1.0.0", ""), "tplot 1.0.0\n");
    EXPECT_EQ(app::version_text("1.2.3", "0123456789ab-dirty"), "tplot 1.2.3 (commit 0123456789ab-dirty)\n");
}

// What a stream received, read back from the start.
std::string contents(std::FILE* f) {
    if (std::fseek(f, 0, SEEK_SET) != 0)
        return "(the stream cannot be read back)";
    std::string text;
    for (int c = std::fgetc(f); c != EOF; c = std::fgetc(f)) {
        text += static_cast<char>(c);
    }
    return text;
}

struct Answer {
    std::optional<int> status;
    std::string out;
    std::string err;
};

Answer answer(std::vector<const char*> argv) {
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    Answer a;
    a.status = app::answer_command_line(static_cast<int>(argv.size()), argv.data(), out, err);
    a.out = contents(out);
    a.err = contents(err);
    std::fclose(out);
    std::fclose(err);
    return a;
}

TEST(CommandLine, HelpAndVersionAreAnsweredOnOutputWithZeroAndTheProgramNameIsNoArgument) {
    const Answer help = answer({"tplot", "-h"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out, app::usage_text());
    EXPECT_NE(help.out.find("--version"), std::string::npos) << help.out;
    EXPECT_EQ(help.err, "");

    const Answer version = answer({"tplot", "--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("tplot ", 0), 0U) << version.out;
    EXPECT_EQ(version.out.find('\n'), version.out.size() - 1) << version.out;
    EXPECT_EQ(version.err, "");

    // A program started as "--help" by name is still started.
    for (const auto& argv : {std::vector<const char*>{"--help"}, {"tplot", "file"}, {}}) {
        const Answer run = answer(argv);
        EXPECT_EQ(run.status, std::nullopt);
        EXPECT_EQ(run.out + run.err, "");
    }
}

TEST(CommandLine, AnOutputThatCannotBeWrittenEndsWithOneLineAndOne) {
    // A full disk shows only when the buffer goes out; a stream open for reading refuses the
    // first write. Only the first has a fixed reason, and only where a device is always full.
    struct Output {
        const char* what;
        std::FILE* stream;
        std::string reason;  // "" for any
    };
    const char* const name = "command_line_test.read_only";
    std::FILE* made = std::fopen(name, "w");
    ASSERT_NE(made, nullptr);
    std::fclose(made);
    std::vector<Output> outputs = {{"a stream open for reading", std::fopen(name, "r"), ""}};
    ASSERT_NE(outputs[0].stream, nullptr);
#ifndef _WIN32
    // stdout closed by the shell (`>&-`): the stream is there, its descriptor is not. A high
    // number, so that no stream opened after it takes the number back.
    constexpr int unused = 900;
    if (std::FILE* closed = ::fdopen(::dup2(STDERR_FILENO, unused), "w")) {
        ::close(unused);
        outputs.push_back({"a closed descriptor", closed, "Bad file descriptor"});
    }
#endif
    if (std::FILE* full = std::fopen("/dev/full", "w")) {
        outputs.push_back({"a full disk", full, "No space left on device"});
    }
    const std::vector<const char*> argv = {"tplot", "--help"};
    const std::string start = "tplot: writing the help failed: ";
    for (const auto& [what, stream, reason] : outputs) {
        std::FILE* err = std::tmpfile();
        EXPECT_EQ(app::answer_command_line(2, argv.data(), stream, err), 1) << what;
        const std::string said = contents(err);
        EXPECT_EQ(said.rfind(start, 0), 0U) << what << ": " << said;
        EXPECT_GT(said.size(), start.size() + 1) << what << ": no reason given";
        EXPECT_EQ(said.find('\n'), said.size() - 1) << what << ": " << said;
        if (!reason.empty()) {
            EXPECT_EQ(said, start + reason + "\n") << what;
        }
        std::fclose(stream);
        std::fclose(err);
    }
    std::remove(name);
}

}  // namespace
