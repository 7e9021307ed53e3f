/*
 * Turns a sign's text into a transparent block with its glyphs drawn in. parse_sign cuts the text
 * into segments, carrying the attributes from one to the next, and measures each line; render_sign
 * then sizes the block from those measures and places glyph after glyph through draw_picture and
 * translate_colour. Measuring has to come first, since both the block's size and a line's
 * alignment depend on whole lines. Characters without a glyph are collected during parsing and
 * named in one warning.
 */
#include "picture/sign.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "common/progress.h"
#include "common/text.h"
#include "picture/palette.h"

namespace tav {

namespace {

#include "sign_colours.inc"

// Glyph pixels in this range keep their gradation: each of the 16 indices has its own entry in a
// colour's ramp. Pixels outside it all become the colour's one sign_colour_other entry.
constexpr int ramp_first = 176;
constexpr int ramp_last = 191;
constexpr int line_gap = 4;  // rows below each line

// Applies the command that `text` starts with (the characters behind the
// backslash) to `seg`; returns how many characters it takes, or 0 when the
// text starts with no command.
std::size_t apply_command(std::string_view text, text_seg& seg) {
    if (text.empty()) return 0;
    switch (upper_char(text[0])) {
        case 'R':
            seg.colour = 0;
            return 1;
        case 'B':
            seg.colour = 1;
            return 1;
        case 'G':
            seg.colour = 2;
            return 1;
        case 'W':
            seg.colour = 3;
            return 1;
        case 'S':
            seg.colour = 4;
            return 1;
        case 'Y':
            seg.colour = 5;
            return 1;
        case '^':
            seg.valign = 0;
            return 1;
        case '-':
            seg.valign = 1;
            return 1;
        case 'V':
            seg.valign = 2;
            return 1;
        case '<':
            seg.halign = 0;
            return 1;
        case '|':
            seg.halign = 1;
            return 1;
        case '>':
            seg.halign = 2;
            return 1;
        case 'N':
            ++seg.line;
            // The caller has set x to the end of the segment before; a new line starts over at 0.
            // The other attributes carry on.
            seg.x = 0;
            return 1;
        case 'F':
            if (text.size() > 1 && text[1] >= '0' && text[1] <= '9') {
                seg.font = text[1] - '0';
                return 2;
            }
            seg.font = 0;
            return 1;
        default:
            if (text[0] >= '0' && text[0] <= '7') {
                seg.shade = text[0] - '0';
                return 1;
            }
            return 0;
    }
}

// Has to run before anything indexes the two vectors with `line`, as close_segment and add_char do
// without a check. New lines start with width and height 0.
void grow_lines(sign_layout& layout, int line) {
    if (static_cast<int>(layout.line_width.size()) <= line) {
        layout.line_width.resize(static_cast<std::size_t>(line) + 1, 0);
        layout.line_height.resize(static_cast<std::size_t>(line) + 1, 0);
    }
}

void close_segment(sign_layout& layout, const text_seg& seg) {
    int& width = layout.line_width[static_cast<std::size_t>(seg.line)];
    width = std::max(width, seg.x + seg.width);
    layout.segs.push_back(seg);
}

// One character of a sign's text as UTF-8 reads it, and the bytes it takes.
struct text_char {
    missing_char what;  // bad_byte for a byte that begins no valid sequence
    std::size_t size = 1;
};

text_char next_char(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    // A bad sequence costs one byte only, so decoding resumes at the byte after it: in C3 42 the
    // C3 is bad and the 42 is still read as B.
    const text_char bad{{lead, true}, 1};
    if (lead < 0x80) return {{lead, false}, 1};
    std::size_t size = 0;
    // C0 and C1 could only begin overlong forms, and F5 upwards only codes beyond U+10FFFF, so
    // they keep size 0, as do continuation bytes.
    if (lead >= 0xC2 && lead <= 0xDF) size = 2;
    if (lead >= 0xE0 && lead <= 0xEF) size = 3;
    if (lead >= 0xF0 && lead <= 0xF4) size = 4;
    if (size == 0 || at + size > text.size()) return bad;
    // The shift leaves the lead byte's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for
    // four. C3 89 gives 3, then 3 << 6 | 9 = 0xC9.
    char32_t code = lead & (0x7Fu >> size);
    for (std::size_t k = 1; k < size; ++k) {
        if ((byte(at + k) & 0xC0) != 0x80) return bad;
        code = code << 6 | (byte(at + k) & 0x3Fu);
    }
    // Overlong forms, UTF-16 surrogates and code points beyond Unicode.
    if ((size == 3 && code < 0x800) || (size == 4 && (code < 0x10000 || code > 0x10FFFF)) ||
        (code >= 0xD800 && code <= 0xDFFF))
        return bad;
    return {{code, false}, size};
}

// Adds the character at `at` to the segment, or to the characters left out;
// returns the bytes it took.
std::size_t add_char(const sign_fonts& fonts, sign_layout& layout, text_seg& seg,
                     std::string_view text, std::size_t at) {
    const text_char c = next_char(text, at);
    const bool ascii = !c.what.bad_byte && c.what.code < 0x80;
    const char ch = ascii ? upper_char(static_cast<char>(c.what.code)) : '\0';
    if (ch == '\r' || ch == '\n') return c.size;
    if (ch == ' ' || ch == '\t') {
        // A blank adds width but no height, so a line of nothing but blanks has height 0 and takes
        // line_gap rows.
        seg.text += ' ';
        seg.width += blank_width;
        ++seg.length;
        return c.size;
    }
    const picture* g =
        ascii ? find_glyph(fonts, seg.font, static_cast<unsigned char>(ch)) : nullptr;
    if (!g) {
        if (std::find(layout.missing.begin(), layout.missing.end(), c.what) == layout.missing.end())
            layout.missing.push_back(c.what);
        return c.size;
    }
    seg.text += ch;
    seg.width += g->width;
    ++seg.length;
    int& height = layout.line_height[static_cast<std::size_t>(seg.line)];
    height = std::max<int>(height, g->height);
    return c.size;
}

// True for a code point that shows nothing by itself: controls, spaces other
// than the plain one, marks that combine with the character before, and
// invisible formatting.
bool shows_nothing(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0xA0) || c == 0xAD || (c >= 0x300 && c <= 0x36F) ||
           (c >= 0x2000 && c <= 0x200F) || (c >= 0x2028 && c <= 0x202F) ||
           (c >= 0x205F && c <= 0x206F) || c == 0x3000 || (c >= 0xFE00 && c <= 0xFE0F) ||
           c == 0xFEFF || c >= 0xE0000;
}

std::string utf8_of(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// The smallest power of two not below v: 40 gives 64, 64 stays 64, and 0 gives 1, so an empty sign
// still gets a block one pixel wide.
int power_of_two_at_least(int64_t v) {
    int64_t p = 1;
    while (p < v) p *= 2;
    return static_cast<int>(p);
}

}  // namespace

sign_layout parse_sign(const sign_fonts& fonts, std::string_view text) {
    sign_layout layout;
    text_seg seg;
    grow_lines(layout, 0);
    std::size_t i = 0;
    while (i < text.size()) {
        // A backslash that ends the text has nothing behind it and is added as a character.
        if (text[i] == '\\' && i + 1 < text.size()) {
            // A trial copy: the command works on it, and if there is none the copy is discarded
            // and the current segment goes on growing. x is set before the call because \n resets
            // it.
            text_seg next = seg;
            next.x = seg.x + seg.width;
            next.text.clear();
            next.length = 0;
            next.width = 0;
            if (std::size_t taken = apply_command(text.substr(i + 1), next)) {
                close_segment(layout, seg);
                seg = next;
                grow_lines(layout, seg.line);
                i += 1 + taken;
                continue;
            }
            // No command: the backslash is dropped and the next character is
            // ordinary text.
            ++i;
        }
        i += add_char(fonts, layout, seg, text, i);
    }
    // Closing the last segment even when it is empty keeps segs from being empty, on which
    // render_sign relies when it calls segs.back().
    close_segment(layout, seg);
    return layout;
}

std::string missing_char_name(const missing_char& c) {
    char code[16];
    if (c.bad_byte) {
        std::snprintf(code, sizeof code, "byte 0x%02X", static_cast<unsigned>(c.code));
        return code;
    }
    if (!shows_nothing(c.code)) return utf8_of(c.code);
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c.code));
    return code;
}

