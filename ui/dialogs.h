// The options dialog and the about box, each opened by one routine that lets
// only one instance exist and brings the open one to the front when asked again.
#pragma once

// The options dialog, filled from the settings; what its OK hands back the
// main window applies (ui/main_form.cpp).
void ShowOptions();
void ShowAbout();
