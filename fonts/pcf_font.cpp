// Build-time tool: turns fixed-cell PCF fonts (the X server's compiled bitmap format) into a
// C++ source of gfx::BitmapFont data, keeping only the characters the program can show.
// Usage: pcf_font OUTPUT.cpp NAME=FONT.pcf...
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

// What is kept: Latin text and its punctuation, and U+FFFD for everything else.
constexpr std::pair<char32_t, char32_t> kept_ranges[] = {
    {0x0020, 0x007E},  // ASCII
    {0x00A0, 0x017F},  // Latin-1 Supplement, Latin Extended-A
    {0x2010, 0x2027},  // dashes, quotation marks, bullet, ellipsis
    {0x2030, 0x203A},  // per mille, primes, angle quotation marks
    {0x20AC, 0x20AC},  // euro sign
    {0x2122, 0x2122},  // trade mark sign
    {0xFFFD, 0xFFFD},  // the replacement character
};

bool kept(char32_t c) {
    return std::any_of(std::begin(kept_ranges), std::end(kept_ranges),
                       [&](auto r) { return c >= r.first && c <= r.second; });
}

[[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error(what);
}

// The PCF table types this tool reads.
constexpr std::uint32_t properties = 1 << 0;
constexpr std::uint32_t accelerators = 1 << 1;
constexpr std::uint32_t metrics = 1 << 2;
constexpr std::uint32_t bitmaps = 1 << 3;
constexpr std::uint32_t encodings = 1 << 5;
constexpr std::uint32_t bdf_accelerators = 1 << 8;

// A table's format word: byte order, bit order, row padding and scan unit.
struct Format {
    std::uint32_t word = 0;
    [[nodiscard]] bool big_endian() const { return (word & (1u << 2)) != 0; }
    [[nodiscard]] bool msb_bit_first() const { return (word & (1u << 3)) != 0; }
    [[nodiscard]] int row_pad() const { return 1 << (word & 3u); }
    [[nodiscard]] int scan_unit() const { return 1 << ((word >> 4) & 3u); }
    [[nodiscard]] bool compressed_metrics() const { return (word & 0x100u) != 0; }
};

class Reader {
public:
    explicit Reader(std::vector<unsigned char> data) : m_data(std::move(data)) {}

    [[nodiscard]] std::uint32_t u32(std::size_t at, bool big) const {
        check(at, 4);
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= std::uint32_t{m_data[at + static_cast<std::size_t>(i)]} << (big ? 8 * (3 - i) : 8 * i);
        return v;
    }
    [[nodiscard]] std::int32_t i32(std::size_t at, bool big) const { return static_cast<std::int32_t>(u32(at, big)); }
    [[nodiscard]] std::int16_t i16(std::size_t at, bool big) const {
        check(at, 2);
        auto const a = m_data[at];
        auto const b = m_data[at + 1];
        return static_cast<std::int16_t>(big ? (a << 8) | b : (b << 8) | a);
    }
    [[nodiscard]] std::uint8_t u8(std::size_t at) const {
        check(at, 1);
        return m_data[at];
    }
    [[nodiscard]] std::size_t size() const { return m_data.size(); }

private:
    void check(std::size_t at, std::size_t n) const {
        if (at > m_data.size() || n > m_data.size() - at)
            fail("the file ends inside a table");
    }
    std::vector<unsigned char> m_data;
};

struct Metric {
    int left = 0;   // left side bearing
    int right = 0;  // right side bearing
    int advance = 0;
    int ascent = 0;
    int descent = 0;
};

// A whole cell-aligned font: glyph rows by code point.
struct Font {
    int width = 0;
    int height = 0;
    int ascent = 0;
    std::map<char32_t, std::vector<std::uint8_t>> glyphs;
};

// The tables of one PCF file, read one at a time.
class Pcf {
public:
    explicit Pcf(const Reader& r) : m_r(r) {
        if (r.size() < 8 || r.u32(0, false) != 0x70636601u)  // "\1fcp"
            fail("not a PCF font");
        std::uint32_t const tables = r.u32(4, false);
        for (std::uint32_t i = 0; i < tables; ++i) {
            std::size_t const entry = 8 + std::size_t{i} * 16;
            m_offsets[r.u32(entry, false)] = r.u32(entry + 12, false);
        }
    }

    // The character set must be Unicode: the program looks glyphs up by code point.
    void check_unicode() const {
        auto const [at, f] = table(properties);
        bool const big = f.big_endian();
        auto const count = static_cast<std::size_t>(m_r.i32(at + 4, big));
        std::size_t const strings = at + 8 + count * 9 + (count % 4 == 0 ? 0 : 4 - count % 4) + 4;
        auto const text = [&](std::size_t offset) {
            std::string s;
            for (std::size_t i = strings + offset; m_r.u8(i) != 0; ++i)
                s += static_cast<char>(m_r.u8(i));
            return s;
        };
        bool unicode = false;
        for (std::size_t p = 0; p < count; ++p) {
            std::size_t const prop = at + 8 + p * 9;
            if (text(m_r.u32(prop, big)) == "CHARSET_REGISTRY" && m_r.u8(prop + 4) != 0)
                unicode = text(m_r.u32(prop + 5, big)) == "ISO10646";
        }
        if (!unicode)
            fail("the font is not encoded in ISO 10646");
    }

    // The font's ascent and descent: its cell's height and baseline.
    [[nodiscard]] std::pair<int, int> extent() const {
        auto const [at, f] = m_offsets.contains(bdf_accelerators) ? table(bdf_accelerators) : table(accelerators);
        return {m_r.i32(at + 12, f.big_endian()), m_r.i32(at + 16, f.big_endian())};
    }

    [[nodiscard]] std::vector<Metric> metrics_table() const {
        auto const [at, f] = table(metrics);
        bool const big = f.big_endian();
        std::vector<Metric> all;
        if (f.compressed_metrics()) {
            auto const count = static_cast<std::size_t>(static_cast<std::uint16_t>(m_r.i16(at + 4, big)));
            for (std::size_t i = 0; i < count; ++i) {
                std::size_t const m = at + 6 + i * 5;
                auto const v = [&](std::size_t k) { return static_cast<int>(m_r.u8(m + k)) - 0x80; };
                all.push_back({v(0), v(1), v(2), v(3), v(4)});
            }
        } else {
            auto const count = static_cast<std::size_t>(m_r.i32(at + 4, big));
            for (std::size_t i = 0; i < count; ++i) {
                std::size_t const m = at + 8 + i * 12;
                auto const v = [&](std::size_t k) { return static_cast<int>(m_r.i16(m + 2 * k, big)); };
                all.push_back({v(0), v(1), v(2), v(3), v(4)});
            }
        }
        return all;
    }

    // Where each glyph's rows start, and how they are stored.
    struct Bitmaps {
        std::vector<std::size_t> at;
        Format format;
    };
    [[nodiscard]] Bitmaps bitmaps_table() const {
        auto const [at, f] = table(bitmaps);
        auto const count = static_cast<std::size_t>(m_r.i32(at + 4, f.big_endian()));
        std::size_t const data = at + 8 + count * 4 + 16;
        Bitmaps b{{}, f};
        for (std::size_t i = 0; i < count; ++i)
            b.at.push_back(data + m_r.u32(at + 8 + i * 4, f.big_endian()));
        return b;
    }

    // Calls `take(code point, glyph index)` for each encoded character.
    template <class Take>
    void each_encoded(Take&& take) const {
        auto const [at, f] = table(encodings);
        bool const big = f.big_endian();
        int const min2 = m_r.i16(at + 4, big);
        int const max2 = m_r.i16(at + 6, big);
        int const min1 = m_r.i16(at + 8, big);
        int const max1 = m_r.i16(at + 10, big);
        std::size_t index_at = at + 14;
        for (int b1 = min1; b1 <= max1; ++b1) {
            for (int b2 = min2; b2 <= max2; ++b2, index_at += 2) {
                auto const glyph = static_cast<std::uint16_t>(m_r.i16(index_at, big));
                if (glyph != 0xFFFF)
                    take(static_cast<char32_t>(b1 * 256 + b2), std::size_t{glyph});
            }
        }
    }

    // Whether pixel x of row y of the glyph whose rows start at `at` is inked.
    [[nodiscard]] bool inked(const Bitmaps& b, std::size_t at, int width, int x, int y) const {
        int const pad = b.format.row_pad();
        int const stride = ((width + 7) / 8 + pad - 1) / pad * pad;
        int const unit = b.format.scan_unit();
        int byte = x / 8;
        // Bytes are stored in scan units; where byte and bit order differ, the unit's bytes
        // are reversed.
        if (unit > 1 && b.format.big_endian() != b.format.msb_bit_first())
            byte = byte - byte % unit + (unit - 1 - byte % unit);
        std::uint8_t const bits = m_r.u8(at + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride) +
                                         static_cast<std::size_t>(byte));
        return ((bits >> (b.format.msb_bit_first() ? 7 - x % 8 : x % 8)) & 1u) != 0;
    }

private:
    [[nodiscard]] std::pair<std::size_t, Format> table(std::uint32_t type) const {
        auto const at = m_offsets.find(type);
        if (at == m_offsets.end())
            fail("a table is missing");
        return {at->second, Format{m_r.u32(at->second, false)}};
    }

    const Reader& m_r;
    std::map<std::uint32_t, std::size_t> m_offsets;
};

