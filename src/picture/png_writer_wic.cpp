// PNG files written through the Windows Imaging Component, in tav.exe, which
// has no libpng: the PNG encoder writes one 8-bit paletted frame into a
// stream in memory.  The palette is the game's with index 247's alpha 0, of
// which the encoder makes the tRNS chunk.  The encoder writes no chunk of
// ours, so the grAb chunk is spliced into its bytes.
//
// Built with the CMake option TAV_PNG (on by default) on Windows only.
#include <cstddef>
#include <cstring>
#include <string>
#include <utility>

#include "common/fail.h"
#include "picture/palette.h"
#include "picture/png_writer.h"
#include "picture/wic_com.h"

namespace tav {

namespace {

// The game palette as WIC colours, 0xAARRGGBB.
HRESULT make_palette(IWICImagingFactory* factory, com_ptr<IWICPalette>& palette) {
    WICColor colours[256];
    for (std::size_t i = 0; i < 256; ++i)
        colours[i] = (i == transparent_index ? 0u : 0xFF000000u) |
                     static_cast<WICColor>(game_palette[i][0]) << 16 |
                     static_cast<WICColor>(game_palette[i][1]) << 8 | game_palette[i][2];
    HRESULT hr = factory->CreatePalette(palette.put());
    if (SUCCEEDED(hr)) hr = palette->InitializeCustom(colours, 256);
    return hr;
}

// Paletted pictures compress best unfiltered, as libpng writes them.
HRESULT choose_no_filter(IPropertyBag2* options) {
    PROPBAG2 option{};
    wchar_t name[] = L"FilterOption";
    option.pstrName = name;
    VARIANT value{};
    value.vt = VT_UI1;
    value.bVal = WICPngFilterNone;
    return options->Write(1, &option, &value);
}

HRESULT write_frame(IWICImagingFactory* factory, IWICBitmapEncoder* encoder, const pixel_block& b) {
    com_ptr<IWICBitmapFrameEncode> frame;
    com_ptr<IPropertyBag2> options;
    HRESULT hr = encoder->CreateNewFrame(frame.put(), options.put());
    if (SUCCEEDED(hr)) hr = choose_no_filter(options.get());
    if (SUCCEEDED(hr)) hr = frame->Initialize(options.get());
    if (SUCCEEDED(hr)) hr = frame->SetSize(static_cast<UINT>(b.width), static_cast<UINT>(b.height));
    // The encoder answers with the nearest format it writes.
    WICPixelFormatGUID format = GUID_WICPixelFormat8bppIndexed;
    if (SUCCEEDED(hr)) hr = frame->SetPixelFormat(&format);
    if (SUCCEEDED(hr) && format != GUID_WICPixelFormat8bppIndexed)
        hr = WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT;
    com_ptr<IWICPalette> palette;
    if (SUCCEEDED(hr)) hr = make_palette(factory, palette);
    if (SUCCEEDED(hr)) hr = frame->SetPalette(palette.get());
    // The last row needs only its own width of the stride.
    const std::size_t least =
        static_cast<std::size_t>(b.stride) * static_cast<std::size_t>(b.height - 1) +
        static_cast<std::size_t>(b.width);
    if (SUCCEEDED(hr) && b.pixels.size() < least) hr = E_INVALIDARG;
    if (SUCCEEDED(hr))
        hr = frame->WritePixels(static_cast<UINT>(b.height), static_cast<UINT>(b.stride),
                                static_cast<UINT>(b.pixels.size()),
                                const_cast<BYTE*>(b.pixels.data()));
    if (SUCCEEDED(hr)) hr = frame->Commit();
    return hr;
}

// The bytes written into a stream of global memory.
HRESULT stream_bytes(IStream* stream, std::vector<unsigned char>& out) {
    STATSTG stat{};
    HRESULT hr = stream->Stat(&stat, STATFLAG_NONAME);
    HGLOBAL memory = nullptr;
    if (SUCCEEDED(hr)) hr = GetHGlobalFromStream(stream, &memory);
    if (FAILED(hr)) return hr;
    const void* data = GlobalLock(memory);
    if (!data) return HRESULT_FROM_WIN32(GetLastError());
    const auto* from = static_cast<const unsigned char*>(data);
    out.assign(from, from + stat.cbSize.QuadPart);
    GlobalUnlock(memory);
    return S_OK;
}

HRESULT encode(const pixel_block& b, std::vector<unsigned char>& out) {
    IWICImagingFactory* factory = nullptr;
    HRESULT hr = thread_imaging_factory(factory);
    com_ptr<IStream> stream;
    if (SUCCEEDED(hr)) hr = CreateStreamOnHGlobal(nullptr, TRUE, stream.put());
    com_ptr<IWICBitmapEncoder> encoder;
    if (SUCCEEDED(hr)) hr = factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.put());
    if (SUCCEEDED(hr)) hr = encoder->Initialize(stream.get(), WICBitmapEncoderNoCache);
    if (SUCCEEDED(hr)) hr = write_frame(factory, encoder.get(), b);
    if (SUCCEEDED(hr)) hr = encoder->Commit();
    if (SUCCEEDED(hr)) hr = stream_bytes(stream.get(), out);
    return hr;
}

}  // namespace

std::string png_writer_problem() {
    IWICImagingFactory* factory = nullptr;
    HRESULT hr = thread_imaging_factory(factory);
    com_ptr<IWICBitmapEncoder> encoder;
    if (SUCCEEDED(hr)) hr = factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.put());
    if (FAILED(hr))
        return "the Windows Imaging Component makes no PNG encoder: " + wic_error_text(hr);
    return {};
}

std::vector<unsigned char> png_file_bytes(const pixel_block& block,
                                          std::optional<grab_offsets> grab) {
    std::vector<unsigned char> file;
    const HRESULT hr = encode(block, file);
    if (FAILED(hr))
        throw png_write_error("the Windows Imaging Component won't write a PNG file: " +
                              wic_error_text(hr));
    if (!grab) return file;
    std::optional<std::vector<unsigned char>> with_grab = with_grab_chunk(std::move(file), *grab);
    // The encoder writes the pixels in IDAT chunks.
    TAV_ASSERT("picture", with_grab.has_value());
    return std::move(*with_grab);
}

}  // namespace tav
