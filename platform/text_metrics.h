// A seam: each backend (platform/win32/, platform/headless/) implements it,
// and the program calls it.
//
// How much room a text takes on the screen, so that the program can lay out
// labels whose texts it does not know in advance.
#pragma once

#include <string>

#include "platform/types.h"

namespace plat {

class Label;

// The width in pixels of `text` drawn on one line in `font` by `label`, as a
// label without access keys draws it (in the label's place on the screen).
int TextWidth(const Font& font, const std::string& text, const Label& label);

}  // namespace plat
