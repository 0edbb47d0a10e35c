// The options dialog and the about box are not part of this build yet: their
// commands exist and are bound, and do nothing until the dialogs arrive.
#include "ui/dialogs.h"

void ShowOptions() {}
void ShowAbout() {}
