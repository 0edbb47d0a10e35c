#include "tests/fuzz/settings_model.h"

#include <cctype>
#include <map>
#include <sstream>
#include <utility>

#include "platform/headless/headless.h"
#include "settings/store.h"

namespace qvfuzz {

namespace hl = plat::headless;
using Bytes = std::vector<std::uint8_t>;

// Written out here rather than taken from the program, so that a wrong path,
// name or text in the program shows as a failure.
const char* const kSettingsKey = "Software\\Korvath\\KOLB1008";
const char* const kRunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const char* const kEntryName = "KOLB autorun command";
const char* const kFirstRunText =
    "You are running this program for the first time on this system. Use taskbar icon to access "
    "program properties and set it up.";
const char* const kRunReadError = "Error reading AutoRun information from system registry.";
const char* const kRunWriteError = "Error writing AutoRun information to system registry.";

const char* const kSettingNames[kSettingCount] = {
    "FreeNowSize",  "FreeNowAt",      "SplashDelay",   "DisplayDelay", "SUCleanSize",
    "SUCleanDelay", "SUCleanRetries", "AutoCleaning",  "AutoError",    "AutoCleanRetries",
    "AutoCleanMax", "AutoCleanSize",  "AutoCleanDelay"};

// Access bits: query, set value, create subkey, enumerate, notify, read control.
constexpr std::uint32_t kAccessBits[] = {0x1, 0x2, 0x4, 0x8, 0x10, 0x20000};
constexpr std::uint32_t kQuery = 0x1;
constexpr std::uint32_t kWrite = 0x20006;

// REG_NONE, SZ, EXPAND_SZ, BINARY, DWORD, DWORD_BIG_ENDIAN, MULTI_SZ, QWORD.
constexpr std::uint32_t kTypes[] = {0, 1, 2, 3, 4, 5, 7, 11};
constexpr std::uint32_t kTypeSz = 1;
constexpr std::uint32_t kTypeDword = 4;

std::uint32_t ByteSource::Below(std::uint32_t n) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v = (v << 8) | Byte();
  return v % n;
}

