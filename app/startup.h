// The program's life: start-up, the message loop, shutdown.
#pragma once

// Claims the session's only copy of the program, then initialises the
// toolkit, loads the settings and creates the splash screen and the hidden
// main window. False, having done nothing else, when another copy runs: it
// was asked to show its main window, and this process ends.
bool StartUp();
// StartUp, the message loop, then the shutdown (forms destroyed newest first).
// Ends at once, with 0, when another copy runs.
int RunProgram();