pixel_block render_sign(const sign_fonts& fonts, const options& opts, std::string_view name,
                        int min_width, std::string_view text) {
    sign_layout layout = parse_sign(fonts, text);
    if (!layout.missing.empty()) {
        std::string names;
        for (const missing_char& c : layout.missing)
            names += (names.empty() ? "" : ", ") + missing_char_name(c);
        print_message("Warning: sign of %.*s: the fonts have no %s; left out\n",
                      static_cast<int>(name.size()), name.data(), names.c_str());
    }
    if (opts.verbose) {
        std::string shown(text);
        std::transform(shown.begin(), shown.end(), shown.begin(), upper_char);
        std::printf("%s text segments:\n", shown.c_str());
        for (std::size_t n = 0; n < layout.segs.size(); ++n) {
            const text_seg& s = layout.segs[n];
            std::printf("%d %d %d %d %d %d %s\n", static_cast<int>(n), s.line, s.x, s.width,
                        s.colour, s.length, s.text.c_str());
        }
    }

    const std::size_t lines = static_cast<std::size_t>(layout.segs.back().line) + 1;
    int64_t widest = min_width;
    int64_t total_height = 0;
    std::vector<int> line_top(lines);
    std::vector<int> line_halign(lines, 1);
    for (std::size_t l = 0; l < lines; ++l) {
        widest = std::max<int64_t>(widest, layout.line_width[l]);
        // Two lines of height 7 start at rows 0 and 11 and add up to 22, which makes a block 32
        // high.
        line_top[l] = static_cast<int>(total_height);
        total_height += layout.line_height[l] + line_gap;
    }
    // The alignment in force at the end of a line decides for the whole line.
    for (const text_seg& s : layout.segs) line_halign[static_cast<std::size_t>(s.line)] = s.halign;

    pixel_block block;
    block.width = power_of_two_at_least(widest);
    block.height = power_of_two_at_least(total_height);
    block.stride = block.width;
    block.pixels.assign(
        static_cast<std::size_t>(block.width) * static_cast<std::size_t>(block.height),
        transparent_index);

    for (const text_seg& s : layout.segs) {
        const std::size_t l = static_cast<std::size_t>(s.line);
        const int line_width = layout.line_width[l];
        const int line_height = layout.line_height[l];
        int pen = 0;
        // The line's width is used, not the segment's, so that all segments of a line share one
        // origin: 40 pixels in 64 start at 12.
        if (line_halign[l] == 1) pen = (block.width - line_width) / 2;
        if (line_halign[l] == 2) pen = block.width - line_width;
        pen += s.x;
        for (char c : s.text) {
            const picture* found = find_glyph(fonts, s.font, static_cast<unsigned char>(c));
            // Only a blank gets here: add_char keeps any other character only after finding its
            // glyph in this same font.
            if (!found) {
                pen += blank_width;
                continue;
            }
            const picture& g = *found;
            // A negative topoffset lowers the glyph: the small full stop has -4 and so starts 4
            // rows down.
            int y = line_top[l] - g.topoffset;
            if (g.height < line_height) {
                if (s.valign == 2) y = line_top[l] + line_height - g.height;
                // The offset counts as part of the glyph's extent here: with -4, a height of 3 and
                // a line of 12, y goes from 4 to 4 + 5 / 2 = 6.
                if (s.valign == 1) y += (line_height - g.height + g.topoffset) / 2;
            }
            draw_picture(block, g, pen, y, true, s.colour, s.shade);
            pen += g.width;
        }
    }
    return block;
}

