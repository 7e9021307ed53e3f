// One line of a resource control file split into its fields: the input is the
// line.
#include "compiler/control_line.h"
#include "fuzz/fuzz_support.h"

namespace tav::fuzz {

int control_line_target(bytes in) {
    return run_catching([&] {
        control_line l = parse_control_line(as_text(in), "FUZZ.RES", 1, /*verbose=*/true);
        // The limits the fields are cut to.
        if (l.path.size() > 255 || l.sign.size() > 4095)
            throw std::logic_error("a field longer than its limit");
    });
}

}  // namespace tav::fuzz

TAV_FUZZ_TARGET(tav::fuzz::control_line_target)
