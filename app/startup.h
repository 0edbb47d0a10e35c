// The program's life: start-up, the message loop, shutdown.
#pragma once

// Initialises the toolkit, loads the settings and creates the splash screen
// and the hidden main window.
void StartUp();
// StartUp, the message loop, then the shutdown (forms destroyed newest first).
int RunProgram();
