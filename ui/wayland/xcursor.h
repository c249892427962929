// The user's cursor theme on disk, read as outside input: where a theme keeps a cursor (the
// search path, the theme and those it inherits) and one image of an Xcursor file. Names no
// window system.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace forms::wayland {

// The largest side of an image taken, and the most entries a file's table may list: a theme's
// arrow is at most a few hundred pixels wide, in a handful of sizes.
inline constexpr int max_cursor_side = 1024;
inline constexpr std::uint32_t max_cursor_entries = 1024;

// One image of a cursor: premultiplied ARGB pixels, row after row (wl_shm's ARGB8888).
struct CursorImage {
    int width = 0;  // 1 to max_cursor_side, as the height
    int height = 0;
    int hotspot_x = 0;                  // 0 to width
    int hotspot_y = 0;                  // 0 to height
    std::vector<std::uint32_t> pixels;  // width x height
};

// Reads out.size() bytes of a file at `offset` into `out`: all of them, or false.
using ReadAt = std::function<bool(std::uint64_t offset, std::span<std::uint8_t> out)>;

// The first image of an Xcursor file whose nominal size is nearest `size`, the larger of two
// as near (the sharper when shown at a buffer scale). An image that does not hold (a header or
// pixels outside the file, a side of 0 or above max_cursor_side, a hotspot outside it) is
// passed over for the next nearest. Nothing when the file is not one or no image holds.
[[nodiscard]] std::optional<CursorImage> read_cursor(const ReadAt& read, int size);
// The same of the regular file at `path`; anything else (a directory, a pipe) is no cursor.
[[nodiscard]] std::optional<CursorImage> read_cursor_file(const std::string& path, int size);

// The themes an index.theme names on its first "Inherits" line, separated by commas or
// semicolons; at most 16, and only names that are a directory's own (no '/', not "." or "..").
[[nodiscard]] std::vector<std::string> theme_inherits(std::string_view index_theme);

// The directories themes are looked for in: XCURSOR_PATH's, separated by colons, a leading
// "~" meaning `home`, where it is set and not empty; else ~/.local/share/icons, ~/.icons,
// /usr/share/icons and /usr/share/pixmaps. Those under a home not set are left out.
[[nodiscard]] std::vector<std::string> cursor_path(const char* xcursor_path, const char* home);

// The files that may hold a cursor of one of `names`, best first: those of `theme` (the
// user's XCURSOR_THEME; "default" where it is null or no directory's name), a directory of
// `path` after another and within one each name in turn, then those of the themes it
// inherits, depth first, to a depth of 8 and each theme once; then "default"'s, as X clients
// fall back to it.
[[nodiscard]] std::vector<std::string> cursor_files(const std::vector<std::string>& path, const char* theme,
                                                    std::span<const std::string_view> names);

}  // namespace forms::wayland
