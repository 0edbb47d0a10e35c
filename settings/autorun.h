// The program's own entry in the machine-wide Run key, which has Windows start
// it at every logon. Only the one value "KOLB autorun command" is ever touched.
#pragma once

#include <string>

#include "platform/registry_os.h"

extern const char* const RunKeyPath;    // under HKEY_LOCAL_MACHINE
extern const char* const AutoRunValue;  // "KOLB autorun command"

// The program's command: its full path in double quotation marks.
std::string AutoRunCommand();

// At start-up: AutoRun from the entry, read with query access only. The entry
// is judged by the file it starts, compared as Windows compares file names:
// this copy's (AutoRun on), another existing copy's (left alone, AutoRun off),
// or one that starts no file that exists, which is rewritten with this copy's
// command (AutoRun on; when the Run key may not be written it stays, the user
// is told, and AutoRun is off unless the entry still starts this copy).
void CheckAutoRun();
// runKey is open with at least KEY_WRITE.
void WriteAutoRun(plat::reg::Key runKey);
// False when the Run key cannot be opened for writing.
bool DeleteAutoRun();
// At each save: the entry made to match AutoRun, written when on and removed
// when off, but only when it differs from that. Off never removes another
// copy's entry. When the entry has to change and cannot, an error box says so
// and AutoRun shows whether the entry as it stands starts this copy.
void ApplyAutoRun();
