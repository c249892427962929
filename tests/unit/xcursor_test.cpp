// The cursor theme's files as the Wayland backend reads them: the image of an Xcursor file
// nearest a size, whatever the file says of its offsets, counts and sizes, and where a theme
// and those it inherits keep a cursor.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/xcursor_file.h"
#include "ui/wayland/xcursor.h"

namespace {

using forms::wayland::CursorImage;
using test_support::Bytes;

using test_support::CursorChunk;
using test_support::put32;
using test_support::xcursor;

// Byte offset of the table's entry `i`. An entry is three words, the type, the nominal size and
// the position of its chunk, so the cases that write at `entry(1) + 8` redirect the second image
// and leave the others as they were.
std::size_t entry(std::size_t i) {
    return test_support::xcursor_entry(i);
}
// Byte offset of the chunk of image `i`. From there the header's words are its own length at 0,
// type at 4, nominal size at 8, version at 12, width at 16, height at 20, hotspot at 24 and 28 and
// delay at 32. The pixels follow at 36, or further on where the header says it is longer.
std::uint32_t chunk_at(const Bytes& b, std::size_t i) {
    return test_support::xcursor_chunk(b, i);
}

// Takes the bytes by value, so a case changes its own copy. `one` and `four` stay whole for the
// cases after it.
Bytes with(Bytes b, const std::function<void(Bytes&)>& change) {
    change(b);
    return b;
}

// Runs the reader over bytes in memory. The callback stands for the file: it fills the whole span
// from an offset or refuses, and a short read does not exist.
std::optional<CursorImage> read(const Bytes& file, int size) {
    return forms::wayland::read_cursor(
        [&file](std::uint64_t offset, std::span<std::uint8_t> out) {
            // The offset is compared first, because `file.size() - offset` is unsigned and would
            // wrap for an offset past the end. With 64 bytes, offset 60 and 8 asked, 8 > 4
            // refuses. With offset 0xfffffff0 the first test refuses before anything is
            // subtracted.
            if (offset > file.size() || out.size() > file.size() - offset)
                return false;
            std::memcpy(out.data(), file.data() + offset, out.size());
            return true;
        },
        size);
}

// What was read, where anything was: the sides, the hotspot and the one colour of every pixel.
struct Seen {
    int width, height, hot_x, hot_y;
    // 0 stands for pixels that differ, or for none at all, so an expected colour has to be
    // something other than 0 to prove anything.
    std::uint32_t colour;
    friend bool operator==(const Seen&, const Seen&) = default;
};
// Folds an image into a `Seen`, so that a case can state its result in one line. No image stays
// `nullopt`, which compares unequal to every `Seen`.
std::optional<Seen> seen(const std::optional<CursorImage>& image) {
    if (!image)
        return std::nullopt;
    // EXPECT and not ASSERT: gtest's ASSERT returns without a value, which a function returning an
    // optional cannot do. The product is taken in `size_t`, so the sides are widened before they
    // are multiplied.
    EXPECT_EQ(image->pixels.size(), static_cast<std::size_t>(image->width) * static_cast<std::size_t>(image->height));
    // `front()` of an empty vector is undefined, hence the 0 for no pixels.
    std::uint32_t const first = image->pixels.empty() ? 0 : image->pixels.front();
    // One pixel of another colour is enough to give 0. Pixels read from the wrong offset, with
    // header words among them, show up here as a wrong colour.
    for (std::uint32_t p : image->pixels)
        if (p != first)
            return Seen{image->width, image->height, image->hotspot_x, image->hotspot_y, 0};
    return Seen{image->width, image->height, image->hotspot_x, image->hotspot_y, first};
}

// gtest finds this by the argument's namespace, so it has to stay beside `Seen`. Without it a
// failure would print the raw bytes of the struct.
void PrintTo(const Seen& s, std::ostream* out) {
    *out << s.width << "x" << s.height << " hot " << s.hot_x << "," << s.hot_y << " colour " << std::hex << s.colour;
}

}  // namespace

