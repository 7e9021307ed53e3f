/*
 * Turns a PNG's chunks and its decoded pixels into a picture of game palette indices, with a
 * decoder working between the two halves. walk_png_chunks checks each chunk's bounds, type and CRC
 * and gathers header, offsets and transparency into a png_chunks, or stops with a reason in its
 * damage field. png_size_problem then judges the header, and png_image takes the same png_chunks
 * with the decoder's rows and passes them to one of three fills: indices kept, indices matched
 * entry by entry, or colours matched pixel by pixel. The fills share one rule for transparency, an
 * alpha below 128. Nothing is remembered between calls; the CRC tables are constants built at
 * compile time.
 */
#include "picture/png_format.h"

#include <cstring>

#include "picture/colour_match.h"
#include "picture/palette.h"
#include "picture/picture.h"

namespace tav {

namespace {

// The CRC of PNG and zlib (reflected polynomial 0xEDB88320), eight bytes a
// step through eight tables.
constexpr std::array<std::array<uint32_t, 256>, 8> make_crc_tables() {
    // Table 0 holds the remainder of one byte after its eight bit steps. Table n holds that of the
    // same byte followed by n zero bytes, so eight lookups, one for each position in a step, can
    // be XORed together.
    std::array<std::array<uint32_t, 256>, 8> t{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[0][i] = c;
    }
    // Each table comes from the one before by pushing one more zero byte through table 0, so the
    // tables must be filled in rising order.
    for (std::size_t n = 1; n < 8; ++n)
        for (std::size_t i = 0; i < 256; ++i)
            t[n][i] = t[0][t[n - 1][i] & 0xFF] ^ (t[n - 1][i] >> 8);
    return t;
}

constexpr auto crc_tables = make_crc_tables();

uint32_t get_be32(const unsigned char* p) {
    // The bytes are widened before the shift, so that a first byte of 0x80 or more does not land
    // in the sign bit of an int. The caller must have made sure that four bytes are there.
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

uint16_t get_be16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
}

bool is_letter(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// A chunk type as libpng names it in its messages: a byte that is no letter
// in brackets, in hexadecimal.
std::string chunk_name(const unsigned char* type) {
    std::string out;
    for (int i = 0; i < 4; ++i) {
        if (is_letter(type[i])) {
            out += static_cast<char>(type[i]);
        } else {
            static constexpr char digits[] = "0123456789ABCDEF";
            // The type bytes "AB1D" come out as "AB[31]D", since the character 1 is 0x31.
            out += {'[', digits[type[i] >> 4], digits[type[i] & 15], ']'};
        }
    }
    return out;
}

// Taking the name as an array of five chars lets only a four-letter literal compile; its closing
// zero is not compared.
bool is_type(const unsigned char* type, const char (&name)[5]) {
    return std::memcmp(type, name, 4) == 0;
}

bool valid_depth(int colour_type, int depth) {
    switch (colour_type) {
        case png_grey:
            return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
        case png_paletted:
            return depth == 1 || depth == 2 || depth == 4 || depth == 8;
        case png_rgb:
        case png_grey_alpha:
        case png_rgba:
            return depth == 8 || depth == 16;
        default:
            return false;
    }
}

// IHDR's 13 bytes: width, height, bit depth, colour type, compression,
// filter and interlace method.  False when the values are no PNG's.
bool read_header(const unsigned char* data, png_header& h) {
    // The caller has checked that the length is 13, since data[12] is read here. The fields are
    // stored before they are judged, so h holds the file's values even when the result is false.
    h.width = get_be32(data);
    h.height = get_be32(data + 4);
    h.bit_depth = data[8];
    h.colour_type = data[9];
    return h.width > 0 && h.width <= 0x7FFFFFFF && h.height > 0 && h.height <= 0x7FFFFFFF &&
           valid_depth(h.colour_type, h.bit_depth) && data[10] == 0 && data[11] == 0 &&
           data[12] <= 1;
}

// A tRNS chunk as libpng takes it; one of the wrong length or for a file
// with alpha is passed over.
void read_transparency(const unsigned char* data, uint32_t length, png_chunks& c) {
    // Stores nothing when the chunk is unusable; walk_png_chunks looks at the two fields
    // afterwards to tell whether a later tRNS may still count.
    switch (c.header.colour_type) {
        case png_grey:
            if (length == 2) {
                const uint16_t grey = get_be16(data);
                // Grey is stored three times because decoded grey pixels have equal red, green and
                // blue, so one comparison serves both grey and RGB.
                c.transparent_colour = std::array<uint16_t, 3>{grey, grey, grey};
            }
            break;
        case png_rgb:
            if (length == 6)
                c.transparent_colour =
                    std::array<uint16_t, 3>{get_be16(data), get_be16(data + 2), get_be16(data + 4)};
            break;
        case png_paletted:
            // The limit is the entry count of PLTE, which must therefore have been walked already.
            // With 4 entries, 1 to 4 alphas are taken and 5 are ignored.
            if (length > 0 && length <= c.palette_entries)
                c.palette_alpha.assign(data, data + length);
            break;
        default:
            break;
    }
}

// Whatever was gathered before the damage stays in the result, so callers must test damage before
// they use the other fields.
png_chunks damaged(png_chunks c, std::string why) {
    c.damage = std::move(why);
    return c;
}

}  // namespace

uint32_t png_crc(std::span<const unsigned char> bytes) {
    uint32_t c = 0xFFFFFFFFu;
    const unsigned char* p = bytes.data();
    std::size_t n = bytes.size();
    for (; n >= 8; p += 8, n -= 8) {
        // The reflected CRC takes the lowest byte first, so the register is XORed with the first
        // four bytes read as little-endian, whatever the host's order. p[0] has seven bytes after
        // it in the step and so uses table 7, while p[7] uses table 0.
        const uint32_t low = c ^ (uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 |
                                  uint32_t{p[3]} << 24);
        c = crc_tables[7][low & 0xFF] ^ crc_tables[6][(low >> 8) & 0xFF] ^
            crc_tables[5][(low >> 16) & 0xFF] ^ crc_tables[4][low >> 24] ^ crc_tables[3][p[4]] ^
            crc_tables[2][p[5]] ^ crc_tables[1][p[6]] ^ crc_tables[0][p[7]];
    }
    // The last 0 to 7 bytes go one at a time, through table 0 alone.
    for (; n > 0; ++p, --n) c = crc_tables[0][(c ^ *p) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

png_chunks walk_png_chunks(std::span<const unsigned char> file) {
    png_chunks c;
    bool have_header = false, have_pixels = false, have_transparency = false;
    // Starts past the 8-byte signature. The loop has no condition: it ends at IEND or at damage,
    // and each pass that goes on has moved at least 12 bytes forward.
    for (std::size_t at = 8;;) {
        // The size is compared with at first because the subtraction is unsigned and would wrap
        // for a file shorter than its signature.
        if (file.size() < at || file.size() - at < 8)
            return damaged(std::move(c), "the file ends early");
        const uint32_t length = get_be32(file.data() + at);
        const unsigned char* type = file.data() + at + 4;
        if (length > 0x7FFFFFFF) return damaged(std::move(c), "PNG unsigned integer out of range");
        if (!is_letter(type[0]) || !is_letter(type[1]) || !is_letter(type[2]) ||
            !is_letter(type[3]))
            return damaged(std::move(c), chunk_name(type) + ": invalid chunk type");
        // The 8 bytes of length and type are known to be there, so the subtraction can't wrap. The
        // 4 added are the CRC, which makes both the data and the stored CRC readable below.
        if (file.size() - at - 8 < std::size_t{length} + 4)
            return damaged(std::move(c), "the file ends early");
        const unsigned char* data = type + 4;
        // Moved on before the CRC is judged, so that every continue below lands on the next chunk.
        // The 12 are the length, type and CRC fields.
        at += std::size_t{12} + length;
        const bool critical = (type[0] & 0x20) == 0;
        if (png_crc({type, std::size_t{length} + 4}) != get_be32(data + length)) {
            if (critical) return damaged(std::move(c), chunk_name(type) + ": CRC error");
            continue;
        }
        if (is_type(type, "IHDR")) {
            if (have_header) return damaged(std::move(c), "IHDR: out of place");
            if (length != 13 || !read_header(data, c.header))
                return damaged(std::move(c), "Invalid IHDR data");
            have_header = true;
            continue;
        }
        // Stands after the IHDR branch and before all the others, so that no chunk is interpreted,
        // and no IEND accepted, without a valid header.
        if (!have_header) return damaged(std::move(c), chunk_name(type) + ": missing IHDR");
        if (is_type(type, "IEND")) return c;
        if (is_type(type, "IDAT")) {
            have_pixels = true;
        } else if (is_type(type, "PLTE")) {
            // Three bytes an entry: 12 bytes make 4 entries. tRNS is measured against this count.
            c.palette_entries = length / 3;
        } else if (is_type(type, "tRNS")) {
            // Only before the pixels, the first one; a paletted file's after its palette.
            if (!have_pixels && !have_transparency &&
                (c.header.colour_type != png_paletted || c.palette_entries > 0)) {
                read_transparency(data, length, c);
                // Set only if something was stored, so an unusable tRNS does not keep a later good
                // one from being taken.
                have_transparency = c.transparent_colour || !c.palette_alpha.empty();
            }
        } else if (is_type(type, "grAb")) {
            if (length == 8) {
                c.has_grab = true;
                c.grab_left = static_cast<int32_t>(get_be32(data));
                c.grab_top = static_cast<int32_t>(get_be32(data + 4));
            }
        } else if (critical) {
            return damaged(std::move(c), chunk_name(type) + ": unhandled critical chunk");
        }
    }
}

bool png_keeps_indices(const png_header& header, std::span<const png_colour> palette) {
    if (header.colour_type != png_paletted || palette.size() > 256) return false;
    // Copied entry by entry because is_game_palette takes another colour type than the decoder's.
    std::vector<rgb_colour> colours(palette.size());
    for (std::size_t i = 0; i < palette.size(); ++i)
        colours[i] = {palette[i].red, palette[i].green, palette[i].blue};
    return is_game_palette(colours);
}

std::string png_size_problem(const png_header& header, bool keeps_indices) {
    if (header.width == 0 || header.height == 0) return "it has no pixels";
    if (header.width > max_picture_width || header.height > max_picture_width)
        return "a size of " + std::to_string(header.width) + " X " + std::to_string(header.height) +
               " (each side must be 1 to 32767)";
    // Kept indices take one byte a pixel and decoded colours four, so 32767 x 8192 counts as
    // 268427264 bytes or as 1073709056.
    const uint64_t bytes = uint64_t{header.width} * header.height * (keeps_indices ? 1 : 4);
    if (bytes > max_decoded_bytes) return "it is too large to read";
    return {};
}

namespace {

// libpng's rounding of a 16-bit sample: v * 255 / 65535 to the nearest.
unsigned char to_8_bits(unsigned v) {
    // 899 gives (229245 + 32895) >> 16 = 3 and 900 gives (229500 + 32895) >> 16 = 4. The largest
    // sample, 65535, gives 255, so the result fits a byte.
    return static_cast<unsigned char>((v * 255u + 32895u) >> 16);
}

// The tRNS colour as the samples of `samples` hold it: a grey of fewer than 8
// bits scaled up like its pixels, and of 8 bits only its low 8 bits compared,
// as libpng compares them.
std::array<unsigned, 3> key_colour(const png_chunks& c, png_samples samples) {
    // The caller must have checked that there is a transparent colour, as match_colours does.
    const std::array<uint16_t, 3>& t = *c.transparent_colour;
    std::array<unsigned, 3> key{t[0], t[1], t[2]};
    if (samples == png_samples::rgba16) return key;
    const int depth = c.header.bit_depth;
    const unsigned mask = (1u << depth) - 1;
    // At depth 2 the mask is 3 and the factor 255 / 3 = 85, so a stored 6 keeps its low bits, 2,
    // and becomes 170.
    for (unsigned& k : key) k = depth < 8 ? (k & mask) * (255 / mask) : k & 0xFF;
    return key;
}

struct rgba {
    unsigned r, g, b, a;  // r, g, b as the samples hold them; a scaled to 8 bits
};

template <png_samples samples>
rgba pixel_at(const unsigned char* row, uint32_t x) {
    if constexpr (samples == png_samples::rgba8) {
        const unsigned char* p = row + 4 * std::size_t{x};
        return {p[0], p[1], p[2], p[3]};
    } else {
        uint16_t v[4];
        // Copied out because the rows are plain bytes: memcpy needs no alignment and reads the
        // samples in the host's order, as png_pixels promises them.
        std::memcpy(v, row + 8 * std::size_t{x}, sizeof v);
        return {v[0], v[1], v[2], to_8_bits(v[3])};
    }
}

// Each pixel matched to the game's palette; drawn art repeats a colour along
// a row, so the last match is kept.
template <png_samples samples>
void match_colours(const png_chunks& c, const png_pixels& in, pixel_block& out) {
    const bool keyed = c.transparent_colour.has_value();
    const std::array<unsigned, 3> key = keyed ? key_colour(c, samples) : std::array<unsigned, 3>{};
    for (uint32_t y = 0; y < c.header.height; ++y) {
        const unsigned char* from = in.rows.data() + y * in.row_bytes;
        unsigned char* to = out.pixels.data() + y * static_cast<std::size_t>(out.stride);
        // No pixel can equal this start value, since a packed colour fills at most 48 bits; the
        // first opaque pixel of a row is thus always looked up.
        uint64_t last_colour = ~uint64_t{0};
        unsigned char last_index = 0;
        for (uint32_t x = 0; x < c.header.width; ++x) {
            const rgba p = pixel_at<samples>(from, x);
            // Tested on the samples before any rounding, so two 16-bit colours that round to the
            // same 8 bits are still told apart. A see-through pixel leaves the last match in place
            // for the next opaque one.
            if (p.a < 128 || (keyed && p.r == key[0] && p.g == key[1] && p.b == key[2])) {
                to[x] = transparent_index;
                continue;
            }
            const uint64_t colour = uint64_t{p.r} << 32 | uint64_t{p.g} << 16 | p.b;
            if (colour != last_colour) {
                last_colour = colour;
                // 8-bit samples only need narrowing, while 16-bit ones are rounded first.
                if constexpr (samples == png_samples::rgba8)
                    last_index =
                        nearest_palette_index(static_cast<uint8_t>(p.r), static_cast<uint8_t>(p.g),
                                              static_cast<uint8_t>(p.b));
                else
                    last_index =
                        nearest_palette_index(to_8_bits(p.r), to_8_bits(p.g), to_8_bits(p.b));
            }
            to[x] = last_index;
        }
    }
}

// Indices of the game's palette, as they are but where tRNS makes an entry
// see-through.
void keep_indices(const png_chunks& c, const png_pixels& in, pixel_block& out) {
    // Filled for all 256 byte values, so a pixel can be looked up without a range check. Entries
    // that tRNS does not reach map to themselves.
    std::array<unsigned char, 256> index_of{};
    for (std::size_t i = 0; i < index_of.size(); ++i)
        index_of[i] = i < c.palette_alpha.size() && c.palette_alpha[i] < 128
                          ? transparent_index
                          : static_cast<unsigned char>(i);
    for (uint32_t y = 0; y < c.header.height; ++y) {
        const unsigned char* from = in.rows.data() + y * in.row_bytes;
        unsigned char* to = out.pixels.data() + y * static_cast<std::size_t>(out.stride);
        for (uint32_t x = 0; x < c.header.width; ++x) to[x] = index_of[from[x]];
    }
}

// Indices of another palette: each entry is matched once, when first used.
void match_palette(const png_chunks& c, std::span<const png_colour> palette, const png_pixels& in,
                   pixel_block& out) {
    // Ints rather than bytes, because 0 to 255 are all possible indices and -1 has to mean not yet
    // matched.
    std::array<int, 256> index_of{};
    index_of.fill(-1);
    for (uint32_t y = 0; y < c.header.height; ++y) {
        const unsigned char* from = in.rows.data() + y * in.row_bytes;
        unsigned char* to = out.pixels.data() + y * static_cast<std::size_t>(out.stride);
        for (uint32_t x = 0; x < c.header.width; ++x) {
            const unsigned char i = from[x];
            if (index_of[i] < 0) {
                const png_colour e = i < palette.size() ? palette[i] : png_colour{0, 0, 0};
                // The alpha decides before the colour does, so a see-through entry is never looked
                // up in the game's palette.
                const bool clear = i < c.palette_alpha.size() && c.palette_alpha[i] < 128;
                index_of[i] =
                    clear ? transparent_index : nearest_palette_index(e.red, e.green, e.blue);
            }
            to[x] = static_cast<unsigned char>(index_of[i]);
        }
    }
}

}  // namespace

image_file png_image(const png_chunks& chunks, std::span<const png_colour> palette,
                     const png_pixels& pixels) {
    image_file out;
    pixel_block& b = out.block;
    b.width = static_cast<int>(chunks.header.width);
    b.height = static_cast<int>(chunks.header.height);
    // Rows are padded to a multiple of 4 bytes: a width of 5 gives a stride of 8. The padding
    // keeps the 0 it is assigned below. The width must already have passed png_size_problem, which
    // keeps this sum well inside an int.
    b.stride = (b.width + 3) / 4 * 4;
    b.pixels.assign(static_cast<std::size_t>(b.stride) * chunks.header.height, 0);
    switch (pixels.samples) {
        case png_samples::indices:
            if (png_keeps_indices(chunks.header, palette)) {
                keep_indices(chunks, pixels, b);
            } else {
                match_palette(chunks, palette, pixels, b);
            }
            break;
        case png_samples::rgba8:
            match_colours<png_samples::rgba8>(chunks, pixels, b);
            break;
        case png_samples::rgba16:
            match_colours<png_samples::rgba16>(chunks, pixels, b);
            break;
    }
    // Without a usable grAb the offsets are the zeros png_chunks starts with, so has_offsets is
    // what tells a missing offset from one of 0, 0.
    out.has_offsets = chunks.has_grab;
    out.left = chunks.grab_left;
    out.top = chunks.grab_top;
    return out;
}

}  // namespace tav
