// The command line as any launcher may pass it: arguments split at NUL bytes. Whatever they
// are, the program either runs or answers --help or --version, and says so on the stream.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> words(1, "tplot");
    words.emplace_back();
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            words.emplace_back();
        else
            words.back() += static_cast<char>(data[i]);
    }
    std::vector<const char*> argv;
    argv.reserve(words.size());
    for (auto const& w : words)
        argv.push_back(w.c_str());
    std::span<const char* const> const args(argv.data() + 1, argv.size() - 1);
    for (auto const conventions : {app::Conventions::posix, app::Conventions::windows})
        (void)app::read_command_line(args, conventions);
    static std::FILE* const sink = std::fopen("/dev/null", "w");
    std::optional<int> const answer = app::answer_command_line(static_cast<int>(argv.size()), argv.data(), sink, sink);
    if (answer && *answer != 0)
        std::abort();  // /dev/null takes every write
    return 0;
}
