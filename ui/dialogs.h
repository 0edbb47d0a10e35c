// The options dialog and the about box, each opened by one routine that lets
// only one instance exist and brings the open one to the front when asked again.
#pragma once

void ShowOptions();
void ShowAbout();
