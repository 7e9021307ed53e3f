// Writes the seed corpora of the fuzz targets: small inputs of each kind that
// the program takes all the way through, made here from nothing but this
// code (no game data).
//
//     make_fuzz_seeds tests/fuzz/corpus
//
// writes tests/fuzz/corpus/<target>/<seed> for every target, replacing the
// seeds of an earlier run.
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "picture/palette.h"
#include "support/resource_files.h"
#include "support/texture_lumps.h"
#include "support/wad_builder.h"

namespace {

namespace fs = std::filesystem;
using wadtest::lump;
using wadtest::put16;
using wadtest::put32;

// A complete level as a WAD holds it: an empty lump with the level's name, then one lump for each
// entry of level_lump_names. The six 'A' bytes are a letter that stays_inside() accepts, so the
// compile seeds can carry such a level too.
std::vector<lump> level(const std::string& name) {
    std::vector<lump> lumps{{name, ""}};
    for (const std::string& l : wadtest::level_lump_names)
        lumps.push_back({l, std::string(6, 'A')});
    return lumps;
}

// Joins lump lists so that wad_seeds() can write levels and loose lumps as one sum. The left
// operand is taken by value and grown, so neither of the caller's lists changes.
std::vector<lump> operator+(std::vector<lump> a, const std::vector<lump>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A pixel pattern that has transparent pixels (247) and shuns the bytes '/'
// and '\', which the compile target turns away after most other bytes.
wadtest::indexed_image image(int width, int height) {
    return wadtest::make_image(width, height, [](int x, int y) {
        // The pixel at (0, 0) is 247 and the one at (1, 0) is 96 + 3 = 99. The others stay within
        // 96 to 127, clear of '/' (47) and '\' (92).
        if ((x + y) % 5 == 0) return 247;
        return 96 + (x * 3 + y) % 32;
    });
}

// An 8-bit BMP whose colour table is a grey ramp that shuns '.', '/' and
// '\' as well: not the game palette, so its pixels are matched colour by
// colour.
std::string bmp8(int width, int height) {
    std::string ramp;
    for (int i = 0; i < 256; ++i) {
        // Each grey is written three times, so a '.' would give ".." and a slash would follow
        // another slash, both of which stays_inside() refuses. Stepping back by two turns 46, 47
        // and 92 into 44, 45 and 90, none of them refused.
        const char grey = static_cast<char>(i == '.' || i == '/' || i == '\\' ? i - 2 : i);
        ramp += {grey, grey, grey};
    }
    return wadtest::bmp_bytes(image(width, height), ramp);
}

// A BMP of 24 or 32 bits, bottom row first or (with `top_down`) top row first.
std::string bmp_true_colour(int width, int height, int bits, bool top_down) {
    const int bytes_per_pixel = bits / 8;
    // BMP rows are padded to a multiple of four bytes: 3 pixels of 24 bits take 9 bytes and become
    // 12, while 3 pixels of 32 bits are 12 already.
    const int32_t row = (width * bytes_per_pixel + 3) / 4 * 4;
    std::string out = "BM";
    // The pixels start at 54, after the 14-byte file header and the 40-byte info header. A 3 by 2
    // picture of 24 bits makes a file of 54 + 12 * 2 = 78 bytes.
    put32(out, 54 + row * height);
    put32(out, 0);
    put32(out, 54);
    put32(out, 40);
    put32(out, width);
    // A negative height is how a BMP says that its top row comes first. The loop below stores the
    // rows in the same order either way, so only this sign decides whether y = 0 is the top or the
    // bottom row.
    put32(out, top_down ? -height : height);
    put16(out, 1);
    put16(out, static_cast<int16_t>(bits));
    put32(out, 0);
    put32(out, row * height);
    // The two resolutions, the number of colours used and the number of important ones, all left
    // at zero.
    for (int i = 0; i < 4; ++i) put32(out, 0);
    for (int y = 0; y < height; ++y) {
        std::string r;
        for (int x = 0; x < width; ++x) {
            r += static_cast<char>(x * 40);  // blue, green, red
            r += static_cast<char>(y * 60);
            r += static_cast<char>(200);
            // The first column has alpha 0 and the rest 255, so a 32-bit picture has both fully
            // transparent and opaque pixels.
            if (bits == 32) r += static_cast<char>(x == 0 ? 0 : 255);
        }
        r.resize(static_cast<std::size_t>(row), '\0');
        out += r;
    }
    return out;
}

// libpng calls this for each piece of output; the io pointer is the string that png_bytes() gave
// to png_set_write_fn().
extern "C" void append_png(png_structp png, png_bytep data, png_size_t size) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<char*>(data), size);
}
// There is nothing to flush, but the function has to exist: given a null pointer, libpng may use
// its default flush, which takes the io pointer for a FILE.
extern "C" void flush_png(png_structp) {}

