// The program's own entry in the machine-wide Run key, which has Windows start
// it at every logon. Only the one value "KOLB autorun command" is ever touched.
#pragma once

#include <string>

#include "platform/registry_os.h"

extern const char* const RunKeyPath;    // under HKEY_LOCAL_MACHINE
extern const char* const AutoRunValue;  // "KOLB autorun command"

// The program's command: its full path in double quotation marks.
std::string AutoRunCommand();

// At start-up: AutoRun from the entry, read with query access only. A stale
// entry is rewritten; when the Run key may not be written, it stays, AutoRun is
// on all the same and the user is told.
void CheckAutoRun();
// runKey is open with at least KEY_WRITE.
void WriteAutoRun(plat::reg::Key runKey);
void DeleteAutoRun();
// At each save: the entry made to match AutoRun, written when on and removed
// when off, but only when it differs from that.
void ApplyAutoRun();
