// A number typed into a spin control's box that the control cannot take (out
// of its range, or not a whole number) would silently give way to the
// control's last position. The options dialog's OK and the main window's
// Free commands refuse it instead, in the same words.
#pragma once

#include "platform/controls.h"
#include "platform/form.h"

// True when `spin` can take the text of its box. Otherwise shows an error
// box naming the range ("Enter a whole number from 1 to 512."), titled with
// the application title, then gives the box the focus with its text
// selected (turning to its page) and answers false.
bool TypedValueTaken(plat::Form& form, plat::UpDown& spin);
