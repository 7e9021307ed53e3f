// <windows.h> for the Windows backends of the host layer.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX  // min and max macros would break std::numeric_limits<>::max()
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