namespace {

std::string RandomCase(const std::string& text, ByteSource& source) {
  std::string out = text;
  for (char& c : out) {
    if (std::isalpha(static_cast<unsigned char>(c)) && source.Percent(50)) {
      c = static_cast<char>(std::isupper(static_cast<unsigned char>(c))
                                ? std::tolower(static_cast<unsigned char>(c))
                                : std::toupper(static_cast<unsigned char>(c)));
    }
  }
  return out;
}

Bytes RandomBytes(ByteSource& source, std::uint32_t length, bool allowZero) {
  Bytes data(length);
  for (auto& b : data) {
    b = source.Byte();
    if (!allowZero && b == 0) b = static_cast<std::uint8_t>(1 + source.Below(255));
  }
  return data;
}

std::uint32_t RandomType(ByteSource& source) {
  if (source.Percent(10)) return source.Below(0xFFFFFFFFu);
  return kTypes[source.Below(sizeof kTypes / sizeof kTypes[0])];
}

std::uint32_t RandomRefusal(ByteSource& source) {
  if (source.Percent(60)) return 0;
  std::uint32_t bits = 0;
  for (std::uint32_t bit : kAccessBits) {
    if (source.Percent(35)) bits |= bit;
  }
  return bits;
}

// A number stored as a setting: mostly up to four bytes (where the rule is),
// otherwise anything up to sixteen.
StoredValue RandomSetting(ByteSource& source, const char* name) {
  StoredValue v;
  v.name = RandomCase(name, source);
  v.type = source.Percent(40) ? kTypeDword : RandomType(source);
  const std::uint32_t length = source.Percent(60) ? source.Below(5) : source.Below(17);
  v.data = RandomBytes(source, length, true);
  return v;
}

Bytes TextBytes(const std::string& text, bool zero) {
  Bytes data(text.begin(), text.end());
  if (zero) data.push_back(0);
  return data;
}

// The long path the short one stands for, and another copy's file.
const char* const kShortExe = "C:\\PROGRA~1\\QUORVA~1\\KOLB.EXE";
const char* const kLongExe = "C:\\Program Files\\Quorvane\\KOLB.exe";
const char* const kOtherCopy = "C:\\Tools\\Quorvane.exe";

std::string RandomExePath(ByteSource& source) {
  static const char* const kPaths[] = {kLongExe, "D:\\kolb.exe", kShortExe};
  if (source.Percent(75)) return kPaths[source.Below(3)];
  std::string path = "C:\\";
  const std::uint32_t length = 1 + source.Below(12);
  for (std::uint32_t i = 0; i < length; ++i) path += static_cast<char>(0x20 + source.Below(0x5F));
  return path + ".exe";
}

// The files of the machine besides the program's own.
void RandomFiles(ByteSource& source, Scenario& s) {
  if (source.Percent(50)) s.files.push_back(kOtherCopy);
  if (source.Percent(30)) s.files.push_back(kLongExe);
  if (source.Percent(60)) s.shortNames.emplace_back(kShortExe, kLongExe);
  if (source.Percent(20)) s.otherDrives += 'C';
  if (source.Percent(20)) s.otherDrives += 'D';
  if (source.Percent(20)) s.unknownFiles.push_back(kOtherCopy);
}

// The program's own Run entry in one of the shapes that matter.
std::optional<StoredValue> RandomEntry(ByteSource& source, const std::string& exePath) {
  const std::string command = "\"" + exePath + "\"";
  StoredValue v;
  v.name = RandomCase(kEntryName, source);
  v.type = source.Percent(70) ? kTypeSz : RandomType(source);
  switch (source.Below(15)) {
    case 13:  // the command or another copy's, with a variable, as REG_EXPAND_SZ
      v.type = 2;
      v.data = TextBytes(std::string("\"%SystemDrive%") +
                             (source.Percent(50) ? exePath.substr(2) : "\\Tools\\Quorvane.exe") +
                             "\"",
                         true);
      break;
    case 14:  // a share or a name without a folder
      v.data = TextBytes(source.Percent(50) ? "\"\\\\nohost\\share\\Quorvane.exe\"" : "KOLB.exe",
                         true);
      break;
    case 10:  // another copy's command, or a command naming the short or long path
      v.data = TextBytes(RandomCase(std::string("\"") +
                                        (source.Percent(50)   ? kOtherCopy
                                         : source.Percent(50) ? kShortExe
                                                              : kLongExe) +
                                        "\"",
                                    source),
                         true);
      break;
    case 11:  // a command with arguments, quoted or bare
      v.data = TextBytes((source.Percent(50) ? command : exePath) + " /min", true);
      break;
    case 12:  // the bare path of another copy, with blanks around it
      v.data = TextBytes(std::string("  ") + kOtherCopy + " ", true);
      break;
    case 0:
      return std::nullopt;
    case 1:  // empty text
      v.data = {0};
      break;
    case 2:  // no bytes at all
      break;
    case 3:  // any bytes, zeros included
      v.data = RandomBytes(source, source.Below(17), true);
      break;
    case 4:  // a text without its zero byte
      v.data = RandomBytes(source, 1 + source.Below(16), false);
      break;
    case 5:  // the command, with or without its zero byte, maybe more after it
      v.data = TextBytes(command, source.Percent(80));
      if (!v.data.empty() && v.data.back() == 0 && source.Percent(30)) {
        Bytes junk = RandomBytes(source, source.Below(8), true);
        v.data.insert(v.data.end(), junk.begin(), junk.end());
      }
      break;
    case 6:  // the command in other letter case
      v.data = TextBytes(RandomCase(command, source), true);
      break;
    case 7:  // the bare path
      v.data = TextBytes(exePath, true);
      break;
    case 8: {  // the command with one byte changed, cut short or lengthened
      std::string other = command;
      const std::uint32_t at = source.Below(static_cast<std::uint32_t>(other.size()));
      switch (source.Below(3)) {
        case 0:
          other[at] = static_cast<char>(1 + source.Below(255));
          break;
        case 1:
          other.resize(at);
          break;
        default:
          other += static_cast<char>(1 + source.Below(255));
      }
      v.data = TextBytes(other, true);
      break;
    }
    default:  // a zero byte before the command
      v.data = TextBytes(command, true);
      v.data.insert(v.data.begin(), 0);
  }
  return v;
}

std::vector<StoredValue> RandomNeighbours(ByteSource& source, const char* const* names,
                                          std::uint32_t nameCount) {
  std::vector<StoredValue> values;
  const std::uint32_t count = source.Below(4);
  for (std::uint32_t i = 0; i < count; ++i) {
    StoredValue v;
    v.name = RandomCase(names[source.Below(nameCount)], source);
    v.type = RandomType(source);
    v.data = RandomBytes(source, source.Below(17), true);
    values.push_back(std::move(v));
  }
  return values;
}

std::uint32_t LittleEndian(const std::optional<StoredValue>& v) {
  if (!v || v->data.size() > 4) return 0;
  std::uint32_t n = 0;
  for (std::size_t i = v->data.size(); i-- > 0;) n = (n << 8) | v->data[i];
  return n;
}

TSettings ExpectedFields(const Scenario& s) {
  std::uint32_t n[kSettingCount];
  for (int i = 0; i < kSettingCount; ++i) n[i] = LittleEndian(s.settings[i]);
  TSettings e = s.before;
  e.FreeNowSize = static_cast<std::uint16_t>(n[0] & 0xFFFF);
  e.FreeNowAt = static_cast<std::int32_t>(n[1]);
  e.SplashDelay = static_cast<std::int32_t>(n[2]);
  e.DisplayDelay = static_cast<std::int32_t>(n[3]);
  e.SUCleanSize = static_cast<std::uint16_t>(n[4] & 0xFFFF);
  e.SUCleanDelay = static_cast<std::int32_t>(n[5]);
  e.SUCleanRetries = static_cast<std::int32_t>(n[6]);
  e.AutoCleaning = (n[7] & 0xFF) != 0;
  e.AutoError = static_cast<std::uint8_t>(n[8] & 0xFF);
  e.AutoCleanRetries = static_cast<std::int32_t>(n[9]);
  e.AutoCleanMax = static_cast<std::uint16_t>(n[10] & 0xFFFF);
  e.AutoCleanSize = static_cast<std::uint16_t>(n[11] & 0xFFFF);
  e.AutoCleanDelay = static_cast<std::int32_t>(n[12]);
  return e;
}

// Each field of the record (AutoRun included) as a name and a number.
std::vector<std::pair<const char*, std::int64_t>> FieldList(const TSettings& s) {
  return {{"AutoRun", s.AutoRun},
          {"FreeNowSize", s.FreeNowSize},
          {"FreeNowAt", s.FreeNowAt},
          {"SplashDelay", s.SplashDelay},
          {"DisplayDelay", s.DisplayDelay},
          {"SUCleanSize", s.SUCleanSize},
          {"SUCleanDelay", s.SUCleanDelay},
          {"SUCleanRetries", s.SUCleanRetries},
          {"AutoCleaning", s.AutoCleaning},
          {"AutoError", s.AutoError},
          {"AutoCleanRetries", s.AutoCleanRetries},
          {"AutoCleanMax", s.AutoCleanMax},
          {"AutoCleanSize", s.AutoCleanSize},
          {"AutoCleanDelay", s.AutoCleanDelay}};
}

// The whole registry as plain values: key -> value name -> (type, data).
using Registry = std::map<std::string, std::map<std::string, std::pair<std::uint32_t, Bytes>>>;

Registry Snapshot() {
  Registry r;
  for (const auto& [key, values] : hl::W().keys) {
    auto& out = r[key];
    for (const auto& [name, value] : values) out[name] = {value.type, value.data};
  }
  return r;
}

std::string Hex(const Bytes& data) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (std::uint8_t b : data) {
    if (!out.empty()) out += ' ';
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return "[" + out + "]";
}

std::string DescribeRegistry(const Registry& r) {
  std::ostringstream out;
  for (const auto& [key, values] : r) {
    out << "  " << key << "\n";
    for (const auto& [name, value] : values) {
      out << "    " << name << " type " << value.first << " " << Hex(value.second) << "\n";
    }
  }
  return out.str();
}

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// "X:\..." on a drive that is a fixed disk in the scenario.
bool OnFixedDisk(const Scenario& s, const std::string& path) {
  return path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) &&
         path[1] == ':' && path[2] == '\\' &&
         s.otherDrives.find(static_cast<char>(std::toupper(static_cast<unsigned char>(path[0])))) ==
             std::string::npos;
}

