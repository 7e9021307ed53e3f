// Growing the texture model's arrays: a failed allocation is the assertion
// of module `texture` that names the array.
#pragma once

#include "common/fail.h"

namespace tav {

template <class Grow>
void grow_or_fail(int line, const char* text, Grow&& grow) {
    grow_or_fail("texture", line, text, static_cast<Grow&&>(grow));
}

}  // namespace tav
