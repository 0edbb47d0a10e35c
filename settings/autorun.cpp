#include "settings/autorun.h"

#include <cctype>
#include <cstdint>

#include "platform/application.h"
#include "platform/boxes.h"
#include "platform/files_os.h"
#include "resources/shared_names.h"
#include "settings/reg.h"
#include "settings/settings.h"

const char* const RunKeyPath = QV_RUN_KEY;
const char* const AutoRunValue = QV_RUN_VALUE;

namespace reg = plat::reg;

namespace {

const char* const kReadError = "Error reading AutoRun information from system registry.";
const char* const kWriteError = "Error writing AutoRun information to system registry.";

// Whose the entry is, judged by the file that its command starts. The entry is
// the machine's: a copy of the program that finds another copy's entry leaves
// it alone, or an administrator who tried a copy in Downloads once would make
// that file every user's logon program.
enum class Entry {
  Unknown,    // the Run key cannot be opened for reading
  Missing,    // no entry
  Empty,      // an entry with no text
  ThisCopy,   // starts this program's file, in whatever spelling
  Bare,       // this program's file without quotation marks, which Windows
              // reads word by word ("C:\Program.exe" first): put in quotes
  OtherCopy,  // starts another file that exists: another copy's
  Stale,      // starts no file that exists (a program since moved), or is no command
};

// "C:\..." or "\\server\share\...": a name that does not depend on the
// current folder.
bool IsFullPath(const std::string& path) {
  if (path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' &&
      path[2] == '\\') {
    return true;
  }
  return path.compare(0, 2, "\\\\") == 0;
}

bool ExistingFile(const std::string& path) {
  return IsFullPath(path) && plat::FileExists(path);
}

// The file a command starts, read as Windows reads a command line: the path in
// quotation marks; without them, the shortest run of words that names an
// existing file (CreateProcess tries them in that order), else the whole text.
std::string NamedFile(const std::string& command, bool* quoted) {
  const std::size_t begin = command.find_first_not_of(' ');
  *quoted = begin != std::string::npos && command[begin] == '"';
  if (begin == std::string::npos) return {};
  if (*quoted) {
    const std::size_t end = command.find('"', begin + 1);
    return command.substr(begin + 1, end == std::string::npos ? end : end - begin - 1);
  }
  const std::string text = command.substr(begin, command.find_last_not_of(' ') + 1 - begin);
  for (std::size_t blank = text.find(' '); blank != std::string::npos;
       blank = text.find(' ', blank + 1)) {
    if (ExistingFile(text.substr(0, blank))) return text.substr(0, blank);
  }
  return text;
}

// Two names of one file: the same once short parts are long and the letter
// case is one, as the system compares them.
bool SameFile(const std::string& a, const std::string& b) {
  return plat::PathInOneCase(plat::LongPathName(a)) == plat::PathInOneCase(plat::LongPathName(b));
}

Entry Judge(const std::string& command) {
  if (command.empty()) return Entry::Empty;
  bool quoted = false;
  const std::string file = NamedFile(command, &quoted);
  if (IsFullPath(file) && SameFile(file, plat::App().ExeName())) {
    return quoted ? Entry::ThisCopy : Entry::Bare;
  }
  return ExistingFile(file) ? Entry::OtherCopy : Entry::Stale;
}

// Reads the entry with query access alone, which a user who may not change the
// machine-wide Run key still has. The text is read as RegReadStr reads it,
// whatever the value's type.
Entry ReadEntry() {
  RegKeyOwner key;
  if (!key.Open(RunKeyPath, reg::kQueryValue)) return Entry::Unknown;
  std::uint32_t size = 0;
  if (reg::QueryValue(key.Get(), AutoRunValue, nullptr, nullptr, &size) != 0) {
    return Entry::Missing;
  }
  return Judge(RegReadStr(key.Get(), AutoRunValue));
}

// Writes the program's command into the entry, asking for write access only
// now, since a limited user does not have it. False, with the error box, when
// the key cannot be opened for writing.
bool RewriteEntry() {
  RegKeyOwner key;
  if (!key.Open(RunKeyPath, reg::kWrite)) {
    plat::ShowBox(plat::BoxKind::Error, kWriteError);
    return false;
  }
  WriteAutoRun(key.Get());
  return true;
}

}  // namespace

std::string AutoRunCommand() {
  return "\"" + plat::App().ExeName() + "\"";
}

// An entry is rewritten at start-up only when it starts no file that exists,
// so that a program that was moved puts it right; another copy's entry is left
// alone and the option shows off here until the user ticks it.
void CheckAutoRun() {
  const Entry entry = ReadEntry();
  switch (entry) {
    case Entry::Unknown:
      Settings.AutoRun = false;
      plat::ShowBox(plat::BoxKind::Error, kReadError);
      return;
    case Entry::Missing:
    case Entry::Empty:
    case Entry::OtherCopy:
      Settings.AutoRun = false;
      return;
    case Entry::ThisCopy:
      Settings.AutoRun = true;
      return;
    case Entry::Bare:
    case Entry::Stale:
      // When the entry cannot be rewritten the user has been told, and the
      // option shows what the entry does as it stands: a bare path still
      // starts this copy, a stale entry starts nothing.
      Settings.AutoRun = RewriteEntry() || entry == Entry::Bare;
      return;
  }
}

void WriteAutoRun(reg::Key runKey) {
  RegWriteStr(runKey, AutoRunValue, AutoRunCommand());
  Settings.AutoRun = true;
}

bool DeleteAutoRun() {
  RegKeyOwner key;
  if (!key.Open(RunKeyPath, reg::kWrite)) return false;
  reg::DeleteValue(key.Get(), AutoRunValue);
  return true;
}

// The Run key is opened for writing only when the entry has to change, so that
// a user who may only read it sees no error for an entry that is already right.
// Turned off, the program removes its own entry or one that starts nothing,
// never another copy's, nor one it could not read; turned on (which only the
// user's tick does while another copy's entry is there), it writes its own.
// A change that cannot be made leaves the option showing what the entry does
// as it stands: on only while it starts this copy. So the user, told once, does
// not see an option that no entry carries out, nor the same box at every save.
void ApplyAutoRun() {
  const Entry entry = ReadEntry();
  const bool startsThisCopy = entry == Entry::ThisCopy || entry == Entry::Bare;
  if (!Settings.AutoRun) {
    if (startsThisCopy || entry == Entry::Empty || entry == Entry::Stale) {
      if (!DeleteAutoRun() && startsThisCopy) {
        plat::ShowBox(plat::BoxKind::Error, kWriteError);
        Settings.AutoRun = true;
      }
    }
    return;
  }
  if (entry != Entry::ThisCopy && !RewriteEntry()) Settings.AutoRun = startsThisCopy;
}