// Whether the scenario's machine says the file is gone: on a fixed disk, not
// there (the program's own is), and not one whose look-up cannot tell.
bool Gone(const Scenario& s, const std::string& path) {
  if (!OnFixedDisk(s, path) || Upper(path) == Upper(s.exePath)) return false;
  for (const auto& file : s.files) {
    if (Upper(file) == Upper(path)) return false;
  }
  for (const auto& file : s.unknownFiles) {
    if (Upper(file) == Upper(path)) return false;
  }
  return true;
}

// One name of a file, whatever its case and whether it is short or long.
std::string OneName(const Scenario& s, const std::string& path) {
  for (const auto& [shortPath, longPath] : s.shortNames) {
    if (Upper(shortPath) == Upper(path)) return Upper(longPath);
  }
  return Upper(path);
}

// The same text letter case aside, or on fixed disks the same long name.
bool SameAsProgram(const Scenario& s, const std::string& path) {
  if (Upper(path) == Upper(s.exePath)) return true;
  return OnFixedDisk(s, path) && OnFixedDisk(s, s.exePath) &&
         OneName(s, path) == OneName(s, s.exePath);
}

// %SystemDrive% is C: in the headless environment; other names stay.
std::string Expanded(const std::string& text) {
  std::string out = text;
  for (std::size_t at; (at = Upper(out).find("%SYSTEMDRIVE%")) != std::string::npos;) {
    out.replace(at, 13, "C:");
  }
  return out;
}

