// Prints a hash of the picture the program shows after each of a few hundred sizes and size
// sequences, on the scripted backend: one line "<steps> <hash>" each. make test-arch runs it on
// every architecture and compares the lists with amd64's (tests/arch/compare_pictures.sh).
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"

namespace {

using Steps = std::vector<e2e::Step>;

// FNV-1a over the size and the pixels' values, not their bytes: the same on every byte order.
std::uint64_t hash(const e2e::Image& img) {
    std::uint64_t h = 14695981039346656037u;
    auto const mix = [&h](std::uint32_t v) {
        for (int k = 0; k < 4; ++k) {
            h ^= (v >> (8 * k)) & 0xFFu;
            h *= 1099511628211u;
        }
    };
    mix(static_cast<std::uint32_t>(img.width));
    mix(static_cast<std::uint32_t>(img.height));
    for (e2e::Rgb const p : img.pixels)
        mix(p);
    return h;
}

std::string name(const Steps& steps) {
    std::string out;
    for (auto const& s : steps) {
        if (!out.empty())
            out += ',';
        out += s == e2e::click_step ? "c" : std::to_string(s.first) + "x" + std::to_string(s.second);
    }
    return out;
}

// The same cases on every architecture: a fixed generator (the C++ library's engines are, its
// distributions are not), reduced by hand.
class Sizes {
public:
    e2e::Step next(int max_width, int max_height) {
        return {1 + static_cast<int>(draw() % static_cast<std::uint32_t>(max_width)),
                1 + static_cast<int>(draw() % static_cast<std::uint32_t>(max_height))};
    }
    std::uint32_t draw() {
        m_state = m_state * 6364136223846793005u + 1442695040888963407u;
        return static_cast<std::uint32_t>(m_state >> 33);
    }

private:
    std::uint64_t m_state = 16;
};

std::vector<Steps> cases() {
    using e2e::click_step;
    std::vector<Steps> all;
    // The designed size, the degenerate ones, the usual screens and the largest tried.
    for (e2e::Step const& s : {e2e::Step{862, 720},
                               {1, 1},
                               {1, 720},
                               {862, 1},
                               {2, 2},
                               {3, 3},
                               {4, 500},
                               {1300, 1},
                               {900, 3},
                               {500, 400},
                               {1200, 900},
                               {1920, 1080},
                               {2560, 1440},
                               {3840, 2160},
                               {8192, 4320}})
        all.push_back({s, click_step});
    all.push_back({{0, 0}, {1, 1}});  // an empty image gets no click; then 1 x 1, still not clicked
    Sizes sizes;
    for (int i = 0; i < 300; ++i)
        all.push_back({sizes.next(4000, 2200), click_step});
    // After the first click the bitmap keeps its size: enlarged, shrunk, restored, narrowed.
    all.push_back({click_step, {1100, 900}, click_step});
    all.push_back({click_step, {1100, 900}, click_step, {400, 300}, click_step, {862, 720}});
    all.push_back({click_step, {262, 720}, click_step});
    all.push_back({click_step, {862, 700}, click_step});
    all.push_back({{300, 200}, click_step, {2000, 1500}, click_step, click_step});
    for (int i = 0; i < 40; ++i) {
        Steps s;
        int const n = 2 + static_cast<int>(sizes.draw() % 5);
        for (int k = 0; k < n; ++k)
            s.push_back(sizes.draw() % 2 == 0 ? click_step : sizes.next(2500, 1600));
        s.push_back(click_step);
        all.push_back(s);
    }
    return all;
}

}  // namespace

int main() {
    for (Steps const& s : cases())
        std::printf("%s %016llx\n", name(s).c_str(), static_cast<unsigned long long>(hash(e2e::predicted(s))));
    return 0;
}
