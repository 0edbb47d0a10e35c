// The program's own entry in the machine-wide Run key, which has Windows start
// it at every logon. Only the one value "KOLB autorun command" is ever touched.
#pragma once

#include <string>

#include "platform/registry_os.h"

extern const char* const RunKeyPath;    // under HKEY_LOCAL_MACHINE
extern const char* const AutoRunValue;  // "KOLB autorun command"

// The program's command: its full path in double quotation marks.
std::string AutoRunCommand();

// At start-up: AutoRun from the entry; a stale entry is rewritten.
void CheckAutoRun();
void WriteAutoRun(plat::reg::Key runKey);
void DeleteAutoRun();
// At each save: the entry written when AutoRun is on, removed when off.
void ApplyAutoRun();
