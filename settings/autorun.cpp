#include "settings/autorun.h"

#include <cstdint>
#include <vector>

#include "platform/application.h"
#include "platform/boxes.h"
#include "settings/reg.h"
#include "settings/settings.h"

const char* const RunKeyPath = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const char* const AutoRunValue = "KOLB autorun command";

namespace reg = plat::reg;

namespace {

const char* const kReadError = "Error reading AutoRun information from system registry.";
const char* const kWriteError = "Error writing AutoRun information to system registry.";

// What the entry holds, as far as a save needs to know.
enum class Entry {
  Unknown,  // the Run key cannot be opened for reading
  Missing,
  Command,  // exactly what WriteAutoRun would store
  Other,
};

// Reads the entry with query access alone, which a user who may not change the
// machine-wide Run key still has. A value that cannot be queried counts as
// missing, as it does for RegReadStr.
Entry StoredEntry() {
  RegKeyOwner key;
  if (!key.Open(RunKeyPath, reg::kQueryValue)) return Entry::Unknown;
  std::uint32_t size = 0;
  if (reg::QueryValue(key.Get(), AutoRunValue, nullptr, nullptr, &size) != 0) {
    return Entry::Missing;
  }
  if (size == 0) return Entry::Other;
  std::vector<std::uint8_t> data(size, 0);
  std::uint32_t type = 0;
  if (reg::QueryValue(key.Get(), AutoRunValue, &type, data.data(), &size) != 0) {
    return Entry::Other;
  }
  // RegWriteStr stores the text with its zero byte as REG_SZ; anything else,
  // even the same text in another shape, is written again.
  const std::string command = AutoRunCommand();
  std::vector<std::uint8_t> wanted(command.begin(), command.end());
  wanted.push_back(0);
  data.resize(size);
  return type == reg::kTypeSz && data == wanted ? Entry::Command : Entry::Other;
}

}  // namespace

std::string AutoRunCommand() {
  return "\"" + plat::App().ExeName() + "\"";
}

void CheckAutoRun() {
  std::string entry;
  {
    RegKeyOwner key;
    if (!key.Open(RunKeyPath, reg::kQueryValue)) {
      Settings.AutoRun = false;
      plat::ShowBox(plat::BoxKind::Error, kReadError);
      return;
    }
    entry = RegReadStr(key.Get(), AutoRunValue);
  }
  if (entry.empty()) {
    Settings.AutoRun = false;
    return;
  }
  if (entry == AutoRunCommand()) {
    Settings.AutoRun = true;
    return;
  }
  // Write access is asked for only now, since a limited user does not have it.
  RegKeyOwner key;
  if (!key.Open(RunKeyPath, reg::kWrite)) {
    // The entry still has Windows start the program (from wherever it names),
    // so AutoRun is on; the user learns that it could not be brought up to date.
    Settings.AutoRun = true;
    plat::ShowBox(plat::BoxKind::Error, kWriteError);
    return;
  }
  WriteAutoRun(key.Get());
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

// The Run key is opened for writing only when the entry has to change, so that
// a user who may only read it sees no error for an entry that is already right.
// When the entry cannot be read, the write or delete is tried as if it differed.
void ApplyAutoRun() {
  const Entry entry = StoredEntry();
  if (!Settings.AutoRun) {
    if (entry != Entry::Missing) DeleteAutoRun();
    return;
  }
  if (entry == Entry::Command) return;
  RegKeyOwner key;
  if (!key.Open(RunKeyPath, reg::kWrite)) {
    plat::ShowBox(plat::BoxKind::Error, kWriteError);
    return;
  }
  WriteAutoRun(key.Get());
}
