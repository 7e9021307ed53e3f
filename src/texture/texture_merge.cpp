#include "texture/texture_merge.h"

#include "driver/run_state.h"

namespace tav {

void prepare_output_textures(run_state&) {}

}  // namespace tav
