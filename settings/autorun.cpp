#include "settings/autorun.h"

#include <cctype>
#include <cstdint>
#include <vector>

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

// The user changed the option with the options dialog's OK, and the save that
// follows has not yet carried it out.
bool autoRunChosen = false;

const char* const kReadError = "Error reading AutoRun information from system registry.";
const char* const kWriteError = "Error writing AutoRun information to system registry.";

// Whose the entry is. The entry is the machine's: a copy of the program that
// finds another copy's entry leaves it alone, or an administrator who tried a
// copy in Downloads once would make that file every user's logon program. So
// the entry changes only when it is provably this copy's or provably stale,
// and anything the program cannot tell counts as another copy's.
enum class Entry {
  Unknown,    // the Run key cannot be opened for reading
  Missing,    // no entry
  Empty,      // an entry with no text
  ThisCopy,   // this program's file in quotation marks, in whatever spelling
  Bare,       // this program's file without quotation marks, which Windows
              // reads word by word ("C:\Data\My.exe" first): put in quotes
  OtherCopy,  // anything else that is not provably stale
  Stale,      // a file in quotation marks on a fixed disk that is not there
};

// The longest path, its zero aside, that the ANSI file calls take (MAX_PATH).
constexpr std::size_t kLongestAnsiPath = 259;

// "C:\...": a full path on a drive of its own letter. Paths of the network
// ("\\server\share\...") never count as on a fixed disk.
bool OnDriveLetter(const std::string& path) {
  return path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' &&
         path[2] == '\\';
}

// Only there does "not found" mean gone, and only there is the file system
// asked anything: a share that cannot be reached or a floppy drive without a
// disk keeps the start-up waiting, or asks the user for a disk.
bool OnFixedDisk(const std::string& path) {
  return OnDriveLetter(path) && plat::IsFixedDrive(path[0]);
}

// Two names of one file: the same text, letter case aside, or on fixed disks
// the same once short (8.3) parts are long.
bool SameFile(const std::string& name, const std::string& exe) {
  if (plat::PathInOneCase(name) == plat::PathInOneCase(exe)) return true;
  if (!OnFixedDisk(name) || !OnFixedDisk(exe)) return false;
  return plat::PathInOneCase(plat::LongPathName(name)) ==
         plat::PathInOneCase(plat::LongPathName(exe));
}

// A dot in the last part of the name, after its last backslash.
bool HasExtension(const std::string& name) {
  const std::size_t slash = name.find_last_of('\\');
  return name.find('.', slash == std::string::npos ? 0 : slash + 1) != std::string::npos;
}

// `variables`: the text held environment variables, which may name another
// folder for each user who logs on, so it is never judged stale.
Entry Judge(const std::string& command, bool variables) {
  const std::string exe = plat::App().ExeName();
  const std::size_t begin = command.find_first_not_of(' ');
  if (begin != std::string::npos && command[begin] == '"') {
    const std::size_t end = command.find('"', begin + 1);
    const std::string file =
        command.substr(begin + 1, end == std::string::npos ? end : end - begin - 1);
    // CreateProcess adds ".exe" to a name whose last part has no extension,
    // so "C:\Apps\Quorvane" starts C:\Apps\Quorvane.exe.
    const std::string withExe = HasExtension(file) ? std::string() : file + ".exe";
    if (SameFile(file, exe) || (!withExe.empty() && SameFile(withExe, exe))) {
      return Entry::ThisCopy;
    }
    if (!variables && OnFixedDisk(file) && plat::LookUpFile(file) == plat::FileLookup::Missing &&
        (withExe.empty() || plat::LookUpFile(withExe) == plat::FileLookup::Missing)) {
      return Entry::Stale;
    }
    return Entry::OtherCopy;
  }
  // Without quotation marks: this copy's path, alone or followed by a blank
  // and arguments, is this copy's, whichever file Windows would try first.
  // Each run of words is compared, the whole text last. A run longer than
  // this copy's path and than any path the system's ANSI file calls take can
  // be neither: the search stops there, so that a text of thousands of words
  // costs no more than one of a few.
  if (begin == std::string::npos) return Entry::OtherCopy;
  const std::string words = command.substr(begin, command.find_last_not_of(' ') + 1 - begin);
  const std::size_t longest = exe.size() > kLongestAnsiPath ? exe.size() : kLongestAnsiPath;
  for (std::size_t end = words.find(' '); ; end = words.find(' ', end + 1)) {
    const std::size_t length = end == std::string::npos ? words.size() : end;
    if (length > longest) return Entry::OtherCopy;
    if (SameFile(words.substr(0, length), exe)) return Entry::Bare;
    if (end == std::string::npos) return Entry::OtherCopy;
  }
}

