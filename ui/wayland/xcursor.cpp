// Xcursor files and theme directories, every offset, count and size checked before use.
#include "ui/wayland/xcursor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>

namespace forms::wayland {

namespace {

// An Xcursor file: a 16-byte header ("Xcur", its length, a version, the table's entry count),
// the table (each entry a chunk's type, subtype and position in the file) and the chunks. An
// image chunk's header is 36 bytes (length, type, nominal size, version, width, height, the
// hotspot, a delay), its pixels after it; every number a little-endian 32-bit one.
constexpr std::uint32_t file_magic = 0x72756358;  // "Xcur"
constexpr std::uint32_t image_type = 0xfffd0002;
constexpr std::uint32_t file_header_bytes = 16;
constexpr std::uint32_t entry_bytes = 12;
constexpr std::uint32_t image_header_bytes = 36;
// A chunk's header may grow in a later version; beyond this it is no image's.
constexpr std::uint32_t max_image_header_bytes = 1024;

std::uint32_t le32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8U |
           static_cast<std::uint32_t>(p[2]) << 16U | static_cast<std::uint32_t>(p[3]) << 24U;
}

// An image's entry in the table: its nominal size, where its chunk is, its place in the table.
struct Entry {
    std::uint32_t size;
    std::uint32_t position;
    std::size_t order;
};

// The image of `e`'s chunk, where its header and pixels hold.
std::optional<CursorImage> image_at(const ReadAt& read, const Entry& e) {
    std::array<std::uint8_t, image_header_bytes> h{};
    if (!read(e.position, h))
        return std::nullopt;
    std::uint32_t const header = le32(h.data());
    std::uint32_t const width = le32(&h[16]);
    std::uint32_t const height = le32(&h[20]);
    std::uint32_t const hot_x = le32(&h[24]);
    std::uint32_t const hot_y = le32(&h[28]);
    auto const side = static_cast<std::uint32_t>(max_cursor_side);
    if (header < image_header_bytes || header > max_image_header_bytes || le32(&h[4]) != image_type ||
        le32(&h[8]) != e.size || width == 0 || height == 0 || width > side || height > side || hot_x > width ||
        hot_y > height)
        return std::nullopt;
    CursorImage image;
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.hotspot_x = static_cast<int>(hot_x);
    image.hotspot_y = static_cast<int>(hot_y);
    // At most 1024 x 1024 x 4 bytes: 4 MiB, made only once the file is seen to hold them (a
    // table of a thousand entries claiming them of a short file would make it a thousand times).
    std::size_t const count = std::size_t{width} * height;
    std::uint64_t const start = std::uint64_t{e.position} + header;
    std::array<std::uint8_t, 1> last{};
    if (!read(start + count * 4 - 1, last))
        return std::nullopt;
    std::vector<std::uint8_t> bytes(count * 4);
    if (!read(start, bytes))
        return std::nullopt;
    image.pixels.resize(count);
    for (std::size_t i = 0; i < count; ++i)
        image.pixels[i] = le32(&bytes[i * 4]);
    return image;
}

// A directory's name: not empty, not "." or "..", no '/' or control character, short.
bool plain_name(std::string_view name) {
    return !name.empty() && name.size() <= 255 && name != "." && name != ".." &&
           std::none_of(name.begin(), name.end(),
                        [](char c) { return c == '/' || static_cast<unsigned char>(c) < 32; });
}

bool regular_file(const std::string& path) {
    struct stat s {};
    return ::stat(path.c_str(), &s) == 0 && S_ISREG(s.st_mode);
}

// The regular file at `path` opened for reading, and its length; -1 where it is none (a
// directory, a pipe). Not blocking: a pipe in a theme's directory is no reason to wait.
int open_regular(const std::string& path, std::uint64_t& length) {
    int const fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return -1;
    struct stat s {};
    if (::fstat(fd, &s) != 0 || !S_ISREG(s.st_mode)) {
        ::close(fd);
        return -1;
    }
    length = static_cast<std::uint64_t>(s.st_size);
    return fd;
}

// The start of the regular file at `path`, at most `limit` bytes; empty where there is none.
std::string read_text(const std::string& path, std::size_t limit) {
    std::uint64_t length = 0;
    int const fd = open_regular(path, length);
    if (fd < 0)
        return {};
    std::string text(limit, '\0');
    ssize_t const n = ::read(fd, text.data(), limit);
    text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    ::close(fd);
    return text;
}

std::string_view trimmed(std::string_view s) {
    auto const blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

// The search through themes, each once, to a bounded depth: a theme inheriting itself, or a
// chain a hundred deep, ends.
struct Search {
    const std::vector<std::string>& path;
    std::span<const std::string_view> names;
    std::vector<std::string> seen;
    std::vector<std::string> files;

    static constexpr int max_depth = 8;
    static constexpr std::size_t max_themes = 32;

    void scan(const std::string& theme, int depth) {
        if (depth > max_depth || seen.size() >= max_themes || std::find(seen.begin(), seen.end(), theme) != seen.end())
            return;
        seen.push_back(theme);
        std::vector<std::string> inherits;
        for (const std::string& dir : path) {
            std::string base = dir;
            base += '/';
            base += theme;
            for (std::string_view const name : names) {
                std::string file = base + "/cursors/";
                file += name;
                if (regular_file(file))
                    files.push_back(std::move(file));
            }
            // The first index.theme that names any, as X clients read it.
            if (inherits.empty())
                inherits = theme_inherits(read_text(base + "/index.theme", std::size_t{64} * 1024));
        }
        for (const std::string& parent : inherits)
            scan(parent, depth + 1);
    }
};

}  // namespace

std::optional<CursorImage> read_cursor(const ReadAt& read, int size) {
    std::array<std::uint8_t, file_header_bytes> h{};
    if (!read(0, h) || le32(h.data()) != file_magic)
        return std::nullopt;
    std::uint32_t const header = le32(&h[4]);
    std::uint32_t const count = le32(&h[12]);
    if (header < file_header_bytes || count == 0 || count > max_cursor_entries)
        return std::nullopt;
    std::vector<std::uint8_t> table(std::size_t{count} * entry_bytes);
    if (!read(header, table))
        return std::nullopt;
    std::vector<Entry> images;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* const entry = &table[i * entry_bytes];
        if (le32(entry) == image_type)
            images.push_back({le32(entry + 4), le32(entry + 8), i});
    }
    // Nearest first, the larger of two as near, then in the table's order (an animation's first).
    auto const off = [size](const Entry& e) { return std::llabs(static_cast<long long>(e.size) - size); };
    std::sort(images.begin(), images.end(), [&](const Entry& a, const Entry& b) {
        if (off(a) != off(b))
            return off(a) < off(b);
        if (a.size != b.size)
            return a.size > b.size;
        return a.order < b.order;
    });
    for (const Entry& e : images)
        if (auto image = image_at(read, e))
            return image;
    return std::nullopt;
}