enum class Whose { ThisQuoted, ThisBare, Stale, Another };

// Whose a command is: in quotation marks, this copy's file, or stale when it
// is gone (unless the text held a %, in any type of value); without them, this copy's when
// its path in any spelling is followed by nothing or a blank; anything else
// another copy's.
Whose Judge(const Scenario& s, const std::string& text, bool variables) {
  const auto begin = text.find_first_not_of(' ');
  if (begin == std::string::npos) return Whose::Another;
  if (text[begin] == '"') {
    const auto end = text.find('"', begin + 1);
    const std::string file =
        text.substr(begin + 1, end == std::string::npos ? end : end - begin - 1);
    // Without an extension in its last part, Windows starts the name with
    // ".exe" added: stale only when neither is there.
    const auto slash = file.rfind('\\');
    const bool extension =
        file.find('.', slash == std::string::npos ? 0 : slash + 1) != std::string::npos;
    if (SameAsProgram(s, file) || (!extension && SameAsProgram(s, file + ".exe"))) {
      return Whose::ThisQuoted;
    }
    return !variables && Gone(s, file) && (extension || Gone(s, file + ".exe")) ? Whose::Stale
                                                                                 : Whose::Another;
  }
  const std::string words = text.substr(begin, text.find_last_not_of(' ') + 1 - begin);
  for (std::size_t i = 0; i <= words.size(); ++i) {
    if ((i == words.size() || words[i] == ' ') && SameAsProgram(s, words.substr(0, i))) {
      return Whose::ThisBare;
    }
  }
  return Whose::Another;
}

void Install(const Scenario& s) {
  hl::World& w = hl::W();
  w.Reset();
  w.exePath = s.exePath;
  if (s.settingsKey) {
    w.keys[hl::KeyName(kSettingsKey)];
    for (const auto& v : s.unrelatedSettings) w.SetValue(kSettingsKey, v.name, v.type, v.data);
    for (const auto& v : s.settings) {
      if (v) w.SetValue(kSettingsKey, v->name, v->type, v->data);
    }
  }
  if (s.settingsRefused) w.refusedAccess[hl::KeyName(kSettingsKey)] = s.settingsRefused;
  if (s.runKey) {
    w.keys[hl::KeyName(kRunKey)];
    for (const auto& v : s.otherRunEntries) w.SetValue(kRunKey, v.name, v.type, v.data);
    if (s.entry) w.SetValue(kRunKey, s.entry->name, s.entry->type, s.entry->data);
  }
  if (s.runRefused) w.refusedAccess[hl::KeyName(kRunKey)] = s.runRefused;
  for (const auto& file : s.files) w.AddFile(file);
  for (const auto& [shortPath, longPath] : s.shortNames) w.AddShortName(shortPath, longPath);
  for (char drive : s.otherDrives) w.otherDrives.insert(drive);
  for (const auto& file : s.unknownFiles) w.unknownFiles.insert(hl::KeyName(file));
  Settings = s.before;
}

}  // namespace