TEST(CursorFile, TheNearestImageThatHoldsIsReadAndAnythingOutsideTheFileOrTooLargeIsPassedOver) {
    // Each row is nominal size, width, height, hotspot x and y and colour, with the chunk's type
    // as an optional seventh. Every size has its own hotspot and colour, so the result tells which
    // of the four was picked.
    std::vector<CursorChunk> const sizes = {{24, 24, 24, 3, 4, 0xff000024},
                                            {32, 32, 32, 4, 5, 0xff000032},
                                            {48, 48, 48, 6, 7, 0xff000048},
                                            {64, 64, 64, 8, 9, 0xff000064}};
    Bytes const four = xcursor(sizes);
    Seen const s24{24, 24, 3, 4, 0xff000024};
    Seen const s32{32, 32, 4, 5, 0xff000032};
    Seen const s48{48, 48, 6, 7, 0xff000048};
    Seen const s64{64, 64, 8, 9, 0xff000064};
    // The four bytes of the colour all differ. A reader that took them in the other order would
    // give 0x10204080, where a grey would hide the mistake.
    Bytes const one = xcursor({{24, 24, 24, 1, 1, 0x80402010}});
    struct Case {
        const char* what;
        Bytes file;
        int size;
        // `nullopt` where no image in the file can be used.
        std::optional<Seen> expected;
    };
    // The choice goes by distance from the nominal size. 30 is 2 from 32 and 6 from 24, so 32
    // wins; 40 is 8 from both 32 and 48, and the tie goes to the larger. Where the second image of
    // `four` is broken and 32 is asked, 24 is 8 away and 48 is 16 away, so `s24` is the next best.
    // With 64 cut short, 48 follows.
    Case const cases[] = {
        {"one image, its bytes little-endian", one, 24, Seen{24, 24, 1, 1, 0x80402010}},
        {"one image, asked far from it", one, 192, Seen{24, 24, 1, 1, 0x80402010}},
        {"the size itself", four, 32, s32},
        {"nearest below", four, 30, s32},
        {"two as near: the larger", four, 40, s48},
        {"above all: the largest", four, 192, s64},
        {"below all: the smallest", four, 1, s24},
        {"the table in another order", xcursor({sizes[3], sizes[1], sizes[0], sizes[2]}), 40, s48},
        {"an animation: its first frame", xcursor({{24, 2, 2, 0, 0, 0xff0000aa}, {24, 2, 2, 0, 0, 0xff0000bb}}), 24,
         Seen{2, 2, 0, 0, 0xff0000aa}},
        {"a chunk of another type listed first is no image",
         xcursor({{24, 2, 2, 0, 0, 0xff0000aa, 0xfffe0001}, {32, 2, 2, 0, 0, 0xff0000bb}}), 24,
         Seen{2, 2, 0, 0, 0xff0000bb}},
        {"a hotspot on the far edge", xcursor({{24, 8, 6, 8, 6, 0xff0000cc}}), 24, Seen{8, 6, 8, 6, 0xff0000cc}},
        {"the largest side taken", xcursor({{24, 1024, 1, 0, 0, 0xff0000dd}}), 24, Seen{1024, 1, 0, 0, 0xff0000dd}},
        // A chunk header longer than this version's: the pixels after it.
        {"a longer chunk header",
         with(xcursor({{24, 1, 1, 0, 0, 0xff000011}}),
              [](Bytes& b) {
                  std::size_t const at = chunk_at(b, 0);
                  // 40 instead of the usual 36 makes the old pixel, 0xff000011, part of the
                  // header. A reader that assumed 36 would return that colour, not the 0xff000022
                  // expected.
                  put32(b, at, 40);
                  put32(b, at + 40, 0xff000022);
              }),
         24, Seen{1, 1, 0, 0, 0xff000022}},

        // Not a cursor file at all.
        {"empty", {}, 24, std::nullopt},
        {"another magic", with(one, [](Bytes& b) { b[0] = 'Y'; }), 24, std::nullopt},
        {"cut in the file header", Bytes(one.begin(), one.begin() + 12), 24, std::nullopt},
        {"no entry", with(one, [](Bytes& b) { put32(b, 12, 0); }), 24, std::nullopt},
        {"more entries than a table may have", with(one, [](Bytes& b) { put32(b, 12, 1025); }), 24, std::nullopt},
        {"four billion entries", with(one, [](Bytes& b) { put32(b, 12, 0xffffffff); }), 24, std::nullopt},
        {"the table past the end", with(one, [](Bytes& b) { put32(b, 4, 0xfffffff0); }), 24, std::nullopt},
        {"a file header shorter than its fields", with(one, [](Bytes& b) { put32(b, 4, 8); }), 24, std::nullopt},
        {"cut in the table", Bytes(one.begin(), one.begin() + 24), 24, std::nullopt},
        {"cut in the chunk header", Bytes(one.begin(), one.begin() + 28 + 20), 24, std::nullopt},
        {"cut in the pixels", Bytes(one.begin(), one.end() - 1), 24, std::nullopt},

        // A broken image passed over for the next nearest.
        {"the nearest cut short", with(four, [](Bytes& b) { b.resize(b.size() - 4); }), 64, s48},
        {"an entry pointing outside the file", with(four, [](Bytes& b) { put32(b, entry(1) + 8, 0xfffffff0); }), 32,
         s24},
        {"an entry pointing into the table, where no chunk is",
         with(four, [](Bytes& b) { put32(b, entry(1) + 8, 16); }), 32, s24},
        {"the chunk's size not the table's", with(four, [](Bytes& b) { put32(b, chunk_at(b, 1) + 8, 33); }), 32, s24},
        {"the chunk of another type than the table says",
         with(four, [](Bytes& b) { put32(b, chunk_at(b, 1) + 4, 0xfffe0001); }), 32, s24},
        {"a chunk header shorter than its fields", with(four, [](Bytes& b) { put32(b, chunk_at(b, 1), 20); }), 32, s24},
        {"a chunk header of four gigabytes", with(four, [](Bytes& b) { put32(b, chunk_at(b, 1), 0xffffffff); }), 32,
         s24},
        {"a side of 0", with(four, [](Bytes& b) { put32(b, chunk_at(b, 1) + 16, 0); }), 32, s24},
        {"a side above 1024", xcursor({{24, 1025, 1}, {32, 2, 2, 0, 0, 0xff0000ee}}), 24, Seen{2, 2, 0, 0, 0xff0000ee}},
        // 65536 squared times 4 is 2^34: wrapped to 32 bits it would be 0.
        {"sides whose product wraps",
         with(four,
              [](Bytes& b) {
                  // Both sides have to grow for the product to wrap: 65536 by the remaining 32,
                  // times 4, is only 2^23.
                  put32(b, chunk_at(b, 1) + 16, 65536);
                  put32(b, chunk_at(b, 1) + 20, 65536);
              }),
         32, s24},
        {"a hotspot past the width", with(four, [](Bytes& b) { put32(b, chunk_at(b, 1) + 24, 33); }), 32, s24},
        {"a hotspot past the height", with(four, [](Bytes& b) { put32(b, chunk_at(b, 1) + 28, 33); }), 32, s24},
        {"every image broken", with(one, [](Bytes& b) { put32(b, chunk_at(b, 0) + 16, 0); }), 24, std::nullopt},
    };
    // EXPECT lets the later cases run after one fails, and `what` names the one that did.
    for (Case const& c : cases)
        EXPECT_EQ(seen(read(c.file, c.size)), c.expected) << c.what;
}