// A glyph's ink box placed in the font's cell by its bearings and ascent.
std::vector<std::uint8_t> cell_of(const Pcf& pcf, const Pcf::Bitmaps& bitmaps, std::size_t at, const Metric& m,
                                  const Font& font) {
    int const w = m.right - m.left;
    auto const row_bytes = static_cast<std::size_t>((font.width + 7) / 8);
    std::vector<std::uint8_t> cell(row_bytes * static_cast<std::size_t>(font.height), 0);
    for (int y = 0; y < m.ascent + m.descent; ++y) {
        for (int x = 0; x < w; ++x) {
            if (!pcf.inked(bitmaps, at, w, x, y))
                continue;
            int const cx = m.left + x;
            int const cy = font.ascent - m.ascent + y;
            if (cx < 0 || cx >= font.width || cy < 0 || cy >= font.height)
                fail("a glyph's ink leaves its cell");
            cell[static_cast<std::size_t>(cy) * row_bytes + static_cast<std::size_t>(cx / 8)] |=
                static_cast<std::uint8_t>(0x80u >> (cx % 8));
        }
    }
    return cell;
}

Font read_pcf(const Reader& r) {
    Pcf const pcf(r);
    pcf.check_unicode();
    Font font;
    auto const [ascent, descent] = pcf.extent();
    font.ascent = ascent;
    font.height = ascent + descent;
    std::vector<Metric> const metric = pcf.metrics_table();
    Pcf::Bitmaps const bitmaps = pcf.bitmaps_table();
    pcf.each_encoded([&](char32_t c, std::size_t glyph) {
        if (!kept(c))
            return;
        if (glyph >= metric.size() || glyph >= bitmaps.at.size())
            fail("a glyph index is out of range");
        Metric const& m = metric[glyph];
        // The cell's width: the first kept glyph's (the space's) advance.
        if (font.width == 0)
            font.width = m.advance;
        if (m.advance != font.width)
            return;  // a double-width glyph has no place in a fixed cell
        font.glyphs[c] = cell_of(pcf, bitmaps, bitmaps.at[glyph], m, font);
    });
    for (char32_t c = 0x20; c < 0x7F; ++c)
        if (!font.glyphs.contains(c))
            fail("the font lacks an ASCII character");
    if (!font.glyphs.contains(0xFFFD))
        fail("the font lacks U+FFFD");
    return font;
}

