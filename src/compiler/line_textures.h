// Textures from control lines.  Under [TEXTURES] (TEXTURE1) and [TEXTURE2] a
// line without an asterisk opens a texture (name, width, height); the
// asterisk lines under it place patches on it (name, originx, originy, and
// optionally stepdir and colormap, else 1 and 0).  A texture line with a sign
// gets one patch of its own name at 0,0, rendered from the sign; a patch line
// with a sign has its picture rendered from it.
#pragma once

#include "compiler/compile_state.h"
#include "texture/texture.h"

namespace tav {

// Fills `set` from the texture, [PNAMES] and [PATCHES] tables: its TEXTURE1
// and TEXTURE2 lists in control-file order, and its patch names.  Those are
// the [PNAMES] lines as written, a name twice included, when there are any,
// then the names the texture lines use that they lack (the names of asterisk
// lines and of texture lines with a sign, [TEXTURES] before [TEXTURE2], each
// once); without [PNAMES] lines the names the texture lines use, then those
// [PATCHES] adds, each once.  Every placement names the first slot of its
// patch.  Renders every sign into its patch's BMP file.  Prints "Info: %ld
// Non-duplicate patchnames found\n" and "Info: %ld textures built\n" (of both
// lists).
//
// A texture needs a width and a height of 1 to 32767, a patch offsets of
// -32768 to 32767, each written as a number: a texture line that fails is
// warned about and left out with its patch lines, a patch line on its own.
// Each texture left out counts in the compile's not_made.
void assemble_textures(compile_state& c, wad_tex& set);

}  // namespace tav
