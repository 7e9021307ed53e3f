/*
 * Builds a namespace's two marker names from its letter, looks each up by name in the WAD, and
 * returns their entries only when both are found.
 */
#include "check/marker_range.h"

#include <string>

#include "check/engine_messages.h"
#include "check/findings.h"

namespace tav {

std::optional<marker_range> vanilla_marker_range(check_context& c, char letter, const char* what) {
    // The letter 'F' gives F_START here and F_END below.
    const std::string start_marker = std::string(1, letter) + "_START";
    const std::string end_marker = std::string(1, letter) + "_END";
    marker_range r{find_last(c.wad.last_of_name, start_marker),
                   find_last(c.wad.last_of_name, end_marker)};
    auto report_missing = [&](int32_t at, const std::string& marker) {
        if (at < 0)
            report_error(c.report, text_of(engine_lump_missing(c.target), marker.c_str()),
                         "no %s namespace: lump %s is missing", what, marker.c_str());
    };
    // Both markers are checked before the return below, so a WAD lacking both gets two errors, not
    // one.
    report_missing(r.start, start_marker);
    report_missing(r.end, end_marker);
    if (r.start < 0 || r.end < 0) return std::nullopt;
    return r;
}

}  // namespace tav