namespace {

// A directory of its own for a test, removed after it.
class Tree {
public:
    Tree() {
        // The name has to end in six X's, which mkdtemp replaces within the string itself. That is
        // why it is a writable `std::string` and no literal.
        std::string pattern = (std::filesystem::temp_directory_path() / "tplot-xcursor-XXXXXX").string();
        // A throw here fails the test at once. The destructor does not run for an object whose
        // constructor threw, so nothing is removed.
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        // By now `pattern` holds the name that was really made.
        m_root = pattern;
    }
    ~Tree() { std::filesystem::remove_all(m_root); }
    // A copy would remove the same directory a second time, and the first of the two to go would
    // take it from under the other.
    Tree(const Tree&) = delete;
    Tree& operator=(const Tree&) = delete;

    // Writes `content` to the file at `relative`, making its directories; its path.
    [[nodiscard]] std::string file(const std::string& relative, std::string_view content = "") const {
        std::filesystem::path const p = m_root / relative;
        // Directories that are there already are no error, so several files can share one.
        std::filesystem::create_directories(p.parent_path());
        // The stream is a temporary, closed at the end of this statement, so the content is on
        // disk before the path is returned. With no content the file is empty, which is enough for
        // the tests that only ask where files are.
        std::ofstream(p, std::ios::binary) << content;
        return p.string();
    }
    // Makes the directory at `relative`; its path.
    [[nodiscard]] std::string dir(const std::string& relative) const {
        std::filesystem::create_directories(m_root / relative);
        return (m_root / relative).string();
    }
    // Only joins the name and makes nothing, which suits a file that must be missing and a pipe
    // the test makes itself.
    [[nodiscard]] std::string path(const std::string& relative) const { return (m_root / relative).string(); }

private:
    std::filesystem::path m_root;
};

// Built from iterators, so the zero bytes a cursor file is full of are kept. A C string would end
// at the first.
std::string text(const Bytes& b) {
    return {b.begin(), b.end()};
}

}  // namespace

