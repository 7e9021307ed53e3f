// Growing the texture model's arrays: a failed allocation is the assertion
// that names the array, as the program reports every allocation failure.
#pragma once

#include <new>

#include "common/fail.h"

namespace tav {

template <class Grow>
void grow_or_fail(int line, const char* text, Grow&& grow) {
    try {
        grow();
    } catch (const std::bad_alloc&) {
        assertion_failed("texture", line, text);
    }
}

}  // namespace tav