std::optional<CursorImage> read_cursor_file(const std::string& path, int size) {
    std::uint64_t length = 0;
    int const fd = open_regular(path, length);
    if (fd < 0)
        return std::nullopt;
    std::optional<CursorImage> image = read_cursor(
        [fd, length](std::uint64_t offset, std::span<std::uint8_t> out) {
            if (offset > length || out.size() > length - offset)
                return false;
            std::size_t done = 0;
            while (done < out.size()) {
                ssize_t const n = ::pread(fd, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0)
                    return false;
                done += static_cast<std::size_t>(n);
            }
            return true;
        },
        size);
    ::close(fd);
    return image;
}

std::vector<std::string> theme_inherits(std::string_view index_theme) {
    std::vector<std::string> themes;
    while (!index_theme.empty()) {
        std::size_t const end = std::min(index_theme.find('\n'), index_theme.size());
        std::string_view line = trimmed(index_theme.substr(0, end));
        index_theme.remove_prefix(std::min(end + 1, index_theme.size()));
        constexpr std::string_view key = "Inherits";
        if (!line.starts_with(key))
            continue;
        line = trimmed(line.substr(key.size()));
        if (!line.starts_with('='))
            continue;
        line.remove_prefix(1);
        while (!line.empty() && themes.size() < 16) {
            std::size_t const cut = std::min(line.find_first_of(",;"), line.size());
            std::string_view const name = trimmed(line.substr(0, cut));
            if (plain_name(name))
                themes.emplace_back(name);
            line.remove_prefix(std::min(cut + 1, line.size()));
        }
        break;
    }
    return themes;
}

std::vector<std::string> cursor_path(const char* xcursor_path, const char* home) {
    std::string_view list = xcursor_path != nullptr && *xcursor_path != '\0'
                                ? std::string_view(xcursor_path)
                                : "~/.local/share/icons:~/.icons:/usr/share/icons:/usr/share/pixmaps";
    std::string_view const own = home != nullptr ? home : "";
    std::vector<std::string> dirs;
    // A path's directory each, at most PATH_MAX long: beyond, the system takes none.
    constexpr std::size_t max_dirs = 64;
    constexpr std::size_t max_length = 4096;
    while (!list.empty() && dirs.size() < max_dirs) {
        std::size_t const cut = std::min(list.find(':'), list.size());
        std::string_view const dir = list.substr(0, cut);
        list.remove_prefix(std::min(cut + 1, list.size()));
        std::string full;
        if (dir == "~" || dir.starts_with("~/")) {
            if (own.empty())
                continue;
            full = std::string(own) + std::string(dir.substr(1));
        } else {
            full = std::string(dir);
        }
        if (!full.empty() && full.size() <= max_length)
            dirs.push_back(std::move(full));
    }
    return dirs;
}

std::vector<std::string> cursor_files(const std::vector<std::string>& path, const char* theme,
                                      std::span<const std::string_view> names) {
    Search search{path, names, {}, {}};
    std::string_view const asked = theme != nullptr ? theme : "";
    search.scan(plain_name(asked) ? std::string(asked) : "default", 0);
    search.scan("default", 0);
    return std::move(search.files);
}

}  // namespace forms::wayland