// Reads the entry with query access alone, which a user who may not change the
// machine-wide Run key still has. The text is read as RegReadStr reads it,
// whatever the value's type: the bytes up to the first zero; a REG_EXPAND_SZ
// value is expanded first, as Windows expands it at logon. A value too long
// for RegReadStr to read is nobody's command that this copy could judge, and
// so is one that keeps changing its size while it is read: another program
// writing it at that moment must not make it read as empty.
Entry ReadEntry() {
  RegKeyOwner key;
  if (!key.Open(RunKeyPath, reg::kQueryValue)) return Entry::Unknown;
  std::uint32_t type = 0;
  std::vector<std::uint8_t> data;
  for (int attempt = 0;; ++attempt) {
    std::uint32_t size = 0;
    if (reg::QueryValue(key.Get(), AutoRunValue, &type, nullptr, &size) != 0) {
      return Entry::Missing;
    }
    if (size > kLongestRegText) return Entry::OtherCopy;
    if (size == 0) return Entry::Empty;
    data.assign(size, 0);
    const long result = reg::QueryValue(key.Get(), AutoRunValue, &type, data.data(), &size);
    if (result == 0) {
      data.resize(size < data.size() ? size : data.size());
      break;
    }
    if (result != reg::kMoreData || attempt == 2) return Entry::OtherCopy;
  }
  std::string text;
  for (std::uint8_t byte : data) {
    if (byte == 0) break;
    text += static_cast<char>(byte);
  }
  if (text.empty()) return Entry::Empty;
  // Any variable may name another folder for each user who logs on: such an
  // entry is never judged stale, whether or not its type has it expanded.
  const bool variables = text.find('%') != std::string::npos;
  if (type != reg::kTypeExpandSz) return Judge(text, variables);
  std::string expanded;
  if (!plat::ExpandEnvironment(text, &expanded)) return Entry::OtherCopy;
  return Judge(expanded, variables);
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

// An entry is rewritten at start-up only when it is stale, so that a program
// that was moved puts it right, or this copy's without quotation marks;
// another copy's entry is left alone and the option shows off here until the
// user ticks it.
void CheckAutoRun() {
  autoRunChosen = false;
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

bool AutoRunStartsThisCopy() {
  const Entry entry = ReadEntry();
  return entry == Entry::ThisCopy || entry == Entry::Bare;
}

void ChooseAutoRun(bool on) {
  Settings.AutoRun = on;
  autoRunChosen = true;
}

// The entry is the machine's, and others change it while this copy runs: an
// administrator, the installer, another copy. So a save changes it only to
// carry out the user's own change of the option in this run; any other save
// leaves it as it stands, and this copy's belief at start-up is never
// enforced again. The change is tried once: whether or not it could be made,
// the next save leaves the entry alone.
//
// The Run key is opened for writing only when the entry has to change, so that
// a user who may only read it sees no error for an entry that is already right.
// Turned off, the program removes its own entry, an empty or a stale one,
// never another copy's, nor one it could not read; turned on, it writes its
// own over any other. A change that cannot be made leaves the option showing
// what the entry does as it stands: on only while it starts this copy.
void ApplyAutoRun() {
  if (!autoRunChosen) return;
  autoRunChosen = false;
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
