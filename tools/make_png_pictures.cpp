// Writes into the directory given on the command line PNG pictures of every
// kind the compiler reads, and the control file pictures.res that makes a
// sprite of each (and a flat of one): paletted in the game's palette (whose
// indices stay) and in others, grey, RGB and RGBA of every depth, tRNS
// colours, interlaced files, grAb offsets, and damaged files.  CI compiles it
// with tav and with tav.exe, which decode PNG with different libraries, and
// compares the WADs.  The output is the same on every run.
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "random_source.h"
#include "support/png_files.h"
#include "support/wad_builder.h"

namespace {

using wadtest::png_picture;

// Random samples for every pixel, each below 2^bits (or the palette's size).
std::vector<unsigned> random_samples(random_source& random, std::size_t count, unsigned limit) {
    // The upper bound of between() is inclusive, hence the `- 1`: a limit of 4 gives 0 to 3. The
    // limit must be at least 1, as 0 would wrap round to the largest unsigned value. Each sample
    // takes one draw, so the size of a picture decides where the generator stands for whatever is
    // drawn next.
    std::vector<unsigned> out(count);
    for (unsigned& v : out) v = random.between(0, limit - 1);
    return out;
}

// Leaves the samples empty; the caller has to add width x height x channels of them before the
// picture is encoded.
png_picture picture(int width, int height, int colour_type, int bit_depth) {
    png_picture p;
    p.width = width;
    p.height = height;
    p.colour_type = colour_type;
    p.bit_depth = bit_depth;
    return p;
}

// Counts samples, not bytes: a 16-bit RGB pixel is three. The product of width and height is
// formed in int and must fit there; the largest picture here has 65536 pixels.
std::size_t sample_count(const png_picture& p) {
    return static_cast<std::size_t>(p.width * p.height) * wadtest::png_channels(p.colour_type);
}

// A picture of random samples; paletted ones of random indices below `colours`.
png_picture random_picture(random_source& random, int width, int height, int colour_type,
                           int bit_depth, unsigned colours = 0) {
    png_picture p = picture(width, height, colour_type, bit_depth);
    // Zero colours means the full range of the depth: 8 bits give 1u << 8 = 256, so samples run
    // from 0 to 255. A paletted picture whose palette is smaller than that passes its size, so
    // that no index falls past the end.
    const unsigned limit = colours != 0 ? colours : 1u << bit_depth;
    p.samples = random_samples(random, sample_count(p), limit);
    return p;
}

// Callers draw the palette after the samples; swapping the two would change the bytes of this
// picture.
std::vector<png_color> random_palette(random_source& random, int count) {
    std::vector<png_color> out;
    out.reserve(static_cast<std::size_t>(count));
    // The braces matter: a braced list is evaluated from left to right, so red, green and blue are
    // drawn in that order by every compiler. Arguments of an ordinary function call have no such
    // order, and the files could then differ between builds.
    for (int i = 0; i < count; ++i)
        out.push_back({static_cast<png_byte>(random.between(0, 255)),
                       static_cast<png_byte>(random.between(0, 255)),
                       static_cast<png_byte>(random.between(0, 255))});
    return out;
}

// The count may be smaller than the palette: PNG takes the entries that tRNS leaves out as opaque.
std::vector<png_byte> random_alphas(random_source& random, int count) {
    std::vector<png_byte> out;
    out.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) out.push_back(static_cast<png_byte>(random.between(0, 255)));
    return out;
}

