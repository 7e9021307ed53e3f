// A build with neither libpng nor the Windows Imaging Component (TAV_PNG
// off) writes no PNG files; the driver refuses /A before any is asked for.
#include "picture/png_writer.h"

namespace tav {

std::string png_writer_problem() {
    return "it was built without libpng";
}

std::vector<unsigned char> png_file_bytes(const pixel_block&, std::optional<grab_offsets>) {
    throw png_write_error("this TAV writes no PNG files (" + png_writer_problem() + ")");
}

}  // namespace tav