std::vector<unsigned char> read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        fail("cannot open " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_font(std::ostream& out, const std::string& name, const Font& f) {
    out << "constexpr char32_t chars_" << name << "[] = {";
    int n = 0;
    for (auto const& [c, g] : f.glyphs)
        out << (n++ % 12 == 0 ? "\n    " : " ") << "0x" << std::hex << static_cast<std::uint32_t>(c) << std::dec << ",";
    out << "\n};\nconstexpr std::uint8_t bits_" << name << "[] = {";
    n = 0;
    for (auto const& [c, g] : f.glyphs)
        for (std::uint8_t b : g)
            out << (n++ % 16 == 0 ? "\n    " : " ") << static_cast<int>(b) << ",";
    out << "\n};\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: pcf_font OUTPUT.cpp NAME=FONT.pcf...\n");
        return 2;
    }
    try {
        std::vector<std::pair<std::string, Font>> fonts;
        for (int i = 2; i < argc; ++i) {
            std::string const arg = argv[i];
            auto const eq = arg.find('=');
            if (eq == std::string::npos)
                fail("expected NAME=FONT.pcf, not " + arg);
            try {
                fonts.emplace_back(arg.substr(0, eq), read_pcf(Reader(read_file(arg.substr(eq + 1)))));
            } catch (const std::runtime_error& e) {
                fail(arg.substr(eq + 1) + ": " + e.what());
            }
        }
        std::sort(fonts.begin(), fonts.end(),
                  [](auto const& a, auto const& b) { return a.second.height < b.second.height; });
        std::ostringstream out;
        out << "// The embedded fonts, written by fonts/pcf_font at build time: do not edit.\n"
               "#include \"ui/gfx/embedded_fonts.h\"\n\n#include <cstdint>\n\nnamespace {\n\n";
        for (auto const& [name, f] : fonts)
            write_font(out, name, f);
        out << "\n}  // namespace\n\nnamespace gfx {\n\nconst BitmapFont embedded_fonts_by_height[] = {\n";
        for (auto const& [name, f] : fonts)
            out << "    {" << f.width << ", " << f.height << ", " << f.ascent << ", chars_" << name << ", bits_" << name
                << "},\n";
        out << "};\nconst int embedded_font_count = " << fonts.size() << ";\n\n}  // namespace gfx\n";
        std::ofstream file(argv[1], std::ios::binary);
        file << out.str();
        if (!file.flush())
            fail(std::string("cannot write ") + argv[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "pcf_font: %s\n", e.what());
        return 1;
    }
    return 0;
}