Scenario MakeScenario(ByteSource& source) {
  Scenario s;
  s.settingsKey = source.Percent(80);
  s.settingsRefused = RandomRefusal(source);
  const bool allMissing = source.Percent(5);
  for (int i = 0; i < kSettingCount; ++i) {
    if (!allMissing && source.Percent(85)) s.settings[i] = RandomSetting(source, kSettingNames[i]);
  }
  static const char* const kLookalikes[] = {"FreeNow",   "FreeNowSize2",  "AutoClean",
                                            "Unrelated", "AutoCleaningX", "KOLB autorun command"};
  s.unrelatedSettings = RandomNeighbours(source, kLookalikes, 6);

  s.runKey = source.Percent(90);
  s.runRefused = RandomRefusal(source);
  s.exePath = RandomExePath(source);
  RandomFiles(source, s);
  s.entry = RandomEntry(source, s.exePath);
  static const char* const kOthers[] = {"KOLB autorun", "KOLB autorun command ", "Other Tool",
                                        "SystemTray", "KOLB1008"};
  s.otherRunEntries = RandomNeighbours(source, kOthers, 5);

  TSettings& b = s.before;
  b.AutoRun = source.Percent(50);
  b.AutoError = static_cast<std::uint8_t>(source.Byte());
  b.SplashDelay = static_cast<std::int32_t>(source.Below(0xFFFFFFFFu));
  b.DisplayDelay = static_cast<std::int32_t>(source.Below(0xFFFFFFFFu));
  b.FreeNowSize = static_cast<std::uint16_t>(source.Below(0x10000));
  b.FreeNowAt = static_cast<std::int32_t>(source.Below(0xFFFFFFFFu));
  b.SUCleanSize = static_cast<std::uint16_t>(source.Below(0x10000));
  b.SUCleanDelay = static_cast<std::int32_t>(source.Below(0xFFFFFFFFu));
  b.SUCleanRetries = static_cast<std::int32_t>(source.Below(0xFFFFFFFFu));
  b.AutoCleaning = source.Percent(50);
  b.AutoCleanRetries = static_cast<std::int32_t>(source.Below(0xFFFFFFFFu));
  b.AutoCleanMax = static_cast<std::uint16_t>(source.Below(0x10000));
  b.AutoCleanSize = static_cast<std::uint16_t>(source.Below(0x10000));
  b.AutoCleanDelay = static_cast<std::int32_t>(source.Below(0xFFFFFFFFu));
  return s;
}