// A tRNS colour that some pixels have, and others nearly: the first pixel's,
// whose copies go into every seventh pixel; at 16 bits every eleventh pixel
// differs from it only in the low byte of its first sample.
void key_first_colour(png_picture& p) {
    // Meant for grey and RGB only, since PNG allows no tRNS beside an alpha channel or, in this
    // form, with a palette. The picture needs its samples already, at least one pixel of them.
    const std::size_t channels = wadtest::png_channels(p.colour_type);
    png_color_16 key{};
    // Grey files use the gray field and RGB files the red one; setting both lets one key serve
    // either type.
    key.red = key.gray = static_cast<png_uint_16>(p.samples[0]);
    if (channels == 3) {
        key.green = static_cast<png_uint_16>(p.samples[1]);
        key.blue = static_cast<png_uint_16>(p.samples[2]);
    }
    for (std::size_t px = 0; px * channels < p.samples.size(); ++px) {
        // Pixel 0 is copied onto itself, so the key colour stays intact while the loop reads it.
        // The test for seven comes first, so pixel 77, a multiple of both, is a copy; pixels 11,
        // 22 and 33 are near misses. Flipping the lowest bit turns 0x1234 into 0x1235, which a
        // reader that compares only the high bytes would wrongly make transparent.
        if (px % 7 == 0)
            for (std::size_t c = 0; c < channels; ++c) p.samples[px * channels + c] = p.samples[c];
        else if (p.bit_depth == 16 && px % 11 == 0)
            p.samples[px * channels] = p.samples[0] ^ 1u;
    }
    p.transparent_colour = key;
}

// One table entry: the name serves as file name and as line in the control file, the text is only
// printed.
struct sprite {
    const char* name;
    const char* about;
    // Builds the whole PNG file in memory, binary bytes in a string. It draws from the generator
    // that all entries share, and only when main calls it.
    std::function<std::string(random_source&)> file;
};

// Works on its own copy of the picture, so the caller's stays without offsets.
png_picture with_grab(png_picture p, int32_t left, int32_t top, bool after_pixels = false) {
    p.grab = std::pair{left, top};
    p.grab_after_pixels = after_pixels;
    return p;
}

