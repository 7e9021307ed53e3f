#include "picture/fonts.h"

namespace tav {

void init_fonts(sign_fonts& fonts) { fonts = sign_fonts{}; }

}  // namespace tav