Result RunAndCheck(const Scenario& s) {
  Install(s);
  const Registry before = Snapshot();
  LoadSettings();

  Result result;
  std::ostringstream failure;
  hl::World& w = hl::W();

  // The settings: read only through query access, otherwise left as they were.
  const bool settingsReadable = s.settingsKey && (s.settingsRefused & kQuery) == 0;
  result.outcome = settingsReadable ? Outcome::Loaded : Outcome::FirstRun;
  TSettings expected = settingsReadable ? ExpectedFields(s) : s.before;

  // The Run entry: its bytes up to the first zero byte (REG_EXPAND_SZ
  // expanded), judged by the file they name. It is read with query access
  // alone; write access is needed only to rewrite it, which happens when it is
  // stale, or this copy's without quotation marks.
  Registry after = before;
  const bool runReadable = s.runKey && (s.runRefused & kQuery) == 0;
  const bool runWritable = runReadable && (s.runRefused & kWrite) == 0;
  const std::string command = "\"" + s.exePath + "\"";
  if (!runReadable) {
    result.runOutcome = RunOutcome::Unreadable;
    expected.AutoRun = false;
  } else {
    std::string text;
    if (s.entry) {
      for (std::uint8_t b : s.entry->data) {
        if (b == 0) break;
        text += static_cast<char>(b);
      }
    }
    const bool expand = s.entry && s.entry->type == 2;
    const bool tooLong = s.entry && s.entry->data.size() > 32768;
    const Whose whose = tooLong ? Whose::Another
                                : Judge(s, expand ? Expanded(text) : text,
                                        text.find('%') != std::string::npos);
    const bool thisCopy = whose == Whose::ThisQuoted || whose == Whose::ThisBare;
    if (text.empty() && !tooLong) {
      result.runOutcome = RunOutcome::Off;
      expected.AutoRun = false;
    } else if (whose == Whose::ThisQuoted) {
      result.runOutcome = RunOutcome::Matched;
      expected.AutoRun = true;
    } else if (whose == Whose::Another) {
      result.runOutcome = RunOutcome::Another;
      expected.AutoRun = false;
    } else if (runWritable) {
      result.runOutcome = RunOutcome::Rewritten;
      expected.AutoRun = true;
      after[hl::KeyName(kRunKey)][hl::KeyName(kEntryName)] = {kTypeSz, TextBytes(command, true)};
    } else {
      result.runOutcome = RunOutcome::Kept;
      // On only while the kept entry still starts this copy (a bare path).
      expected.AutoRun = thisCopy;
    }
  }

  // Loading writes nothing but a rewritten entry, and that once.
  int writes = 0;
  for (const auto& [key, count] : w.valueWrites) writes += count;
  const int expectedWrites = result.runOutcome == RunOutcome::Rewritten ? 1 : 0;
  if (writes != expectedWrites) {
    failure << "values set or deleted: " << writes << ", expected " << expectedWrites << "\n";
  }

  if (w.openKeys != 0) failure << "keys left open: " << w.openKeys << "\n";

  const auto want = FieldList(expected);
  const auto got = FieldList(Settings);
  for (std::size_t i = 0; i < want.size(); ++i) {
    if (want[i].second != got[i].second) {
      failure << want[i].first << " is " << got[i].second << ", expected " << want[i].second
              << "\n";
    }
  }

  std::vector<hl::BoxRecord> boxes;
  if (!settingsReadable)
    boxes.push_back({plat::BoxKind::Information, "Information", kFirstRunText});
  if (!runReadable) boxes.push_back({plat::BoxKind::Error, "Error", kRunReadError});
  if (result.runOutcome == RunOutcome::Kept) {
    boxes.push_back({plat::BoxKind::Error, "Error", kRunWriteError});
  }
  bool sameBoxes = boxes.size() == w.boxes.size();
  for (std::size_t i = 0; sameBoxes && i < boxes.size(); ++i) {
    sameBoxes = boxes[i].kind == w.boxes[i].kind && boxes[i].title == w.boxes[i].title &&
                boxes[i].text == w.boxes[i].text;
  }
  if (!sameBoxes) {
    failure << "boxes shown:\n";
    for (const auto& box : w.boxes) failure << "  " << box.title << ": " << box.text << "\n";
    failure << "expected:\n";
    for (const auto& box : boxes) failure << "  " << box.title << ": " << box.text << "\n";
  }

  const Registry now = Snapshot();
  if (now != after) {
    failure << "registry afterwards:\n" << DescribeRegistry(now);
    failure << "expected:\n" << DescribeRegistry(after);
  }

  result.failure = failure.str();
  return result;
}

std::string Describe(const Scenario& s) {
  std::ostringstream out;
  out << "settings key " << (s.settingsKey ? "present" : "absent") << ", refused bits 0x"
      << std::hex << s.settingsRefused << std::dec << "\n";
  for (int i = 0; i < kSettingCount; ++i) {
    out << "  " << kSettingNames[i] << ": ";
    if (s.settings[i]) {
      out << s.settings[i]->name << " type " << s.settings[i]->type << " "
          << Hex(s.settings[i]->data) << "\n";
    } else {
      out << "missing\n";
    }
  }
  for (const auto& v : s.unrelatedSettings) {
    out << "  also " << v.name << " type " << v.type << " " << Hex(v.data) << "\n";
  }
  out << "Run key " << (s.runKey ? "present" : "absent") << ", refused bits 0x" << std::hex
      << s.runRefused << std::dec << "\n";
  out << "  program: " << s.exePath << "\n";
  for (const auto& file : s.files) out << "  file: " << file << "\n";
  for (const auto& [shortPath, longPath] : s.shortNames) {
    out << "  short name: " << shortPath << " for " << longPath << "\n";
  }
  out << "  drives that are no fixed disk: " << s.otherDrives << "\n";
  for (const auto& file : s.unknownFiles) out << "  look-up cannot tell: " << file << "\n";
  if (s.entry) {
    out << "  entry " << s.entry->name << " type " << s.entry->type << " " << Hex(s.entry->data)
        << "\n";
  } else {
    out << "  no entry\n";
  }
  for (const auto& v : s.otherRunEntries) {
    out << "  also " << v.name << " type " << v.type << " " << Hex(v.data) << "\n";
  }
  out << "settings before the load:";
  for (const auto& [name, value] : FieldList(s.before)) out << " " << name << "=" << value;
  out << "\n";
  return out.str();
}

}  // namespace qvfuzz
