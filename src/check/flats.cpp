// The flats as the engine finds them at start-up.
#include <optional>
#include <string>

#include "check/marker_range.h"
#include "check/steps.h"

namespace tav {

namespace {

// A flat is 64 by 64 pixels, one byte each.
constexpr int32_t flat_bytes = 4096;

// The length counts as well as the name: an empty F1_START inside the block is a marker, but a
// lump of that name with data is checked as a flat.
bool is_inner_marker(std::string_view name, int32_t length) {
    return length == 0 && (name.ends_with("_START") || name.ends_with("_END"));
}

void check_flat_size(check_context& c, int32_t i) {
    const dir_entry& e = c.wad.entry(i);
    std::string_view name = name_at(c.wad, i);
    if (e.length == flat_bytes || is_inner_marker(name, e.length)) return;
    report_warning(c.report, "flat %s is %d bytes, not %d (the engine draws %s with it)",
                   std::string(name).c_str(), e.length, flat_bytes,
                   e.length < flat_bytes ? "garbage" : "only its first 4096 bytes");
}

}  // namespace

// Leaves in the context what check_levels needs to judge the flats that sectors name. Each early
// return of the vanilla branch leaves flat_namespace false, so that one fault at start-up doesn't
// bring a finding for every flat of every level.
void check_flats(check_context& c) {
    // Here an entry is a flat by its own namespace, not by its place between two markers, so
    // first_flat and last_flat keep their defaults.
    if (!c.vanilla()) {
        bool any = false;
        for (int32_t i = 0; i < c.wad.count(); ++i) {
            if (c.wad.space[static_cast<std::size_t>(i)] != boom_space::flats) continue;
            any = true;
            check_flat_size(c, i);
        }
        // The engine's own WAD holds a flat block, for its placeholder flat.
        c.flat_namespace = any;
        if (!any)
            report_warning(c.report,
                           "no flat namespace: the WAD has no F_START ... F_END block (the engine "
                           "draws its placeholder flat for every flat)");
        return;
    }
    std::optional<marker_range> markers = vanilla_marker_range(c, 'F', "flat");
    if (!markers) return;
    auto [start, end] = *markers;
    if (end < start) {
        report_error(c.report, "",
                     "the last F_END stands before the last F_START: the engine finds no flats");
        return;
    }
    c.flat_namespace = true;
    // The markers themselves are left out: with F_START at entry 10 and F_END at 14 the flats are
    // 11 to 13. Markers side by side, at 10 and 11, give 11 to 10, an empty range that the loop
    // passes over.
    c.first_flat = start + 1;
    c.last_flat = end - 1;
    for (int32_t i = c.first_flat; i <= c.last_flat; ++i) check_flat_size(c, i);
}

}  // namespace tav