// The order of the entries is part of the output. They share one generator, so an entry that is
// added, moved or made to draw more or fewer numbers changes the random contents of those after
// it.
const std::vector<sprite> sprites = {
    {"PGAMA0", "8-bit paletted, the game's 256 colours, grAb before the pixels",
     [](random_source& r) {
         png_picture p = random_picture(r, 37, 23, PNG_COLOR_TYPE_PALETTE, 8);
         p.palette = wadtest::game_png_palette();
         return wadtest::png_bytes(with_grab(p, -3, 30));
     }},
    {"PGAMB0", "4-bit paletted, the game's first 16 colours, interlaced, grAb after the pixels",
     [](random_source& r) {
         png_picture p = random_picture(r, 19, 31, PNG_COLOR_TYPE_PALETTE, 4);
         p.palette = wadtest::game_png_palette(16);
         p.interlaced = true;
         return wadtest::png_bytes(with_grab(p, 12, -1, true));
     }},
    {"PGAMC0", "2-bit paletted, the game's first 4 colours",
     [](random_source& r) {
         // Thirteen pixels of 2 bits are 26 bits, so each row ends in a byte with 6 unused bits,
         // which a reader must not take for pixels.
         png_picture p = random_picture(r, 13, 5, PNG_COLOR_TYPE_PALETTE, 2);
         p.palette = wadtest::game_png_palette(4);
         return wadtest::png_bytes(p);
     }},
    {"PGAMD0", "1-bit paletted, the game's first 2 colours",
     [](random_source& r) {
         png_picture p = random_picture(r, 17, 3, PNG_COLOR_TYPE_PALETTE, 1);
         p.palette = wadtest::game_png_palette(2);
         return wadtest::png_bytes(p);
     }},
    {"POTHA0", "8-bit paletted, another palette of 200 colours, tRNS for 60",
     [](random_source& r) {
         png_picture p = random_picture(r, 40, 30, PNG_COLOR_TYPE_PALETTE, 8, 200);
         p.palette = random_palette(r, 200);
         // Colours 0 to 59 get a random alpha; 60 to 199 have no entry and stay opaque.
         p.palette_alpha = random_alphas(r, 60);
         return wadtest::png_bytes(p);
     }},
    {"POTHB0", "4-bit paletted, another palette, tRNS for all 16",
     [](random_source& r) {
         png_picture p = random_picture(r, 9, 9, PNG_COLOR_TYPE_PALETTE, 4);
         p.palette = random_palette(r, 16);
         p.palette_alpha = random_alphas(r, 16);
         return wadtest::png_bytes(p);
     }},
    {"POTHC0", "1-bit paletted: cyan and white, the game's 247 and 4 in another order",
     [](random_source& r) {
         png_picture p = random_picture(r, 11, 7, PNG_COLOR_TYPE_PALETTE, 1);
         p.palette = {{0, 255, 255}, {255, 255, 255}};
         return wadtest::png_bytes(p);
     }},
    {"POTHD0", "8-bit paletted, 3 colours, indices past them",
     [](random_source& r) {
         // Indices run from 0 to 5 and fit the six colours that the encoder is given.
         png_picture p = random_picture(r, 8, 8, PNG_COLOR_TYPE_PALETTE, 8, 6);
         p.palette = random_palette(r, 6);
         // libpng writes no index past the palette: the palette is cut after.
         std::vector<wadtest::png_chunk> c = wadtest::png_chunks_of(wadtest::png_bytes(p));
         // PLTE holds three bytes for a colour, so 9 bytes keep colours 0 to 2 and leave the
         // indices 3 to 5 without one.
         c[wadtest::png_chunk_index(c, "PLTE")].data.resize(9);
         return wadtest::png_of_chunks(c);
     }},
    {"GREYA0", "8-bit grey",
     [](random_source& r) {
         return wadtest::png_bytes(random_picture(r, 33, 17, PNG_COLOR_TYPE_GRAY, 8));
     }},
    {"GREYB0", "1-bit grey",
     [](random_source& r) {
         return wadtest::png_bytes(random_picture(r, 21, 3, PNG_COLOR_TYPE_GRAY, 1));
     }},
    {"GREYC0", "2-bit grey, tRNS",
     [](random_source& r) {
         png_picture p = random_picture(r, 15, 6, PNG_COLOR_TYPE_GRAY, 2);
         key_first_colour(p);
         return wadtest::png_bytes(p);
     }},
    {"GREYD0", "4-bit grey, interlaced",
     [](random_source& r) {
         png_picture p = random_picture(r, 14, 14, PNG_COLOR_TYPE_GRAY, 4);
         p.interlaced = true;
         return wadtest::png_bytes(p);
     }},
    {"GREYE0", "8-bit grey, tRNS",
     [](random_source& r) {
         png_picture p = random_picture(r, 20, 20, PNG_COLOR_TYPE_GRAY, 8);
         key_first_colour(p);
         return wadtest::png_bytes(p);
     }},
    {"GREYF0", "16-bit grey, every value once",
     [](random_source&) {
         // 512 x 128 is exactly 65536 pixels, one for each 16-bit value. The plain picture() is
         // used because the samples must start out empty.
         png_picture p = picture(512, 128, PNG_COLOR_TYPE_GRAY, 16);
         // Value v lands in row v / 512 and column v % 512: 4660 is in row 9, column 52. Nothing
         // is drawn from the generator, so this entry does not shift the ones after it.
         for (unsigned v = 0; v < 65536; ++v) p.samples.push_back(v);
         return wadtest::png_bytes(p);
     }},
    {"GREYG0", "16-bit grey, tRNS",
     [](random_source& r) {
         png_picture p = random_picture(r, 23, 19, PNG_COLOR_TYPE_GRAY, 16);
         // Of the 437 pixels, 63 become copies of the key and 34 differ from it by the lowest bit
         // alone.
         key_first_colour(p);
         return wadtest::png_bytes(p);
     }},
    {"GREYH0", "8-bit grey and alpha",
     [](random_source& r) {
         return wadtest::png_bytes(random_picture(r, 16, 16, PNG_COLOR_TYPE_GRAY_ALPHA, 8));
     }},
    {"GREYI0", "16-bit grey and alpha",
     [](random_source& r) {
         return wadtest::png_bytes(random_picture(r, 16, 16, PNG_COLOR_TYPE_GRAY_ALPHA, 16));
     }},
    {"RGBCA0", "8-bit RGB",
     [](random_source& r) {
         return wadtest::png_bytes(random_picture(r, 50, 40, PNG_COLOR_TYPE_RGB, 8));
     }},
    {"RGBCB0", "8-bit RGB, tRNS",
     [](random_source& r) {
         png_picture p = random_picture(r, 25, 12, PNG_COLOR_TYPE_RGB, 8);
         key_first_colour(p);
         return wadtest::png_bytes(p);
     }},
    {"RGBCC0", "16-bit RGB",
     [](random_source& r) {
         return wadtest::png_bytes(random_picture(r, 64, 60, PNG_COLOR_TYPE_RGB, 16));
     }},
    {"RGBCD0", "16-bit RGB, tRNS",
     [](random_source& r) {
         png_picture p = random_picture(r, 30, 30, PNG_COLOR_TYPE_RGB, 16);
         // The near misses differ in red only; their green and blue are random, so they seldom
         // come close to the key as a whole.
         key_first_colour(p);
         return wadtest::png_bytes(p);
     }},
    {"RGBCE0", "8-bit RGBA",
     [](random_source& r) {
         return wadtest::png_bytes(random_picture(r, 45, 35, PNG_COLOR_TYPE_RGB_ALPHA, 8));
     }},
    {"RGBCF0", "16-bit RGBA",
     [](random_source& r) {
         return wadtest::png_bytes(random_picture(r, 31, 29, PNG_COLOR_TYPE_RGB_ALPHA, 16));
     }},
    {"RGBCG0", "8-bit RGB, interlaced, grAb",
     [](random_source& r) {
         png_picture p = random_picture(r, 27, 26, PNG_COLOR_TYPE_RGB, 8);
         p.interlaced = true;
         // The lowest and highest values of a signed 16-bit number, although the offsets are
         // passed as 32-bit ones.
         return wadtest::png_bytes(with_grab(p, -32768, 32767));
     }},
    {"BADCA0", "cut short inside the pixels",
     [](random_source& r) {
         const std::string whole =
             wadtest::png_bytes(random_picture(r, 30, 30, PNG_COLOR_TYPE_RGB, 8));
         // The signature and IHDR take 33 bytes, and random RGB samples hardly compress, so half
         // the length falls well inside the 2700 bytes of pixels.
         return whole.substr(0, whole.size() / 2);
     }},
    {"BADCB0", "the CRC of IDAT wrong",
     [](random_source& r) {
         std::vector<wadtest::png_chunk> c = wadtest::png_chunks_of(
             wadtest::png_bytes(random_picture(r, 8, 8, PNG_COLOR_TYPE_RGB, 8)));
         // The data stays as it was, so only a reader that checks the CRC can tell this file from
         // a good one.
         c[wadtest::png_chunk_index(c, "IDAT")].wrong_crc = true;
         return wadtest::png_of_chunks(c);
     }},
    {"BADCC0", "the compressed pixels damaged under a right CRC",
     [](random_source& r) {
         std::vector<wadtest::png_chunk> c = wadtest::png_chunks_of(
             wadtest::png_bytes(random_picture(r, 8, 8, PNG_COLOR_TYPE_RGB, 8)));
         std::string& z = c[wadtest::png_chunk_index(c, "IDAT")].data;
         // The first two bytes are the zlib header, so index 3 damages the deflate data behind it
         // and the header still reads well. XOR with 0xFF flips every bit, so the byte is sure to
         // change.
         z[3] = static_cast<char>(z[3] ^ 0xFF);
         return wadtest::png_of_chunks(c);
     }},
    {"BADCD0", "no IEND",
     [](random_source& r) {
         std::vector<wadtest::png_chunk> c = wadtest::png_chunks_of(
             wadtest::png_bytes(random_picture(r, 8, 8, PNG_COLOR_TYPE_RGB, 8)));
         // IEND is the last chunk of a PNG, so the pixels before it remain complete.
         c.pop_back();
         return wadtest::png_of_chunks(c);
     }},
    {"BADCE0", "an unknown critical chunk",
     [](random_source& r) {
         std::vector<wadtest::png_chunk> c = wadtest::png_chunks_of(
             wadtest::png_bytes(random_picture(r, 8, 8, PNG_COLOR_TYPE_RGB, 8)));
         // Position 1 is right behind IHDR, which must stay first. The capital first letter marks
         // the chunk as critical; with a small one a reader could skip it.
         c.insert(c.begin() + 1, wadtest::png_chunk{"ABCD", "data"});
         return wadtest::png_of_chunks(c);
     }},
    {"BADCF0", "grAb with a wrong CRC: made, without the offsets",
     [](random_source& r) {
         std::vector<wadtest::png_chunk> c = wadtest::png_chunks_of(
             wadtest::png_bytes(with_grab(random_picture(r, 8, 8, PNG_COLOR_TYPE_RGB, 8), 20, 20)));
         c[wadtest::png_chunk_index(c, "grAb")].wrong_crc = true;
         return wadtest::png_of_chunks(c);
     }},
    {"BADCG0", "tRNS with a wrong CRC: made, nothing transparent",
     [](random_source& r) {
         png_picture p = random_picture(r, 8, 8, PNG_COLOR_TYPE_PALETTE, 8, 4);
         p.palette = random_palette(r, 4);
         // With all four alphas at 0 the picture would vanish wholly if tRNS were obeyed, so
         // obeying and ignoring it cannot be confused.
         p.palette_alpha = {0, 0, 0, 0};
         std::vector<wadtest::png_chunk> c = wadtest::png_chunks_of(wadtest::png_bytes(p));
         c[wadtest::png_chunk_index(c, "tRNS")].wrong_crc = true;
         return wadtest::png_of_chunks(c);
     }},
    {"BADCH0", "the compressed pixels' own checksum wrong under a right CRC",
     [](random_source& r) {
         std::vector<wadtest::png_chunk> c = wadtest::png_chunks_of(
             wadtest::png_bytes(random_picture(r, 8, 8, PNG_COLOR_TYPE_RGB, 8)));
         std::string& z = c[wadtest::png_chunk_index(c, "IDAT")].data;
         // A zlib stream ends in its Adler-32 checksum, so the last byte belongs to that and the
         // pixels still unpack in full. This relies on one IDAT holding the whole stream; 8 rows
         // of 25 bytes are just 200 before compression.
         z.back() = static_cast<char>(z.back() ^ 1);
         return wadtest::png_of_chunks(c);
     }},
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_png_pictures DIRECTORY\n");
        return 1;
    }
    try {
        const std::filesystem::path dir = argv[1];
        // Directories that exist already are no error, so the tool can run again into the same
        // place.
        std::filesystem::create_directories(dir / "SPRITES");
        std::filesystem::create_directories(dir / "FLATS");
        // The fixed seed makes each run draw the same numbers; another seed changes all the random
        // pictures.
        random_source random{2024};
        std::string control = "[SPRITES]\n";
        for (const sprite& s : sprites) {
            wadtest::write_file(dir / "SPRITES" / (std::string(s.name) + ".PNG"), s.file(random));
            control += std::string(s.name) + "\n";
            std::printf("%s: %s\n", s.name, s.about);
        }
        // The flat is drawn after the sprites, from the same generator, so its pixels depend on
        // all the draws before it.
        wadtest::write_file(
            dir / "FLATS" / "PNGFLAT.PNG",
            wadtest::png_bytes(random_picture(random, 64, 64, PNG_COLOR_TYPE_RGB, 8)));
        control += "[FLATS]\nPNGFLAT\n";
        std::printf("PNGFLAT: a 64 x 64 RGB flat\n");
        // Written last: when an exception ends the run earlier, this run leaves no control file
        // that lists pictures it did not make.
        wadtest::write_file(dir / "pictures.res", control);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_png_pictures: %s\n", e.what());
        return 1;
    }
    return 0;
}
