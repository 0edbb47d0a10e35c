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
// (a REG_EXPAND_SZ one expanded first) is this copy's when it names this
// program's file, in any letter case or short form: in quotation marks it is
// kept (AutoRun on), without them it is rewritten in quotes. It is stale only
// when it names, in quotation marks and without environment variables, a file
// on a fixed local disk that the system reports missing: rewritten with this
// copy's command (AutoRun on). Anything else is another copy's, left alone
// (AutoRun off). When the Run key may not be written a rewrite is not made,
// the user is told, and AutoRun is off unless the entry still starts this copy.
void CheckAutoRun();
// runKey is open with at least KEY_WRITE.
void WriteAutoRun(plat::reg::Key runKey);
// False when the Run key cannot be opened for writing.
bool DeleteAutoRun();
// Whether the entry, as it stands now, starts this copy: what the option
// shows when the options dialog opens. Reads with query access only.
bool AutoRunStartsThisCopy();
// The user's change of the option (the options dialog's OK with the box
// changed): AutoRun set, and carried out by the next save.
void ChooseAutoRun(bool on);
// At each save: only after ChooseAutoRun, the entry made to match AutoRun,
// written when on and removed when off, but only when it differs from that;
// any other save leaves the entry as it stands. Off never removes another
// copy's entry. When the entry has to change and cannot, an error box says so
// and AutoRun shows whether the entry as it stands starts this copy.
void ApplyAutoRun();
