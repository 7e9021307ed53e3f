/*
 * Gives each thread its own imaging factory and turns an HRESULT into readable text. The first
 * request on a thread builds a thread_local object that joins COM and then makes the factory;
 * later requests on that thread get the same pointer and result. The caller only borrows the
 * pointer.
 */
#include "picture/wic_com.h"

#include <cstddef>
#include <cstdio>

namespace tav {

namespace {

// COM joined in the multithreaded model while one lives.  A thread already in
// COM in another model is used as it is.
struct com_joined {
    HRESULT joined = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    com_joined() = default;
    com_joined(const com_joined&) = delete;
    com_joined& operator=(const com_joined&) = delete;
    ~com_joined() {
        // RPC_E_CHANGED_MODE is a failure code, so a thread that was in another model keeps its
        // COM; S_FALSE counts as success and needs this balancing call.
        if (SUCCEEDED(joined)) CoUninitialize();
    }
    bool usable() const { return SUCCEEDED(joined) || joined == RPC_E_CHANGED_MODE; }
};

// Members are destroyed in the opposite order: the factory is released before
// the thread leaves COM.
struct thread_com {
    com_joined com;
    com_ptr<IWICImagingFactory> factory;
    // Declared last because its initialiser reads com and fills factory, which must both exist by
    // then.
    HRESULT made = com.usable()
                       ? CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                          IID_PPV_ARGS(factory.put()))
                       : com.joined;
};

}  // namespace

HRESULT thread_imaging_factory(IWICImagingFactory*& factory) {
    thread_local const thread_com com;
    factory = com.factory.get();
    return com.made;
}

std::string wic_error_text(HRESULT error) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(error), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string out;
    if (length > 0) {
        // The first call only measures; the length is passed, so no terminator is counted.
        const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr,
                                              0, nullptr, nullptr);
        out.resize(static_cast<std::size_t>(bytes));
        WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), out.data(), bytes, nullptr,
                            nullptr);
    }
    LocalFree(text);
    // "Access is denied.\r\n" becomes "Access is denied".
    while (!out.empty() &&
           (out.back() == '\r' || out.back() == '\n' || out.back() == ' ' || out.back() == '.'))
        out.pop_back();
    if (out.empty()) {
        char number[64];
        std::snprintf(number, sizeof number, "the Windows Imaging Component reports error 0x%08lX",
                      static_cast<unsigned long>(error));
        out = number;
    }
    return out;
}

}  // namespace tav