// A PNG of `colour_type` at `depth` bits, its pixels from the pattern; with the
// game's palette when paletted, a grAb chunk when `grab`, Adam7 when `interlace`.
std::string png_bytes(int width, int height, int colour_type, int depth, bool grab,
                      bool interlace) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // No error handler was given to libpng, so it reports an error by jumping back to this point,
    // where it becomes an exception.
    if (setjmp(png_jmpbuf(png))) throw std::runtime_error("libpng failed");
    png_set_write_fn(png, &out, append_png, flush_png);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
                 depth, colour_type, interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette(256);
    for (int i = 0; i < 256; ++i)
        palette[static_cast<std::size_t>(i)] = {tav::game_palette[i][0], tav::game_palette[i][1],
                                                tav::game_palette[i][2]};
    // A PNG palette may not have more entries than its depth can index, so a depth of 4 bits
    // writes 16 of the 256 colours and a depth of 8 writes them all.
    if (colour_type == PNG_COLOR_TYPE_PALETTE)
        png_set_PLTE(png, info, palette.data(), std::min(256, 1 << depth));
    // For grey pictures tRNS names one sample value as transparent instead of listing an alpha for
    // each palette entry, hence the null array and the count of 0.
    if (colour_type == PNG_COLOR_TYPE_GRAY) {
        png_color_16 transparent{};
        transparent.gray = 3;
        png_set_tRNS(png, info, nullptr, 0, &transparent);
    }
    png_unknown_chunk chunk{};
    if (grab) {
        std::memcpy(chunk.name, "grAb", 5);
        static png_byte offsets[8] = {0, 0, 0, 5, 0xFF, 0xFF, 0xFF, 0xFE};  // 5, -2
        chunk.data = offsets;
        chunk.size = sizeof offsets;
        // This location puts the chunk right after the header, ahead of the palette and the
        // pixels. The chunk has to be set before png_write_info(), which writes it out.
        chunk.location = PNG_HAVE_IHDR;
        png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_ALWAYS, nullptr, 0);
        png_set_unknown_chunks(png, info, &chunk, 1);
    }
    png_write_info(png, info);
    const int channels = colour_type == PNG_COLOR_TYPE_RGB_ALPHA    ? 4
                         : colour_type == PNG_COLOR_TYPE_RGB        ? 3
                         : colour_type == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                                                                    : 1;
    // Bits are rounded up to whole bytes: 5 paletted pixels of 4 bits are 20 bits and take 3
    // bytes, and 3 RGB pixels of 16 bits a channel take 18.
    const std::size_t row_bytes = (static_cast<std::size_t>(width * channels * depth) + 7) / 8;
    std::vector<std::vector<png_byte>> rows(static_cast<std::size_t>(height),
                                            std::vector<png_byte>(row_bytes));
    // The rows are filled byte by byte, not pixel by pixel. At 8 bits a paletted byte is one index
    // from 96 to 127. At 4 bits it holds two indexes, and any value will do because the palette
    // has all 16. In the other kinds the alpha bytes follow the same pattern as the colours.
    for (int y = 0; y < height; ++y)
        for (std::size_t i = 0; i < row_bytes; ++i)
            rows[static_cast<std::size_t>(y)][i] =
                static_cast<png_byte>(colour_type == PNG_COLOR_TYPE_PALETTE && depth == 8
                                          ? 96 + (i + static_cast<std::size_t>(y)) % 32
                                          : (i * 37 + static_cast<std::size_t>(y) * 11) & 0xFF);
    std::vector<png_bytep> pointers;
    for (auto& r : rows) pointers.push_back(r.data());
    // png_write_image() takes the whole picture as row pointers and makes the seven Adam7 passes
    // itself when the picture is interlaced. The pointers lead into `rows`, which must not change
    // until the writing is over.
    png_write_image(png, pointers.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// An 8-bit mono RIFF WAVE file.
std::string wave8(uint32_t rate, std::size_t samples) {
    std::string fmt;
    // Format 1 is PCM, followed by one channel. One byte a sample makes the byte rate equal to the
    // sample rate and the block size 1.
    put16(fmt, 1);
    put16(fmt, 1);
    put32(fmt, static_cast<int32_t>(rate));
    put32(fmt, static_cast<int32_t>(rate));
    put16(fmt, 1);
    put16(fmt, 8);
    std::string data;
    // Samples of 8 bits are unsigned with silence at 128; these climb from 128 to 188 in steps of
    // 4 and start again after 16.
    for (std::size_t i = 0; i < samples; ++i) data += static_cast<char>(128 + (i % 16) * 4);
    std::string body = "WAVEfmt ";
    put32(body, 16);
    body += fmt + "data";
    put32(body, static_cast<int32_t>(data.size()));
    body += data;
    std::string out = "RIFF";
    // The RIFF size leaves out its own 8-byte header. With 16 samples the body is 4 + 8 + 16 + 8 +
    // 16 = 52 bytes and the file 60.
    put32(out, static_cast<int32_t>(body.size()));
    return out + body;
}

// A WAVE_FORMAT_EXTENSIBLE file of 16-bit PCM, data chunk first.
std::string wave_extensible() {
    std::string fmt;
    put16(fmt, static_cast<int16_t>(0xFFFE));
    put16(fmt, 2);
    put32(fmt, 11025);
    put32(fmt, 11025 * 4);
    put16(fmt, 4);
    put16(fmt, 16);
    // The size of the extension that follows: 2 bytes of valid bits, 4 of channel mask and 16 of
    // subformat. With the 18 bytes up to here the whole chunk has 40.
    put16(fmt, 22);
    put16(fmt, 16);
    put32(fmt, 3);
    const unsigned char pcm[16] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                   0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    fmt.append(reinterpret_cast<const char*>(pcm), sizeof pcm);
    std::string data;
    // Eight values make four stereo frames, with both ends of the 16-bit range among them.
    constexpr int16_t samples[] = {0, 1000, -1000, 32767, -32768, 5, 7, -7};
    for (int16_t v : samples) put16(data, v);
    std::string body = "WAVEdata";
    put32(body, static_cast<int32_t>(data.size()));
    // The fmt chunk starts at byte 36, after 12 bytes of RIFF header, 8 of data header and 16 of
    // samples, so a reader has to look for it by its name.
    body += data + "fmt ";
    put32(body, static_cast<int32_t>(fmt.size()));
    body += fmt;
    std::string out = "RIFF";
    put32(out, static_cast<int32_t>(body.size()));
    return out + body;
}

// The texture target's layout: flags, then length-prefixed parts.
std::string texture_target(uint8_t flags, const std::vector<std::string>& parts) {
    std::string out(1, static_cast<char>(flags));
    for (const std::string& p : parts) {
        // The word "absent" is a mark for this function and not content: it becomes the length -1
        // with no bytes after it, which differs from an empty part of length 0. The length has 16
        // signed bits, so a part can have at most 32767 bytes.
        if (p == "absent") {
            put16(out, -1);
            continue;
        }
        put16(out, static_cast<int16_t>(p.size()));
        out += p;
    }
    return out;
}

// The compile target's archive: flags, the control file, then named files,
// each of which that target must not turn away.
std::string archive(uint8_t flags, const std::string& control,
                    const std::vector<std::pair<std::string, std::string>>& files) {
    // Builds what unpack() in the compile target takes apart. It throws when stays_inside()
    // refuses the control file or a file's data, so a seed that would be turned away for its
    // content stops the run instead of being written. The names must pass usable_name() there, and
    // at most 15 files may follow the control file, which counts as one of the 16.
    std::string out(1, static_cast<char>(flags));
    out += control;
    if (!tav::fuzz::stays_inside(control)) throw std::runtime_error("a control file turned away");
    for (const auto& [name, data] : files) {
        if (!tav::fuzz::stays_inside(data)) throw std::runtime_error(name + " is turned away");
        // The NUL is added as a character; as a string literal it would add nothing, and the
        // target could not tell the name from the data.
        out += "\n@@\n" + name + '\0' + data;
    }
    return out;
}

// A true-colour PNG about `width` wide whose bytes the compile target takes
// (the game's palette holds bytes it turns away).
std::string compile_png(int width, int height) {
    // The compressed bytes and checksums can't be chosen directly, so the width grows one pixel at
    // a time, for at most 64 tries, until stays_inside() accepts the file. The picture may
    // therefore be wider than was asked for.
    for (int w = width; w < width + 64; ++w) {
        std::string png = png_bytes(w, height, PNG_COLOR_TYPE_RGB_ALPHA, 8, true, false);
        if (tav::fuzz::stays_inside(png)) return png;
    }
    throw std::runtime_error("no PNG the compile target takes");
}

// The sign target's layout: a 16-bit minimum width, a flags byte, then the text up to the end of
// the input.
std::string sign_target(int16_t min_width, uint8_t flags, const std::string& text) {
    std::string out;
    put16(out, min_width);
    out += static_cast<char>(flags);
    return out + text;
}

// Writes one seed as root/target/name and makes the directory when it is needed. A target name
// used here must also be in the list in main(), or its old seeds are not cleared.
struct seed_writer {
    fs::path root;
    void operator()(const char* target, const std::string& name, const std::string& bytes) const {
        fs::path dir = root / target;
        fs::create_directories(dir);
        wadtest::write_file(dir / name, bytes);
    }
};

void wad_seeds(const seed_writer& put) {
    put("wad", "empty.wad", wadtest::wad_bytes({}));
    put("wad", "not-a-wad", "This is no WAD at all.\n");
    // Two full levels, a lump that belongs to no level, and MAP03 with THINGS as its only data
    // lump. The byte added at the end lies behind the finished WAD.
    put("wad", "levels.wad",
        wadtest::wad_bytes(
            level("MAP01") + level("E1M2") +
                std::vector<lump>{{"PLAYPAL", "pal"}, {"MAP03", ""}, {"THINGS", "t"}},
            "IWAD") +
            std::string(1, '\x04'));
    // Each namespace opens and closes with different spellings: S_START with SS_END, FF_START with
    // F_END, P_START with PP_END. Inner F1 and P2 markers are nested in two of them, and a lump
    // with a lower-case name follows outside them all.
    put("wad", "namespaces.wad",
        wadtest::wad_bytes({{"S_START", ""},
                            {"TROOA1", "sprite"},
                            {"SS_END", ""},
                            {"FF_START", ""},
                            {"F1_START", ""},
                            {"FLOOR1", std::string(64, 'f')},
                            {"F1_END", ""},
                            {"F_END", ""},
                            {"P_START", ""},
                            {"P2_START", ""},
                            {"WALL", "patch"},
                            {"P2_END", ""},
                            {"PP_END", ""},
                            {"lower", "x"}}) +
            std::string(1, '\x0D'));
}

void texture_seeds(const seed_writer& put) {
    using wadtest::texture;
    std::string base_pnames = wadtest::pnames_bytes({"WALLP", "DOORP", "STEPP"});
    std::string base_t1 = wadtest::texture_bytes(
        {{"WALL", 64, 128, {{0, 0, 0}}}, {"DOOR", 64, 72, {{0, 0, 1}, {32, 0, 2}}}});
    std::string base_t2 = wadtest::texture_bytes({{"STEP", 32, 16, {{0, 0, 2}}}});
    // A texture refers to its patches by their place in PNAMES, and the two lists disagree: number
    // 0 is WALLP in the base and NEWP here. "doorp" repeats the base's DOORP in lower case.
    std::string patch_pnames = wadtest::pnames_bytes({"NEWP", "doorp"});
    std::string patch_t1 = wadtest::texture_bytes(
        {{"DOOR", 128, 128, {{1, 1, 1}, {2, 2, 0}}}, {"ADDED", 16, 16, {{0, 0, 0}}}});
    put("texture", "merge",
        texture_target(1 | 4, {base_pnames, base_t1, base_t2, "absent", patch_pnames, patch_t1}));
    // Parts are known by their position, so one that is left out still needs its "absent". Here
    // the third is missing and the fourth is filled, the reverse of the merge seed.
    put("texture", "new-only",
        texture_target(1 | 2 | 4, {base_pnames, base_t1, "absent", base_t2, patch_pnames, patch_t1,
                                   wadtest::texture_bytes({{"EXTRA", 8, 8, {{0, 0, 1}}}})}));
    put("texture", "not-selected",
        texture_target(0, {base_pnames, base_t1, base_t2, "absent", patch_pnames, patch_t1}));
    // The input ends after two parts, where the merge seed has four more, and its only texture has
    // no patches.
    put("texture", "no-patches",
        texture_target(1, {base_pnames, wadtest::texture_bytes({{"BARE", 8, 8, {}}})}));
}

// The BMP kinds of 1 and 4 bits, and run-length compressed ones, in the game
// palette or another.  The compressed rows have runs, stored pixels, a row
// ended early, a move, and runs over the fill of an odd width.
void bmp_indexed_seeds(const seed_writer& put) {
    using wadtest::bmp_bytes;
    using wadtest::byte_string;
    using wadtest::packed_row;
    put("bmp", "indexed-game-palette.bmp", wadtest::bmp_bytes(image(5, 3), ""));
    // Ten pixels of one bit need two bytes, and the last 6 bits of the second are fill.
    put("bmp", "indexed-1bit.bmp",
        bmp_bytes({.width = 10,
                   .height = 2,
                   .bits = 1,
                   .palette_entries = 2,
                   .colours = {{0, 0, 0}, {255, 255, 255}},
                   .rows = {packed_row({1, 0, 1, 1, 0, 0, 1, 0, 1, 1}, 1),
                            packed_row({0, 1, 1, 1, 1, 0, 0, 0, 0, 1}, 1)}}));
    put("bmp", "indexed-4bit-top-down.bmp",
        bmp_bytes({.width = 5,
                   .height = -2,
                   .bits = 4,
                   .palette_entries = 16,
                   .rows = {packed_row({0, 1, 2, 3, 15}, 4), packed_row({7, 7, 9, 9, 12}, 4)}}));
    // The first run has 8 pixels for a width of 7, so one falls on the fill. The second row stores
    // 5 pixels, with a 0 after them to keep the count of bytes even, adds one more and ends a
    // pixel early. The move by (2, 1) from the start of the third row then puts three pixels of
    // 105 at columns 2 to 4 of the last row.
    put("bmp", "rle8.bmp",
        bmp_bytes({.width = 7,
                   .height = 4,
                   .compression = 1,
                   .rows = {byte_string({8, 100, 0, 0, 0, 5, 96, 247, 98, 99,  120, 0,
                                         1, 110, 0, 0, 0, 2, 2,  1,   3,  105, 0,   1})}}));
    // In 4-bit runs the two halves of the byte alternate, so {8, 0x12} gives 1, 2, 1, 2 and so on,
    // three pixels past the width of 5. The second row has four pixels, F, 0, 3 and C. The move by
    // (1, 1) then lands on column 5 of the third row, so the last run lies wholly in the fill.
    put("bmp", "rle4.bmp",
        bmp_bytes({.width = 5,
                   .height = 3,
                   .bits = 4,
                   .compression = 2,
                   .palette_entries = 16,
                   .rows = {byte_string(
                       {8, 0x12, 0, 0, 0, 3, 0xF0, 0x30, 1, 0xC9, 0, 2, 1, 1, 2, 0x45, 0, 1})}}));
    // The rows decode to the indexes 3 2 1 0 and 2 3 0 0, all within the palette of four.
    put("bmp", "rle8-other-palette.bmp",
        bmp_bytes({.width = 4,
                   .height = 2,
                   .compression = 1,
                   .palette_entries = 4,
                   .colours = {{0, 0, 255}, {0, 255, 255}, {255, 0, 0}, {0, 255, 0}},
                   .colours_used = 4,
                   .rows = {byte_string({0, 4, 3, 2, 1, 0, 0, 0, 1, 2, 1, 3, 2, 0, 0, 0, 0, 1})}}));
}

void bmp_seeds(const seed_writer& put) {
    put("bmp", "indexed.bmp", bmp8(5, 3));
    put("bmp", "indexed-top-down.bmp", [] {
        std::string b = bmp8(4, 2);
        std::string h;
        put32(h, -2);
        // The height is at byte 22: 14 bytes of file header, then the info header's size and width
        // of 4 bytes each. The stored rows stay as they are, so the new sign turns the picture
        // upside down.
        b.replace(22, 4, h);
        return b;
    }());
    put("bmp", "rgb.bmp", bmp_true_colour(3, 2, 24, false));
    put("bmp", "rgba.bmp", bmp_true_colour(3, 2, 32, true));
    put("bmp", "palette.png", png_bytes(6, 4, PNG_COLOR_TYPE_PALETTE, 8, true, false));
    put("bmp", "palette-4bit.png", png_bytes(5, 3, PNG_COLOR_TYPE_PALETTE, 4, false, false));
    put("bmp", "rgba.png", png_bytes(4, 4, PNG_COLOR_TYPE_RGB_ALPHA, 8, false, true));
    put("bmp", "rgb16.png", png_bytes(3, 2, PNG_COLOR_TYPE_RGB, 16, false, false));
    put("bmp", "grey.png", png_bytes(3, 3, PNG_COLOR_TYPE_GRAY, 8, true, false));
    put("bmp", "grey-alpha.png", png_bytes(2, 2, PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, false));
    bmp_indexed_seeds(put);
}

void wave_seeds(const seed_writer& put) {
    put("wave", "mono8.wav", wave8(11025, 16));
    put("wave", "odd-rate.wav", wave8(8000, 5));
    // Six values in two channels are three frames.
    put("wave", "stereo16.wav", wadtest::wave16_bytes(22050, 2, {0, 1, -1, 300, 32767, -32768}));
    put("wave", "extensible.wav", wave_extensible());
}

// Numbers 1 and 7 are levels in the WADs that level_order_target() builds, while 11 and 13 are in
// neither. The lines also vary in spacing, case and line ending, and the second seed ends without
// a newline.
void level_order_seeds(const seed_writer& put) {
    put("level_order", "mapping", "MAP01=P07\nMAP02=B11\nMAP03 = b1\r\nMAP04=p13\n");
    put("level_order", "mixed", "; a note\nMAP1=P1\nmap07=B5\nMAP9=X3\nE1M1=P1\nMAP99=P7");
}

// The doubled backslashes are C++ escapes, so the text holds one backslash before each command
// letter. The last seed has an escaped backslash first and ends right after \f, with nothing
// behind it.
void sign_seeds(const seed_writer& put) {
    put("sign", "plain", sign_target(0, 0, "HELLO WORLD"));
    put("sign", "commands",
        sign_target(64, 1, "\\rRED\\n\\bBLUE \\3SHADE\\n\\f1BIG\\f\\>RIGHT\\<LEFT\\|MID"));
    put("sign", "aligned", sign_target(128, 0, "\\^TOP\\-MID\\vLOW\\f5\\gGO\\w!\\s?\\y]"));
    put("sign", "escapes", sign_target(0, 0, "A\\\\B\\qC\\f"));
}

// Each seed is a single line without its newline. A ';' stands both bare, before a comment, and
// behind a backslash.
void control_line_seeds(const seed_writer& put) {
    put("control_line", "header", "[ TEXTURES ]");
    put("control_line", "resource", "WALL 64 128 (patches\\wall.bmp) = \\rA SIGN ; a comment");
    put("control_line", "asterisk", "*WALLP 0 -16");
    put("control_line", "escaped", "NAME (dir) = a\\;b");
    put("control_line", "extra", "NAME 1 2 3 4");
    put("control_line", "include", "INCLUDE (more)");
}

// The flags differ from seed to seed, so that both marker spellings, the IWAD output and the
// keeping of lumps of no class are each used once. Every file a control file names must be in the
// archive, since the compile runs in a directory that holds nothing else.
void compile_seeds(const seed_writer& put) {
    put("compile", "pictures",
        archive(0,
                "[GRAPHICS]\n"
                "TITLEPIC (art/title.bmp)\n"
                "[SPRITES]\n"
                "TROOA1 (art/troo.png) 5 10\n"
                "[FLATS]\n"
                "FLOOR1 (flat.bmp)\n",
                {{"art/title.bmp", bmp8(8, 4)},
                 {"art/troo.png", compile_png(4, 6)},
                 {"flat.bmp", bmp8(64, 64)}}));
    // WALLP is given by a directory and found there as WALLP.BMP, while DOORP names its file
    // outright, once as a texture's patch and once under [PATCHES].
    put("compile", "textures",
        archive(8,
                "[TEXTURES]\n"
                "WALL 64 128\n"
                "*WALLP 0 0\n"
                "*DOORP 32 0 (door.bmp)\n"
                "SIGNED 64 32 =TAV\\nFUZZ\n"
                "[PATCHES]\n"
                "WALLP (patches)\n"
                "DOORP (door.bmp)\n",
                {{"patches/WALLP.BMP", bmp8(16, 16)}, {"door.bmp", bmp8(8, 8)}}));
    put("compile", "sounds-lumps-include",
        archive(2 | 4,
                "INCLUDE (more)\n"
                "[LUMPS]\n"
                "DEHACKED (mod.deh)\n"
                "[MUSICS]\n"
                "D_E1M1 (tune.mus)\n",
                {{"more.RES", "[SOUNDS]\nDSPISTOL (pistol.wav)\nDPPISTOL (pistol.txt)\n"},
                 {"pistol.wav", wave8(11025, 8)},
                 {"pistol.txt", "speaker"},
                 {"mod.deh", "Patch File for DeHackEd\n"},
                 {"tune.mus", "MUS tune"}}));
    // One level comes from a WAD named outright, the other from a directory with a WAD of the
    // level's name in it.
    put("compile", "levels",
        archive(16,
                "[LEVELS]\n"
                "MAP01 (map01.wad)\n"
                "E1M1 (levels)\n",
                {{"map01.wad", wadtest::wad_bytes(level("MAP01"))},
                 {"levels/E1M1.WAD", wadtest::wad_bytes(level("E1M1"))}}));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fuzz_seeds corpus-directory\n");
        return 1;
    }
    seed_writer put{argv[1]};
    // The old seeds go first, so one that was renamed or dropped does not linger. Only these
    // directories are cleared; anything else under the root stays. An exception from a later step
    // ends the program with the corpus only partly written.
    for (const char* target :
         {"wad", "texture", "bmp", "wave", "level_order", "sign", "control_line", "compile"})
        fs::remove_all(put.root / target);
    wad_seeds(put);
    texture_seeds(put);
    bmp_seeds(put);
    wave_seeds(put);
    level_order_seeds(put);
    sign_seeds(put);
    control_line_seeds(put);
    compile_seeds(put);
    return 0;
}
