#include "settings/autorun.h"

#include "platform/application.h"
#include "platform/boxes.h"
#include "settings/reg.h"
#include "settings/settings.h"

const char* const RunKeyPath = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const char* const AutoRunValue = "KOLB autorun command";

namespace reg = plat::reg;

std::string AutoRunCommand() {
  return "\"" + plat::App().ExeName() + "\"";
}

void CheckAutoRun() {
  RegKeyOwner key;
  if (!key.Open(RunKeyPath, reg::kWrite | reg::kQueryValue)) {
    Settings.AutoRun = false;
    plat::ShowBox(plat::BoxKind::Error, "Error reading AutoRun information from system registry.");
    return;
  }
  const std::string entry = RegReadStr(key.Get(), AutoRunValue);
  if (entry.empty()) {
    Settings.AutoRun = false;
  } else if (entry == AutoRunCommand()) {
    Settings.AutoRun = true;
  } else {
    WriteAutoRun(key.Get());
  }
}

void WriteAutoRun(reg::Key runKey) {
  RegWriteStr(runKey, AutoRunValue, AutoRunCommand());
  Settings.AutoRun = true;
}

void DeleteAutoRun() {
  RegKeyOwner key;
  if (!key.Open(RunKeyPath, reg::kWrite)) return;
  reg::DeleteValue(key.Get(), AutoRunValue);
}

void ApplyAutoRun() {
  if (!Settings.AutoRun) {
    DeleteAutoRun();
    return;
  }
  RegKeyOwner key;
  if (!key.Open(RunKeyPath, reg::kWrite)) {
    plat::ShowBox(plat::BoxKind::Error, "Error writing AutoRun information to system registry.");
    return;
  }
  WriteAutoRun(key.Get());
}