// The colour is applied first and the shade to its result. Neither argument is checked, so both
// must keep to the ranges in the header, being used as table indices.
unsigned char translate_colour(unsigned char pixel, int colour, int shade) {
    unsigned char drawn = sign_colour_other[colour];
    if (pixel >= ramp_first && pixel <= ramp_last)
        drawn = sign_colour_ramps[colour][pixel - ramp_first];
    return light_maps[4 * shade][drawn];
}

void draw_picture(pixel_block& block, const picture& pic, int x, int y, bool translate, int colour,
                  int shade) {
    const std::vector<unsigned char>& posts = pic.posts;
    // Column offsets count from the start of the lump, with 8 header bytes and 4 for each column
    // before the posts. With one column the posts start at 12, so offset 12 is posts[0].
    const int32_t data_start = 8 + 4 * static_cast<int32_t>(pic.coloffs.size());
    for (std::size_t c = 0; c < pic.coloffs.size(); ++c) {
        const int column = x + static_cast<int>(c);
        std::size_t at = static_cast<std::size_t>(pic.coloffs[c] - data_start);
        // Each post: start row, count, filler, the pixels, filler; 255 ends the column.
        while (at < posts.size() && posts[at] != 255) {
            if (at + 2 >= posts.size()) break;
            const int start = posts[at];
            const int count = posts[at + 1];
            const std::size_t first = at + 3;
            for (int k = 0; k < count && first + static_cast<std::size_t>(k) < posts.size(); ++k) {
                const int row = y + start + k;
                // Clipping skips the pixel but not its place in the post, so what lies inside
                // still lands on its own row.
                if (column < 0 || column >= block.width || row < 0 || row >= block.height) continue;
                unsigned char pixel = posts[first + static_cast<std::size_t>(k)];
                if (translate) pixel = translate_colour(pixel, colour, shade);
                block
                    .pixels[static_cast<std::size_t>(row) * static_cast<std::size_t>(block.stride) +
                            static_cast<std::size_t>(column)] = pixel;
            }
            // Past the pixels and the filler behind them: from the post's first byte that is count
            // + 4 bytes.
            at = first + static_cast<std::size_t>(count) + 1;
        }
    }
}

}  // namespace tav
