#include "ui/typed_value.h"

#include <string>

#include "platform/application.h"
#include "platform/boxes.h"

bool TypedValueTaken(plat::Form& form, plat::UpDown& spin) {
  plat::Edit& edit = spin.Buddy();
  if (spin.CanTake(edit.Text())) return true;
  std::string text = "Enter a whole number from ";
  text += spin.TextFor(spin.Min());
  text += " to ";
  text += spin.TextFor(spin.Max());
  text += '.';
  plat::ShowErrorBox(plat::App().Title(), text);
  // The box's nested loop may have ended the program and this form.
  if (!plat::App().Terminated()) form.FocusControl(edit);
  return false;
}
