// What tav.exe's PNG reader and writer share of the Windows Imaging Component,
// a set of COM objects: interface pointers that release themselves, the
// factory that makes the decoders and encoders, and the system's text for an
// error.
#pragma once

#include "platform/windows_api.h"
// After <windows.h>:
#include <wincodec.h>

#include <string>

namespace tav {

// An interface pointer, released when it goes; put() hands its place to the
// call that makes the object.
template <class T>
struct com_ptr {
    T* p = nullptr;
    com_ptr() = default;
    com_ptr(const com_ptr&) = delete;
    com_ptr& operator=(const com_ptr&) = delete;
    ~com_ptr() {
        if (p) p->Release();
    }
    T** put() { return &p; }
    T* get() const { return p; }
    T* operator->() const { return p; }
};

// Sets `factory` to the calling thread's imaging factory, which lives until
// the thread ends; the thread joins COM on its first call.  Pictures are read
// and written on several threads, and joining COM and making a factory for
// each file would cost as much as the file itself.  The reason when there is
// none, cached as well.
HRESULT thread_imaging_factory(IWICImagingFactory*& factory);

// The system's text for an error, in UTF-8 without its closing full stop, or
// its number.
std::string wic_error_text(HRESULT error);

}  // namespace tav
