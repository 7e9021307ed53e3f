// PNG files on Windows, through the system's own decoder, the Windows Imaging
// Component (COM): a decoder over an in-memory stream of the bytes already
// read gives the first frame's pixels, a paletted file's palette indices as
// they are, any other file's as RGBA of 8 or 16 bits through a format
// converter.  The chunk walk of png_format gives the grAb offsets and the
// tRNS transparency, and refuses a damaged file before the decoder runs, so
// that tav.exe and the libpng build refuse the same files; png_image makes
// the picture, the same as theirs.
//
// Built with the CMake option TAV_PNG (on by default) on Windows only.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "common/progress.h"
#include "picture/image_file.h"
#include "picture/png_format.h"
#include "picture/wic_com.h"

namespace tav {

namespace {

// The bits of an index of the frame's pixel format, or 0 when it is none of
// the paletted formats.
int index_bits(const WICPixelFormatGUID& format) {
    if (format == GUID_WICPixelFormat8bppIndexed) return 8;
    if (format == GUID_WICPixelFormat4bppIndexed) return 4;
    if (format == GUID_WICPixelFormat2bppIndexed) return 2;
    if (format == GUID_WICPixelFormat1bppIndexed) return 1;
    return 0;
}

// The frame's palette, cut to the file's own entries (a decoder may pad it).
HRESULT read_palette(IWICImagingFactory* factory, IWICBitmapFrameDecode* frame, std::size_t entries,
                     std::vector<png_colour>& palette) {
    com_ptr<IWICPalette> wic_palette;
    HRESULT hr = factory->CreatePalette(wic_palette.put());
    if (SUCCEEDED(hr)) hr = frame->CopyPalette(wic_palette.get());
    WICColor colours[256] = {};
    UINT count = 0;
    if (SUCCEEDED(hr)) hr = wic_palette->GetColors(256, colours, &count);
    if (FAILED(hr)) return hr;
    for (UINT i = 0; i < count && i < entries; ++i)
        palette.push_back({static_cast<unsigned char>(colours[i] >> 16),
                           static_cast<unsigned char>(colours[i] >> 8),
                           static_cast<unsigned char>(colours[i])});
    return S_OK;
}

// The indices of a paletted frame, one byte each.
HRESULT read_indices(IWICBitmapFrameDecode* frame, const png_header& h, int bits,
                     png_pixels& pixels) {
    pixels.samples = png_samples::indices;
    pixels.row_bytes = h.width;
    pixels.rows.resize(pixels.row_bytes * h.height);
    if (bits == 8)
        return frame->CopyPixels(nullptr, h.width, static_cast<UINT>(pixels.rows.size()),
                                 pixels.rows.data());
    const std::size_t packed_row = (std::size_t{h.width} * static_cast<unsigned>(bits) + 7) / 8;
    std::vector<unsigned char> packed(packed_row * h.height);
    const HRESULT hr = frame->CopyPixels(nullptr, static_cast<UINT>(packed_row),
                                         static_cast<UINT>(packed.size()), packed.data());
    if (FAILED(hr)) return hr;
    // From the most significant bits of each byte.
    const unsigned mask = (1u << bits) - 1;
    const int per_byte = 8 / bits;
    for (uint32_t y = 0; y < h.height; ++y) {
        const unsigned char* from = packed.data() + y * packed_row;
        unsigned char* to = pixels.rows.data() + y * pixels.row_bytes;
        for (uint32_t x = 0; x < h.width; ++x) {
            const int shift = 8 - bits * (1 + static_cast<int>(x) % per_byte);
            to[x] = static_cast<unsigned char>(from[x / static_cast<uint32_t>(per_byte)] >> shift &
                                               mask);
        }
    }
    return S_OK;
}

// The frame's pixels through a format converter, `row_bytes` a row.
HRESULT read_converted(IWICImagingFactory* factory, IWICBitmapFrameDecode* frame,
                       const WICPixelFormatGUID& to, std::size_t row_bytes,
                       std::vector<unsigned char>& rows) {
    com_ptr<IWICFormatConverter> converter;
    HRESULT hr = factory->CreateFormatConverter(converter.put());
    if (SUCCEEDED(hr))
        hr = converter->Initialize(frame, to, WICBitmapDitherTypeNone, nullptr, 0.0,
                                   WICBitmapPaletteTypeCustom);
    if (SUCCEEDED(hr))
        hr = converter->CopyPixels(nullptr, static_cast<UINT>(row_bytes),
                                   static_cast<UINT>(rows.size()), rows.data());
    return hr;
}

// A frame of 16 bits a sample as RGBA of 16 bits.  Grey and RGB are widened
// here: not every system's converter goes to 64 bits (wine's goes to 8).
HRESULT read_wide(IWICImagingFactory* factory, IWICBitmapFrameDecode* frame,
                  const WICPixelFormatGUID& format, const png_header& h, png_pixels& pixels) {
    const std::size_t channels = format == GUID_WICPixelFormat16bppGray  ? 1
                                 : format == GUID_WICPixelFormat48bppRGB ? 3
                                                                         : 4;
    if (channels == 4 && format != GUID_WICPixelFormat64bppRGBA)
        return read_converted(factory, frame, GUID_WICPixelFormat64bppRGBA, pixels.row_bytes,
                              pixels.rows);
    if (channels == 4) {
        return frame->CopyPixels(nullptr, static_cast<UINT>(pixels.row_bytes),
                                 static_cast<UINT>(pixels.rows.size()), pixels.rows.data());
    }
    const std::size_t row = std::size_t{h.width} * channels;  // samples
    std::vector<uint16_t> samples(row * h.height);
    const HRESULT hr = frame->CopyPixels(nullptr, static_cast<UINT>(row * 2),
                                         static_cast<UINT>(samples.size() * 2),
                                         reinterpret_cast<BYTE*>(samples.data()));
    if (FAILED(hr)) return hr;
    for (uint32_t y = 0; y < h.height; ++y) {
        const uint16_t* from = samples.data() + y * row;
        unsigned char* to = pixels.rows.data() + y * pixels.row_bytes;
        for (uint32_t x = 0; x < h.width; ++x, from += channels, to += 8) {
            const uint16_t rgba[4] = {from[0], from[channels == 3 ? 1 : 0],
                                      from[channels == 3 ? 2 : 0], 0xFFFF};
            std::memcpy(to, rgba, sizeof rgba);
        }
    }
    return S_OK;
}

// The pixels of any other frame as RGBA of 8 bits, or of 16 for a file of 16.
HRESULT read_colours(IWICImagingFactory* factory, IWICBitmapFrameDecode* frame,
                     const WICPixelFormatGUID& format, const png_header& h, png_pixels& pixels) {
    const bool wide = h.bit_depth == 16;
    pixels.samples = wide ? png_samples::rgba16 : png_samples::rgba8;
    pixels.row_bytes = std::size_t{h.width} * (wide ? 8 : 4);
    pixels.rows.resize(pixels.row_bytes * h.height);
    if (wide) return read_wide(factory, frame, format, h, pixels);
    return read_converted(factory, frame, GUID_WICPixelFormat32bppRGBA, pixels.row_bytes,
                          pixels.rows);
}

// Decodes the file into `palette` and `pixels`; the reason it can't, or empty.
std::string decode(std::span<const unsigned char> file, const png_chunks& chunks,
                   std::vector<png_colour>& palette, png_pixels& pixels) {
    const png_header& h = chunks.header;
    IWICImagingFactory* factory = nullptr;
    HRESULT hr = thread_imaging_factory(factory);
    com_ptr<IWICStream> stream;
    if (SUCCEEDED(hr)) hr = factory->CreateStream(stream.put());
    // The stream only reads the bytes.
    if (SUCCEEDED(hr))
        hr = stream->InitializeFromMemory(const_cast<BYTE*>(file.data()),
                                          static_cast<DWORD>(file.size()));
    com_ptr<IWICBitmapDecoder> decoder;
    if (SUCCEEDED(hr))
        hr = factory->CreateDecoderFromStream(stream.get(), nullptr, WICDecodeMetadataCacheOnDemand,
                                              decoder.put());
    com_ptr<IWICBitmapFrameDecode> frame;
    if (SUCCEEDED(hr)) hr = decoder->GetFrame(0, frame.put());
    WICPixelFormatGUID format{};
    if (SUCCEEDED(hr)) hr = frame->GetPixelFormat(&format);
    if (SUCCEEDED(hr) && h.colour_type == png_paletted)
        hr = read_palette(factory, frame.get(), chunks.palette_entries, palette);
    if (FAILED(hr)) return wic_error_text(hr);

    const std::string size = png_size_problem(h, png_keeps_indices(h, palette));
    if (!size.empty()) return size;
    if (h.colour_type == png_paletted) {
        const int bits = index_bits(format);
        if (bits == 0) return "the Windows Imaging Component gives no palette indices of it";
        hr = read_indices(frame.get(), h, bits, pixels);
    } else {
        hr = read_colours(factory, frame.get(), format, h, pixels);
    }
    return FAILED(hr) ? wic_error_text(hr) : std::string();
}

}  // namespace

image_file decode_png(std::span<const unsigned char> file, std::string_view path) {
    auto refuse = [&](const std::string& reason) {
        print_message("Warning: %.*s is not a usable PNG file: %s\n", static_cast<int>(path.size()),
                      path.data(), reason.c_str());
        return image_file{};
    };
    // The decoder may read less of a damaged file than libpng does.
    const png_chunks chunks = walk_png_chunks(file);
    if (!chunks.damage.empty()) return refuse(chunks.damage);
    if (file.size() > MAXDWORD) return refuse("it is too large to read");
    std::vector<png_colour> palette;
    png_pixels pixels;
    const std::string problem = decode(file, chunks, palette, pixels);
    if (!problem.empty()) return refuse(problem);
    return png_image(chunks, palette, pixels);
}

}  // namespace tav
