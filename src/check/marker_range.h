// The vanilla engine's namespaces of flats and sprites: the entries between
// the last START and the last END marker of the directory.
#pragma once

#include <cstdint>
#include <optional>

#include "check/check_context.h"

namespace tav {

struct marker_range {
    int32_t start, end;  // the entries of the two markers; end may stand before start
};

// The markers LETTER_START and LETTER_END of the namespace of `what`
// ("flat"); each one missing is reported as the error the engine stops with,
// and then there is no range.
std::optional<marker_range> vanilla_marker_range(check_context& c, char letter, const char* what);

}  // namespace tav
