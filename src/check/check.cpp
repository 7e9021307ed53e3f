/*
 * Builds a view of the WAD, settles which game it holds, then passes one context through the
 * steps, whose counts check_failed turns into a pass or a fail.
 */
#include "check/check.h"

#include "check/steps.h"
#include "common/progress.h"

namespace tav {

check_report check_wad(const wad_file& wad, check_target target, bool written) {
    wad_view view;
    // The context keeps a reference to the view, so what make_wad_view fills in afterwards is seen
    // through it.
    check_context c{view, target};
    if (!make_wad_view(wad, view, target == check_target::boom)) {
        report_error(c.report, "", "%s can't be read", wad.name.c_str());
    } else {
        c.game = detect_game(view);
        print_message("Checking %s%s as %s for %s\n", written ? "the written " : "",
                      wad.name.c_str(), game_title(c.game),
                      c.vanilla() ? "the vanilla engine" : "a Boom-compatible engine");
        // check_levels reads the flat range that check_flats stores here, so it has to run after
        // it.
        check_directory(c);
        check_textures(c);
        check_flats(c);
        check_sprites(c);
        check_switches(c);
        check_animations(c);
        check_named_lumps(c);
        check_sounds(c);
        check_levels(c);
    }
    print_message("Check: %d errors, %d warnings\n", c.report.errors, c.report.warnings);
    return c.report;
}

bool check_failed(const check_report& r, bool strict) {
    return r.errors > 0 || (strict && r.warnings > 0);
}

}  // namespace tav