TEST(CursorFile, OnlyARegularFileIsReadAndAPipeDoesNotBlock) {
    Tree t;
    std::string const file = t.file("left_ptr", text(xcursor({{24, 2, 2, 1, 1, 0xff123456}})));
    EXPECT_EQ(seen(forms::wayland::read_cursor_file(file, 24)), (Seen{2, 2, 1, 1, 0xff123456}));
    // A directory can be opened for reading like a file, so a successful open is not enough to
    // accept it.
    EXPECT_EQ(forms::wayland::read_cursor_file(t.dir("a_directory"), 24), std::nullopt);
    EXPECT_EQ(forms::wayland::read_cursor_file(t.path("missing"), 24), std::nullopt);
    // ASSERT, because without the pipe the next line would see a missing file, get `nullopt` and
    // pass for the wrong reason.
    ASSERT_EQ(::mkfifo(t.path("a_pipe").c_str(), 0600), 0);
    // Nothing has the pipe open for writing. A plain blocking open for reading would wait for a
    // writer, and the test would hang here instead of failing.
    EXPECT_EQ(forms::wayland::read_cursor_file(t.path("a_pipe"), 24), std::nullopt);
}

TEST(CursorTheme, InheritsIsItsFirstLinesListOfPlainNames) {
    struct Case {
        const char* what;
        std::string_view index;
        std::vector<std::string> expected;
    };
    // The view with an explicit 14 counts `Inherits=` as 9 and `a`, the control byte, `z`, the
    // comma and `b` as 5. In the last case 18 names are listed and `q` and `r` fall off the end.
    Case const cases[] = {
        {"commas", "Inherits=A,B", {"A", "B"}},
        {"semicolons, blanks and a carriage return", "Inherits = A ; B \r\n", {"A", "B"}},
        {"in its section, after others", "[Icon Theme]\nName=X\nComment=y\n  Inherits=Adwaita\n", {"Adwaita"}},
        {"the first line only", "Inherits=A\nInherits=B\n", {"A"}},
        {"a longer key is another", "InheritsNot=A\n", {}},
        {"no equals sign", "Inherits A\n", {}},
        {"paths and empty names dropped", "Inherits=../up,/abs,a/b,,.,..,ok", {"ok"}},
        {"a control character dropped", std::string_view("Inherits=a\x01z,b", 14), {"b"}},
        {"none", "[Icon Theme]\nName=X\n", {}},
        {"empty", "", {}},
        {"at most 16",
         "Inherits=a,b,c,d,e,f,g,h,i,j,k,l,m,n,o,p,q,r",
         {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p"}},
    };
    for (Case const& c : cases)
        EXPECT_EQ(forms::wayland::theme_inherits(c.index), c.expected) << c.what;
}

TEST(CursorTheme, ThePathIsXcursorPathsWhereSetElseTheUsualOnesUnderHome) {
    using V = std::vector<std::string>;
    struct Case {
        const char* what;
        // Null stands for a variable that is not set, as getenv reports it, and the same goes for
        // `home`.
        const char* xcursor_path;
        const char* home;
        V expected;
    };
    // `~/a:/b::~:` splits into `~/a`, `/b`, an empty part, `~` and another empty part. The two
    // empty ones go and `~` alone becomes `/h`. `~x/a` is left as it stands, since only `~` by
    // itself or before a slash means home.
    Case const cases[] = {
        {"unset", nullptr, "/h", V{"/h/.local/share/icons", "/h/.icons", "/usr/share/icons", "/usr/share/pixmaps"}},
        {"empty is unset", "", "/h", V{"/h/.local/share/icons", "/h/.icons", "/usr/share/icons", "/usr/share/pixmaps"}},
        {"no home", nullptr, nullptr, V{"/usr/share/icons", "/usr/share/pixmaps"}},
        {"its own, ~ for home, empty parts skipped", "~/a:/b::~:", "/h", V{"/h/a", "/b", "/h"}},
        {"another user's ~ is a name", "~x/a", "/h", V{"~x/a"}},
        {"~ with no home left out", "~/a:/b", nullptr, V{"/b"}},
    };
    for (Case const& c : cases)
        EXPECT_EQ(forms::wayland::cursor_path(c.xcursor_path, c.home), c.expected) << c.what;
    // Bounded, however long the variable.
    std::string many;
    for (int i = 0; i < 1000; ++i)
        many += "/d:";
    many += std::string(5000, 'x');
    // The thousand `/d` are all the same, so 64 also shows that repeated directories count one by
    // one and are not merged.
    EXPECT_EQ(forms::wayland::cursor_path(many.c_str(), "/h").size(), 64U);
    // A part of 5001 characters is dropped. The result is empty and not the usual directories:
    // those come only where the variable is unset or empty.
    EXPECT_EQ(forms::wayland::cursor_path(("/" + std::string(5000, 'x')).c_str(), "/h"), V{});
}

TEST(CursorTheme, TheFilesComeFromTheThemeByDirectoryThenThoseItInheritsOnceEachThenDefault) {
    Tree t;
    std::vector<std::string> const path = {t.dir("one"), t.dir("two")};
    // `default` is the name of a cursor here and of a theme further down. The two are looked up in
    // different places.
    std::string_view const names[] = {"left_ptr", "default"};
    // The user's theme in both directories: its index in the second; a loop back to it.
    std::string const mine_left = t.file("one/mine/cursors/left_ptr");
    std::string const mine_default = t.file("two/mine/cursors/default");
    std::string const mine_left_two = t.file("two/mine/cursors/left_ptr");
    (void)t.file("two/mine/index.theme", "[Icon Theme]\nInherits=parent,mine\n");
    std::string const parent = t.file("one/parent/cursors/default");
    (void)t.file("one/parent/index.theme", "Inherits=mine\n");
    // What the names do not ask for, and a directory where a file should be.
    (void)t.file("one/mine/cursors/watch");
    (void)t.dir("one/parent/cursors/left_ptr");
    std::string const fallback = t.file("two/default/cursors/left_ptr");

    // `mine` gives `left_ptr` from `one`, then `left_ptr` and `default` from `two`. Its index,
    // found only in `two`, leads to `parent`, where `left_ptr` is a directory and is passed over,
    // so only `default` counts. `parent` names `mine` again, which has been visited, and the theme
    // `default` closes the list.
    EXPECT_EQ(forms::wayland::cursor_files(path, "mine", names),
              (std::vector<std::string>{mine_left, mine_left_two, mine_default, parent, fallback}));
    // No theme asked, or one that is no directory's name: "default" alone.
    EXPECT_EQ(forms::wayland::cursor_files(path, nullptr, names), std::vector<std::string>{fallback});
    // From `one` this path would lead to the real directory of `mine`, whose files exist. Only
    // refusing the name gives the fallback alone.
    EXPECT_EQ(forms::wayland::cursor_files(path, "../one/mine", names), std::vector<std::string>{fallback});
    // A theme that is not there, and inherits nothing.
    EXPECT_EQ(forms::wayland::cursor_files(path, "absent", names), std::vector<std::string>{fallback});
}

TEST(CursorTheme, AChainOfInheritanceIsFollowedEightDeep) {
    Tree t;
    std::vector<std::string> const path = {t.dir("icons")};
    std::string_view const names[] = {"left_ptr"};
    std::vector<std::string> expected;
    // Twelve themes are made, more than are followed, so the list ends at the limit and not for
    // want of files.
    for (int i = 0; i < 12; ++i) {
        std::string const theme = "icons/t" + std::to_string(i);
        (void)t.file(theme + "/index.theme", "Inherits=t" + std::to_string(i + 1) + "\n");
        std::string const f = t.file(theme + "/cursors/left_ptr");
        // `t0` is the theme asked and `t1` to `t8` are the eight inherited, nine files in all.
        // `t9` exists and is inherited by `t8`, yet must not appear.
        if (i <= 8)
            expected.push_back(f);
    }
    EXPECT_EQ(forms::wayland::cursor_files(path, "t0", names), expected);
}
