// The start-with-Windows entry in the machine-wide Run key: how start-up reads
// (and repairs) it, what each save does with it, what a user who may read but
// not write the Run key sees, and that nothing else in the Run key is touched.
#include "settings/autorun.h"

#include <optional>
#include <string>
#include <vector>

#include "platform/registry_os.h"
#include "settings/reg.h"
#include "settings/store.h"
#include "tests/host/fixture.h"
#include "tests/host/registry_view.h"
#include "ui/dialogs.h"
#include "ui/options_form.h"

namespace qvtest {
namespace {

using plat::BoxKind;
using plat::headless::KeyName;
namespace reg = plat::reg;

const char* const kRunKey = RunKeyPath;
const char* const kEntry = AutoRunValue;
const char* const kExe = "C:\\Program Files\\Quorvane\\KOLB.exe";
const char* const kCommand = "\"C:\\Program Files\\Quorvane\\KOLB.exe\"";
// A copy elsewhere (a portable one in a folder of tools).
const char* const kOtherExe = "C:\\Tools\\Quorvane.exe";
// Its short name, as Windows 95's Explorer or an old installer may give it.
const char* const kShortExe = "C:\\PROGRA~1\\QUORVA~1\\KOLB.EXE";
const char* const kReadError = "Error reading AutoRun information from system registry.";
const char* const kWriteError = "Error writing AutoRun information to system registry.";
// A Run key that a limited user may read but not change.
constexpr std::uint32_t kReadOnly = reg::kSetValue | reg::kCreateSubKey;

using Entry = std::optional<std::pair<std::uint32_t, Bytes>>;

class AutoRunTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    Prepare();
  }
  // A fresh registry whose Run key holds two other programs' entries.
  void Prepare() {
    world().Reset();
    Settings = TSettings();
    world().exePath = kExe;
    world().AddShortName(kShortExe, kExe);
    world().SetString(kRunKey, "Other Tool", "C:\\Tools\\other.exe /min");
    world().SetDword(kRunKey, "Numbered", 7);
  }
  // The Run key as Prepare left it, with the program's entry as given.
  static KeyContents RunKeyWith(const Entry& entry) {
    KeyContents contents{{KeyName("Other Tool"), {reg::kTypeSz, Text("C:\\Tools\\other.exe /min")}},
                         {KeyName("Numbered"), {reg::kTypeDword, Dword(7)}}};
    if (entry) contents[KeyName(kEntry)] = *entry;
    return contents;
  }
  static std::pair<std::uint32_t, Bytes> Command() { return {reg::kTypeSz, Text(kCommand)}; }
  static std::pair<std::uint32_t, Bytes> Stale() {
    return {reg::kTypeSz, Text("\"C:\\Old Place\\KOLB.exe\"")};
  }
  // Another copy's entry; the tests that use it make the file exist.
  static std::pair<std::uint32_t, Bytes> OtherCopy() {
    return {reg::kTypeSz, Text(std::string("\"") + kOtherExe + "\"")};
  }
  // This copy's, as an administrator may have typed it.
  static std::pair<std::uint32_t, Bytes> OtherCase() {
    return {reg::kTypeSz, Text("\"c:\\program files\\quorvane\\KOLB.EXE\"")};
  }
  static std::pair<std::uint32_t, Bytes> Unreachable() {
    return {reg::kTypeSz, Text("\"\\\\nohost\\share\\Quorvane.exe\"")};
  }
  // Another copy, C:\Apps\Quorvane.exe, which Windows starts from this.
  static std::pair<std::uint32_t, Bytes> NoExtension() {
    return {reg::kTypeSz, Text("\"C:\\Apps\\Quorvane\" /x")};
  }
  // A folder for each user, in a REG_SZ value (not expanded, never stale).
  static std::pair<std::uint32_t, Bytes> UserFolder() {
    return {reg::kTypeSz, Text("\"C:\\users\\%USERNAME%\\Quorvane.exe\"")};
  }
  static std::pair<std::uint32_t, Bytes> TooLong() {
    return {reg::kTypeSz, Text("\"C:\\Old Place\\KOLB.exe\"" + std::string(33000, ' '))};
  }
  // SetValue and DeleteValue calls on the Run key so far.
  int RunKeyWrites() { return world().valueWrites[KeyName(kRunKey)]; }
};

// The entry is judged by the file it names, compared as Windows compares file
// names (letter case and short names alike). It changes only when it is
// provably this copy's without quotation marks, or provably stale: a file in
// quotation marks on a fixed disk that the system reports missing. Anything
// else is another copy's, left alone, and the option shows off.
TEST_F(AutoRunTest, StartUpJudgesTheEntryByTheFileItNames) {
  const std::string other = kOtherExe;
  const std::string stale = "\"C:\\Old Place\\KOLB.exe\"";
  // This copy in a folder with a blank, beside a file and a program that
  // Windows would start instead of it from an unquoted entry.
  const char* const myTools = "C:\\Data\\My Tools\\Quorvane.exe";
  const std::vector<std::string> myFiles{"C:\\Data\\My", "C:\\Data\\My.exe"};
  struct Case {
    const char* what;
    Entry entry;
    std::vector<std::string> files;  // besides the program's own
    const char* exe;                 // this copy's path as the system reports it
    bool autoRun;
    bool rewritten;
    std::string otherDrives = "";                // drives that are no fixed disk
    std::vector<std::string> unknownFiles = {};  // look-ups that cannot tell
  } cases[] = {
      {"missing", std::nullopt, {}, kExe, false, false},
      {"empty text", {{reg::kTypeSz, Text("")}}, {}, kExe, false, false},
      {"no bytes at all", {{reg::kTypeSz, {}}}, {}, kExe, false, false},
      {"a zero byte first", {{kTypeBinary, {0, '"', 'C'}}}, {}, kExe, false, false},
      {"blanks only", {{reg::kTypeSz, Text("   ")}}, {}, kExe, false, false},

      // This copy's entry, in any spelling: kept, on.
      {"the command", Command(), {}, kExe, true, false},
      {"the command without its zero byte",
       {{kTypeBinary, Text(kCommand, false)}},
       {},
       kExe,
       true,
       false},
      {"the command as REG_EXPAND_SZ", {{kTypeExpandSz, Text(kCommand)}}, {}, kExe, true, false},
      {"the command, a zero and more bytes",
       {{reg::kTypeSz, Text(std::string(kCommand) + '\0' + "junk")}},
       {},
       kExe,
       true,
       false},
      {"other letter case",
       {{reg::kTypeSz, Text("\"c:\\program files\\quorvane\\kolb.EXE\"")}},
       {},
       kExe,
       true,
       false},
      {"the short name",
       {{reg::kTypeSz, Text("\"c:\\progra~1\\quorva~1\\kolb.exe\"")}},
       {},
       kExe,
       true,
       false},
      {"run by its short name, the long one stored", Command(), {}, kShortExe, true, false},
      {"a trailing blank",
       {{reg::kTypeSz, Text(std::string(kCommand) + " ")}},
       {},
       kExe,
       true,
       false},
      {"with an argument",
       {{reg::kTypeSz, Text(std::string(kCommand) + " /min")}},
       {},
       kExe,
       true,
       false},
      {"no closing quotation mark",
       {{reg::kTypeSz, Text("\"C:\\Program Files\\Quorvane\\KOLB.exe")}},
       {},
       kExe,
       true,
       false},
      {"REG_EXPAND_SZ, a variable",
       {{kTypeExpandSz, Text("\"%SystemDrive%\\Program Files\\Quorvane\\KOLB.exe\"")}},
       {},
       kExe,
       true,
       false},
      {"run from a share", {{reg::kTypeSz, Text("\"\\\\SERVER\\tools\\quorvane.exe\"")}}, {},
       "\\\\server\\tools\\Quorvane.exe", true, false, "", {}},
      {"blanks before the quotation mark",
       {{reg::kTypeSz, Text(std::string("  ") + kCommand + " /min")}},
       {},
       kExe,
       true,
       false},
      // Windows adds ".exe" to a name that has no extension.
      {"the name without .exe, with an argument",
       {{reg::kTypeSz, Text("\"C:\\Program Files\\Quorvane\\KOLB\" /x")}},
       {},
       kExe,
       true,
       false},

      // This copy without quotation marks, which Windows would read word by
      // word: put into quotes.
      {"the bare path", {{reg::kTypeSz, Text(kExe)}}, {}, kExe, true, true},
      {"the bare path in other case",
       {{reg::kTypeSz, Text("C:\\PROGRAM FILES\\QUORVANE\\KOLB.EXE")}},
       {},
       kExe,
       true,
       true},
      // Not only the first run of words is tried: Windows would start
      // C:\Data\My.exe from this one.
      {"the bare path with a blank, beside My and My.exe",
       {{reg::kTypeSz, Text(myTools)}},
       myFiles,
       myTools,
       true,
       true},
      {"the bare path with a blank and an argument, beside My and My.exe",
       {{reg::kTypeSz, Text(std::string(myTools) + " /min")}},
       myFiles,
       myTools,
       true,
       true},
      {"the bare path with thousands of arguments",
       {{reg::kTypeSz, Text(std::string(kExe) + [] {
           std::string many;
           for (int i = 0; i < 5000; ++i) many += " /a";
           return many;
         }())}},
       {},
       kExe,
       true,
       true},
      {"run by its short name, the bare long path",
       {{reg::kTypeSz, Text(std::string(kExe) + " /min")}},
       {},
       kShortExe,
       true,
       true},
      {"the bare short name with an argument",
       {{reg::kTypeSz, Text("C:\\PROGRA~1\\QUORVA~1\\KOLB.EXE /min")}},
       {},
       kExe,
       true,
       true},
      {"the bare path as REG_EXPAND_SZ",
       {{kTypeExpandSz, Text("%SYSTEMDRIVE%\\Program Files\\Quorvane\\KOLB.exe")}},
       {},
       kExe,
       true,
       true},

      // Another copy that exists: its entry, left alone; off here.
      {"another copy", {{reg::kTypeSz, Text('"' + other + '"')}}, {other}, kExe, false, false},
      {"another copy in other case",
       {{reg::kTypeSz, Text("\"c:\\TOOLS\\quorvane.EXE\"")}},
       {other},
       kExe,
       false,
       false},
      {"another copy, bare, with an argument",
       {{reg::kTypeSz, Text(other + " /min")}},
       {other},
       kExe,
       false,
       false},
      {"another copy beside this one",
       {{reg::kTypeSz, Text("\"C:\\Program Files\\Quorvane\\OLD.exe\"")}},
       {"C:\\Program Files\\Quorvane\\OLD.exe"},
       kExe,
       false,
       false},
      {"the installed copy's, when a copy elsewhere starts",
       Command(),
       {kExe},
       "D:\\kolb.exe",
       false,
       false},
      {"another copy as REG_EXPAND_SZ",
       {{kTypeExpandSz, Text("\"%SystemDrive%\\Apps\\Quorvane.exe\"")}},
       {"C:\\Apps\\Quorvane.exe"},
       kExe,
       false,
       false},
      {"another copy, its name without .exe",
       {{reg::kTypeSz, Text("\"C:\\Apps\\Quorvane\" /x")}},
       {"C:\\Apps\\Quorvane.exe"},
       kExe,
       false,
       false},
      {"another copy, blanks before the quotation mark",
       {{reg::kTypeSz, Text("   \"" + other + '"')}},
       {other},
       kExe,
       false,
       false},
      // Names on a share are compared as they stand: nothing is asked of
      // the network to make them long.
      {"another copy on a share, a short name, run from the share",
       {{reg::kTypeSz, Text("\\\\server\\tools\\QUORVA~1.EXE /min")}},
       {},
       "\\\\server\\tools\\Quorvane.exe",
       false,
       false},
      {"another copy on a share",
       {{reg::kTypeSz, Text("\"\\\\server\\tools\\Quorvane.exe\"")}},
       {"\\\\server\\tools\\Quorvane.exe"},
       kExe,
       false,
       false},

      // What the program cannot tell is another copy's: kept, off.
      {"a share that cannot be reached",
       {{reg::kTypeSz, Text("\"\\\\nohost\\share\\Quorvane.exe\"")}},
       {},
       kExe,
       false,
       false},
      {"a removable drive without its disk",
       {{reg::kTypeSz, Text("\"E:\\Quorvane.exe\"")}},
       {},
       kExe,
       false,
       false,
       "E"},
      {"a network drive",
       {{reg::kTypeSz, Text("\"N:\\Tools\\Quorvane.exe\"")}},
       {},
       kExe,
       false,
       false,
       "N"},
      {"a file that may not be looked at",
       {{reg::kTypeSz, Text("\"C:\\Locked\\Quorvane.exe\"")}},
       {},
       kExe,
       false,
       false,
       "",
       {"C:\\Locked\\Quorvane.exe"}},
      {"a variable that may name another folder for another user",
       {{kTypeExpandSz, Text("\"%UserProfile%\\Quorvane.exe\"")}},
       {},
       kExe,
       false,
       false},
      {"a variable, the file gone",
       {{kTypeExpandSz, Text("\"%SystemDrive%\\Old Place\\KOLB.exe\"")}},
       {},
       kExe,
       false,
       false},
      // CreateProcess would look it up in the folders of the process that
      // runs the Run key: never in the current folder, and never judged.
      {"a variable in REG_SZ, which Windows does not expand",
       {{reg::kTypeSz, Text("\"C:\\users\\%USERNAME%\\Quorvane.exe\"")}},
       {},
       kExe,
       false,
       false},
      {"a % in REG_SZ, the file gone",
       {{reg::kTypeSz, Text("\"C:\\Old 100%\\KOLB.exe\"")}},
       {},
       kExe,
       false,
       false},
      {"a name without a folder", {{reg::kTypeSz, Text("\"KOLB.exe\"")}}, {}, kExe, false, false},
      {"a name without a folder, bare", {{reg::kTypeSz, Text("KOLB.exe")}}, {}, kExe, false, false},
      {"a file that is gone, without quotation marks",
       {{reg::kTypeSz, Text(other + " /min")}},
       {},
       kExe,
       false,
       false},
      {"a number", {{reg::kTypeDword, Dword(1)}}, {}, kExe, false, false},
      {"a stale command longer than 32 KB",
       {{reg::kTypeSz, Text(stale + std::string(32769 - stale.size() - 1, ' '))}},
       {},
       kExe,
       false,
       false},

      // Stale: a file in quotation marks on a fixed disk that is not there (a
      // moved program's), rewritten.
      {"a file that is gone", {{reg::kTypeSz, Text('"' + other + '"')}}, {}, kExe, true, true},
      {"a file that is gone, with an argument",
       {{reg::kTypeSz, Text('"' + other + "\" /min")}},
       {},
       kExe,
       true,
       true},
      {"a file that is gone, as REG_EXPAND_SZ without a variable",
       {{kTypeExpandSz, Text('"' + other + '"')}},
       {},
       kExe,
       true,
       true},
      {"a file that is gone, its name without .exe, neither there",
       {{reg::kTypeSz, Text("\"C:\\Apps\\Quorvane\" /x")}},
       {},
       kExe,
       true,
       true},
      {"a file that is gone, blanks before the quotation mark",
       {{reg::kTypeSz, Text("  \"" + other + '"')}},
       {},
       kExe,
       true,
       true},
      {"a stale command of 32 KB",
       {{reg::kTypeSz, Text(stale + std::string(32768 - stale.size() - 1, ' '))}},
       {},
       kExe,
       true,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Prepare();
    world().exePath = c.exe;
    for (const std::string& file : c.files) world().AddFile(file);
    for (char drive : c.otherDrives) world().otherDrives.insert(drive);
    for (const std::string& file : c.unknownFiles) world().unknownFiles.insert(KeyName(file));
    if (c.entry) world().SetValue(kRunKey, kEntry, c.entry->first, c.entry->second);
    Settings.AutoRun = !c.autoRun;  // so that the outcome is set, not left over
    CheckAutoRun();
    EXPECT_EQ(Settings.AutoRun, c.autoRun);
    const Entry command{{reg::kTypeSz, Text('"' + std::string(c.exe) + '"')}};
    EXPECT_EQ(Contents(kRunKey), RunKeyWith(c.rewritten ? command : c.entry));
    EXPECT_EQ(RunKeyWrites(), c.rewritten ? 1 : 0);
    EXPECT_TRUE(world().boxes.empty());
    EXPECT_EQ(world().openKeys, 0);
    for (const std::string& path : world().pathsAsked) {
      EXPECT_NE(path.rfind("\\\\", 0), 0u) << "asked the network about " << path;
    }
  }
}

TEST_F(AutoRunTest, UnreadableRunKeyAtStartUpTurnsAutoRunOffWithAnErrorBox) {
  struct Case {
    const char* what;
    std::uint32_t refused;  // 0: the Run key is missing
    bool firstRun;
  } cases[] = {
      {"refused for query", reg::kQueryValue, false},
      {"refused for query and writing", reg::kQueryValue | reg::kWrite, false},
      {"missing", 0, false},
      {"refused, on the first run", reg::kQueryValue, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    if (!c.firstRun) StoreDefaults();
    if (c.refused == 0) {
      world().keys.erase(KeyName(kRunKey));
    } else {
      world().SetString(kRunKey, kEntry, "stale");
      world().refusedAccess[KeyName(kRunKey)] = c.refused;
    }
    Settings.AutoRun = true;
    bool formsExistAtTheBox = false;
    world().boxAnswers.push_back([&](const plat::headless::BoxRecord&) {
      formsExistAtTheBox = LBMainForm != nullptr || plat::App().MainForm() != nullptr;
      return plat::BoxResult::Ok;
    });
    Boot();
    EXPECT_FALSE(Settings.AutoRun);
    ASSERT_EQ(world().boxes.size(), c.firstRun ? 2u : 1u);
    const auto& box = world().boxes.back();
    EXPECT_EQ(box.kind, BoxKind::Error);
    EXPECT_EQ(box.title, "Error");
    EXPECT_EQ(box.text, kReadError);
    if (c.firstRun) {
      EXPECT_EQ(world().boxes[0].kind, BoxKind::Information);
    }
    EXPECT_FALSE(formsExistAtTheBox) << "the boxes come before any window";
    if (c.refused == 0) {
      EXPECT_FALSE(world().HasKey(kRunKey)) << "start-up creates no Run key";
    } else {
      EXPECT_EQ(Contents(kRunKey), RunKeyWith({{reg::kTypeSz, Text("stale")}}));
    }
    EXPECT_EQ(RunKeyWrites(), 0);
    EXPECT_EQ(world().openKeys, 0);
    Shutdown();
    booted_ = false;
  }
}

// A user who may read the Run key but not change it. Start-up reads the entry
// and writes nothing; only an entry that would have to change brings the
// writing error, once, at start-up: the save on the way out, with the option
// left alone, does not try again.
TEST_F(AutoRunTest, ReadOnlyRunKeyFromStartToExit) {
  struct Case {
    const char* what;
    Entry entry;
    bool autoRun;
    const char* startBox;
    const char* exitBox;
  } cases[] = {
      {"the command, set by an administrator", Command(), true, nullptr, nullptr},
      {"the command in other letter case", OtherCase(), true, nullptr, nullptr},
      {"another copy's entry", OtherCopy(), false, nullptr, nullptr},
      // Told once; the option then shows that no entry starts this copy.
      {"a stale entry", Stale(), false, kWriteError, nullptr},
      // Still starts this copy: on. Told once; the save on the way out does
      // not try again, as the user changed nothing.
      {"the bare path", {{reg::kTypeSz, Text(kExe)}}, true, kWriteError, nullptr},
      {"no entry", std::nullopt, false, nullptr, nullptr},
  };
  // Any refused part of KEY_WRITE keeps the key from being opened for writing.
  for (std::uint32_t refused : {kReadOnly, reg::kSetValue, reg::kCreateSubKey}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + ", refused access " + std::to_string(refused));
      SetUp();
      StoreDefaults();
      world().exePath = kExe;
      world().AddFile(kOtherExe);
      if (c.entry) world().SetValue(kRunKey, kEntry, c.entry->first, c.entry->second);
      world().refusedAccess[KeyName(kRunKey)] = refused;
      Settings.AutoRun = !c.autoRun;  // so that the outcome is set, not left over
      bool formsExistAtTheBox = false;
      world().boxAnswers.push_back([&](const plat::headless::BoxRecord&) {
        formsExistAtTheBox = LBMainForm != nullptr || plat::App().MainForm() != nullptr;
        return plat::BoxResult::Ok;
      });
      Boot();
      EXPECT_EQ(Settings.AutoRun, c.autoRun);
      std::vector<std::string> texts;
      if (c.startBox) texts.push_back(c.startBox);
      EXPECT_EQ(BoxTexts(), texts);
      if (c.startBox) {
        EXPECT_EQ(world().boxes[0].kind, BoxKind::Error);
        EXPECT_EQ(world().boxes[0].title, "Error");
        EXPECT_FALSE(formsExistAtTheBox) << "the box comes before any window";
      }

      Shutdown();
      booted_ = false;
      if (c.exitBox) texts.push_back(c.exitBox);
      EXPECT_EQ(BoxTexts(), texts);
      EXPECT_EQ(Contents(kRunKey), RunKeyWith(c.entry));
      EXPECT_EQ(RunKeyWrites(), 0);
      EXPECT_EQ(world().openKeys, 0);
    }
  }
}

// A save that carries out the user's change of the option makes the entry
// match AutoRun, and opens the Run key for writing only when the entry has to
// change: an entry that already starts this copy
// costs no write, so a user who may only read the key sees no error for it.
// Off removes this copy's entry or one that starts nothing, never another
// copy's, nor one that cannot be read; on (the user's tick) writes this copy's
// over any other. An entry that cannot be read is written all the same.
TEST_F(AutoRunTest, SaveChangesTheEntryOnlyWhenItDiffers) {
  constexpr std::uint32_t kNoRunKey = ~0u;
  struct Case {
    const char* what;
    bool autoRun;
    Entry before;
    std::uint32_t refused;  // kNoRunKey: the Run key is missing
    Entry after;
    const char* box;
    bool written;  // one SetValue or DeleteValue call on the Run key, else none
  } cases[] = {
      {"on, the command", true, Command(), 0, Command(), nullptr, false},
      {"on, a stale entry", true, Stale(), 0, Command(), nullptr, true},
      {"on, no entry", true, std::nullopt, 0, Command(), nullptr, true},
      {"on, read-only, the command", true, Command(), kReadOnly, Command(), nullptr, false},
      {"on, read-only, a stale entry", true, Stale(), kReadOnly, Stale(), kWriteError, false},
      {"on, read-only, no entry", true, std::nullopt, kReadOnly, std::nullopt, kWriteError, false},
      {"off, the command", false, Command(), 0, std::nullopt, nullptr, true},
      {"off, a stale entry", false, Stale(), 0, std::nullopt, nullptr, true},
      {"off, no entry", false, std::nullopt, 0, std::nullopt, nullptr, false},
      {"off, read-only, the command", false, Command(), kReadOnly, Command(), kWriteError, false},
      {"off, read-only, a stale entry", false, Stale(), kReadOnly, Stale(), nullptr, false},
      {"off, read-only, no entry", false, std::nullopt, kReadOnly, std::nullopt, nullptr, false},

      // This copy's entry in another spelling starts this copy: left as it is.
      {"on, the command as REG_EXPAND_SZ",
       true,
       {{kTypeExpandSz, Text(kCommand)}},
       0,
       {{kTypeExpandSz, Text(kCommand)}},
       nullptr,
       false},
      {"on, other letter case", true, OtherCase(), 0, OtherCase(), nullptr, false},
      {"on, read-only, other letter case", true, OtherCase(), kReadOnly, OtherCase(), nullptr,
       false},
      {"off, other letter case", false, OtherCase(), 0, std::nullopt, nullptr, true},
      {"on, the bare path", true, {{reg::kTypeSz, Text(kExe)}}, 0, Command(), nullptr, true},
      {"off, the bare path", false, {{reg::kTypeSz, Text(kExe)}}, 0, std::nullopt, nullptr, true},
      {"on, binary data", true, {{kTypeBinary, {1, 2}}}, 0, Command(), nullptr, true},

      // Another copy's entry: taken over only when the user ticked the option.
      {"on, another copy's", true, OtherCopy(), 0, Command(), nullptr, true},
      {"off, another copy's", false, OtherCopy(), 0, OtherCopy(), nullptr, false},
      {"on, read-only, another copy's", true, OtherCopy(), kReadOnly, OtherCopy(), kWriteError,
       false},

      // What the program cannot tell is another copy's: never removed.
      {"off, an unreachable share", false, Unreachable(), 0, Unreachable(), nullptr, false},
      {"off, a gone file without quotation marks", false,
       {{reg::kTypeSz, Text("C:\\Old Place\\KOLB.exe /min")}}, 0,
       {{reg::kTypeSz, Text("C:\\Old Place\\KOLB.exe /min")}}, nullptr, false},
      {"off, a variable, the file gone", false,
       {{kTypeExpandSz, Text("\"%UserProfile%\\KOLB.exe\"")}}, 0,
       {{kTypeExpandSz, Text("\"%UserProfile%\\KOLB.exe\"")}}, nullptr, false},
      {"off, a stale command longer than 32 KB", false, TooLong(), 0, TooLong(), nullptr, false},
      {"off, another copy, its name without .exe", false, NoExtension(), 0, NoExtension(), nullptr,
       false},
      {"off, a variable in REG_SZ", false, UserFolder(), 0, UserFolder(), nullptr, false},
      {"off, blanks only", false, {{reg::kTypeSz, Text("  ")}}, 0, {{reg::kTypeSz, Text("  ")}},
       nullptr, false},
      {"on, another copy, its name without .exe", true, NoExtension(), 0, Command(), nullptr, true},
      {"on, an unreachable share", true, Unreachable(), 0, Command(), nullptr, true},

      {"off, an empty entry", false, {{reg::kTypeSz, Text("")}}, 0, std::nullopt, nullptr, true},
      {"off, an entry of no bytes", false, {{reg::kTypeSz, {}}}, 0, std::nullopt, nullptr, true},

      {"on, refused create-subkey, a stale entry", true, Stale(), reg::kCreateSubKey, Stale(),
       kWriteError, false},
      {"off, refused set-value, the command", false, Command(), reg::kSetValue, Command(),
       kWriteError, false},
      {"on, refused query, no entry", true, std::nullopt, reg::kQueryValue, Command(), nullptr,
       true},
      {"on, refused query, the command", true, Command(), reg::kQueryValue, Command(), nullptr,
       true},
      {"on, refused query and writing, the command", true, Command(), reg::kQueryValue | kReadOnly,
       Command(), kWriteError, false},
      {"off, refused query, the command", false, Command(), reg::kQueryValue, Command(), nullptr,
       false},
      {"on, no Run key", true, std::nullopt, kNoRunKey, std::nullopt, kWriteError, false},
      {"off, no Run key", false, std::nullopt, kNoRunKey, std::nullopt, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Prepare();
    world().AddFile(kOtherExe);
    world().AddFile("C:\\Apps\\Quorvane.exe");
    if (c.before) world().SetValue(kRunKey, kEntry, c.before->first, c.before->second);
    if (c.refused == kNoRunKey) {
      world().keys.erase(KeyName(kRunKey));
    } else if (c.refused != 0) {
      world().refusedAccess[KeyName(kRunKey)] = c.refused;
    }
    ChooseAutoRun(c.autoRun);
    ApplyAutoRun();
    // After a change that could not be made: see FailedChangeShowsWhatTheEntryDoes.
    if (!c.box) {
      EXPECT_EQ(Settings.AutoRun, c.autoRun);
    }
    if (c.refused == kNoRunKey) {
      EXPECT_FALSE(world().HasKey(kRunKey)) << "the Run key is never created";
    } else {
      EXPECT_EQ(Contents(kRunKey), RunKeyWith(c.after));
    }
    if (c.box) {
      ASSERT_EQ(world().boxes.size(), 1u);
      EXPECT_EQ(world().boxes[0].kind, BoxKind::Error);
      EXPECT_EQ(world().boxes[0].title, "Error");
      EXPECT_EQ(world().boxes[0].text, c.box);
    } else {
      EXPECT_TRUE(world().boxes.empty());
    }
    EXPECT_EQ(RunKeyWrites(), c.written ? 1 : 0);
    EXPECT_EQ(world().openKeys, 0);
  }
}

// A change of the entry that cannot be made (the Run key may not be written):
// an error box says so, and the option then shows what the entry does as it
// stands, on only while it starts this copy. The next save does not try again
// and show the box once more.
TEST_F(AutoRunTest, FailedChangeShowsWhatTheEntryDoes) {
  const Entry bare{{reg::kTypeSz, Text(kExe)}};
  struct Case {
    const char* what;
    bool autoRun;
    Entry entry;
    bool autoRunAfter;
  } cases[] = {
      {"on, no entry", true, std::nullopt, false},
      {"on, a stale entry", true, Stale(), false},
      {"on, another copy's", true, OtherCopy(), false},
      {"on, the bare path (still starts this copy)", true, bare, true},
      {"off, the command", false, Command(), true},
      {"off, the bare path", false, bare, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Prepare();
    world().AddFile(kOtherExe);
    if (c.entry) world().SetValue(kRunKey, kEntry, c.entry->first, c.entry->second);
    world().refusedAccess[KeyName(kRunKey)] = kReadOnly;
    ChooseAutoRun(c.autoRun);
    ApplyAutoRun();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{kWriteError});
    EXPECT_EQ(Settings.AutoRun, c.autoRunAfter);
    ApplyAutoRun();  // the save at exit
    EXPECT_EQ(BoxTexts().size(), 1u) << "tried once";
    EXPECT_EQ(Contents(kRunKey), RunKeyWith(c.entry));
  }
}

// The user's tick refused by a read-only Run key: the options dialog shows it
// unticked afterwards, and the start-up of a stale entry alike.
TEST_F(AutoRunTest, RefusedTickIsNotShownAsTicked) {
  StoreDefaults();
  world().SetValue(kRunKey, kEntry, Stale().first, Stale().second);
  world().refusedAccess[KeyName(kRunKey)] = kReadOnly;
  Boot();
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{kWriteError});
  EXPECT_FALSE(Settings.AutoRun) << "the stale entry starts nothing";
  world().modalScripts.push_back([](plat::Form& form) {
    auto& f = static_cast<TOptionsForm&>(form);
    EXPECT_FALSE(f.AutoRunCB.Checked());
    f.AutoRunCB.Click();
    f.BitBtn1.Click();
  });
  ShowOptions();
  EXPECT_EQ(BoxTexts().size(), 2u);
  EXPECT_FALSE(Settings.AutoRun);
  world().modalScripts.push_back(
      [](plat::Form& form) { EXPECT_FALSE(static_cast<TOptionsForm&>(form).AutoRunCB.Checked()); });
  ShowOptions();
  Shutdown();
  booted_ = false;
  EXPECT_EQ(BoxTexts().size(), 2u) << "no box again at exit";
}

// The entry is the machine's: while this copy runs an administrator, the
// installer or another copy may change it. A save changes it only to carry
// out the user's own change of the option in this run; an OK that leaves the
// option alone and the save on the way out leave the entry as it stands, and
// the option shows, whenever the dialog opens, whether that entry starts this
// copy.
TEST_F(AutoRunTest, SavesLeaveAnEntryChangedWhileTheProgramRunsAsItStands) {
  struct Case {
    const char* what;
    Entry atStart;
    Entry changedTo;
    bool readOnly;
  } cases[] = {
      {"this copy's, changed to another copy's", Command(), OtherCopy(), false},
      {"this copy's, removed", Command(), std::nullopt, false},
      {"none, another copy's written", std::nullopt, OtherCopy(), false},
      {"none, this copy's written", std::nullopt, Command(), false},
      {"another copy's, this copy's written", OtherCopy(), Command(), false},
      {"this copy's, removed, a read-only Run key", Command(), std::nullopt, true},
      {"none, this copy's written, a read-only Run key", std::nullopt, Command(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    StoreDefaults();
    world().exePath = kExe;
    world().AddFile(kOtherExe);
    if (c.atStart) world().SetValue(kRunKey, kEntry, c.atStart->first, c.atStart->second);
    if (c.readOnly) world().refusedAccess[KeyName(kRunKey)] = kReadOnly;
    Boot();
    EXPECT_EQ(Settings.AutoRun, c.atStart == Command());
    world().keys[KeyName(kRunKey)].erase(KeyName(kEntry));
    if (c.changedTo) world().SetValue(kRunKey, kEntry, c.changedTo->first, c.changedTo->second);
    const bool startsThisCopy = c.changedTo == Command();

    world().modalScripts.push_back([&](plat::Form& form) {
      auto& f = static_cast<TOptionsForm&>(form);
      EXPECT_EQ(f.AutoRunCB.Checked(), startsThisCopy) << "the entry as it stands";
      f.BitBtn1.Click();
    });
    ShowOptions();
    EXPECT_EQ(Contents(kRunKey), RunKeyWith(c.changedTo)) << "after an OK";
    Shutdown();
    booted_ = false;
    EXPECT_EQ(Contents(kRunKey), RunKeyWith(c.changedTo)) << "after the save on the way out";
    EXPECT_EQ(RunKeyWrites(), 0);
    EXPECT_TRUE(world().boxes.empty());
    EXPECT_EQ(world().openKeys, 0);
  }
}

// The user's change in this run is carried out by its OK, against the entry
// as it stands then, and only once: the save on the way out leaves alone
// what others do with the entry afterwards.
TEST_F(AutoRunTest, TheUsersChangeIsCarriedOutOnceByItsOk) {
  for (bool tick : {true, false}) {
    SCOPED_TRACE(tick ? "ticked" : "cleared");
    SetUp();
    StoreDefaults();
    world().AddFile(kOtherExe);
    if (!tick) world().SetValue(kRunKey, kEntry, Command().first, Command().second);
    Boot();
    world().modalScripts.push_back([&](plat::Form& form) {
      auto& f = static_cast<TOptionsForm&>(form);
      EXPECT_EQ(f.AutoRunCB.Checked(), !tick);
      f.AutoRunCB.Click();
      f.BitBtn1.Click();
    });
    ShowOptions();
    EXPECT_EQ(Settings.AutoRun, tick);
    EXPECT_EQ(Contents(kRunKey), RunKeyWith(tick ? Entry(Command()) : std::nullopt));
    // An administrator then names another copy.
    world().SetValue(kRunKey, kEntry, OtherCopy().first, OtherCopy().second);
    Shutdown();
    booted_ = false;
    EXPECT_EQ(Contents(kRunKey), RunKeyWith(OtherCopy()));
    EXPECT_EQ(RunKeyWrites(), 1);
    EXPECT_TRUE(world().boxes.empty());
  }
}

// Another program may write the entry while this one reads it, between the
// query of its size and the read of its data. The entry is read again, and
// one that keeps growing is another copy's: never read as empty, which a
// cleared option would remove.
TEST_F(AutoRunTest, AnEntryThatGrowsWhileItIsReadIsNeverReadAsEmpty) {
  const std::string stale = "\"C:\\Old Place\\KOLB.exe\"";
  struct Case {
    const char* what;
    int growths;  // reads before which the entry grows by one blank
    bool autoRun;
    bool rewritten;
  } cases[] = {
      {"grows once, a stale entry read again", 1, true, true},
      {"grows twice", 2, true, true},
      {"keeps growing", 1000, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Prepare();
    std::string text = stale;
    world().SetString(kRunKey, kEntry, text);
    int growths = c.growths;
    world().beforeValueRead = [&](const std::string& name) {
      if (KeyName(name) != KeyName(kEntry) || growths == 0) return;
      --growths;
      text += ' ';
      world().SetString(kRunKey, kEntry, text);
    };
    CheckAutoRun();
    EXPECT_EQ(Settings.AutoRun, c.autoRun);
    world().beforeValueRead = nullptr;
    EXPECT_EQ(Contents(kRunKey), RunKeyWith({{reg::kTypeSz, Text(c.rewritten ? kCommand : text)}}));

    // Cleared by the user while the entry keeps growing: not removed.
    if (c.autoRun) continue;
    growths = 1000;
    world().beforeValueRead = [&](const std::string& name) {
      if (KeyName(name) != KeyName(kEntry)) return;
      text += ' ';
      world().SetString(kRunKey, kEntry, text);
    };
    ChooseAutoRun(false);
    ApplyAutoRun();
    world().beforeValueRead = nullptr;
    EXPECT_NE(world().FindValue(kRunKey, kEntry), nullptr);
  }
}

// The registry model the read-only cases rest on: an open asking for a refused
// bit fails while query access alone opens, and a handle may only do what it
// was opened for, as on Windows.
TEST_F(AutoRunTest, RegistryModelOfAReadOnlyRunKey) {
  world().SetString(kRunKey, kEntry, kCommand);
  world().refusedAccess[KeyName(kRunKey)] = kReadOnly;
  reg::Key key = 0;
  EXPECT_NE(reg::OpenKey(reg::Root::LocalMachine, kRunKey, reg::kWrite, &key), 0);
  EXPECT_NE(reg::OpenKey(reg::Root::LocalMachine, kRunKey, reg::kSetValue, &key), 0);
  EXPECT_NE(reg::CreateKey(reg::Root::LocalMachine, kRunKey, reg::kWrite, &key), 0);
  EXPECT_EQ(world().openKeys, 0);

  ASSERT_EQ(reg::OpenKey(reg::Root::LocalMachine, kRunKey, reg::kQueryValue, &key), 0);
  std::uint32_t size = 0;
  EXPECT_EQ(reg::QueryValue(key, kEntry, nullptr, nullptr, &size), 0);
  EXPECT_EQ(size, Text(kCommand).size());
  const std::uint8_t data[] = {'x', 0};
  EXPECT_NE(reg::SetValue(key, kEntry, reg::kTypeSz, data, sizeof data), 0);
  EXPECT_NE(reg::DeleteValue(key, kEntry), 0);
  EXPECT_EQ(RunKeyWrites(), 2) << "refused calls are counted too";
  reg::CloseKey(key);

  world().refusedAccess.clear();
  ASSERT_EQ(reg::OpenKey(reg::Root::LocalMachine, kRunKey, reg::kWrite, &key), 0);
  EXPECT_NE(reg::QueryValue(key, kEntry, nullptr, nullptr, &size), 0) << "no query access";
  reg::CloseKey(key);
  EXPECT_EQ(Contents(kRunKey), RunKeyWith(Command()));
  EXPECT_EQ(world().openKeys, 0);
}

TEST_F(AutoRunTest, OtherRunEntriesSurviveStartUpSavesAndShutdown) {
  StoreDefaults();
  world().SetString(kRunKey, kEntry, "\"C:\\Old Place\\KOLB.exe\"");
  Boot();
  EXPECT_TRUE(Settings.AutoRun);
  EXPECT_EQ(Contents(kRunKey), RunKeyWith(Command()));

  SaveSettings(Settings);  // as an accepted options dialog does
  EXPECT_EQ(Contents(kRunKey), RunKeyWith(Command()));

  ChooseAutoRun(false);  // unticked in the options dialog
  Shutdown();
  EXPECT_EQ(Contents(kRunKey), RunKeyWith(std::nullopt));
  EXPECT_TRUE(world().boxes.empty());
  EXPECT_EQ(world().openKeys, 0);
}

// A text value is read up to 32 KB, the longest command line and its zero;
// a longer one is not read at all, whatever size it claims.
TEST_F(AutoRunTest, RegReadStrReadsNoTextLongerThan32KB) {
  for (std::size_t length : {32767u, 32768u, 100000u}) {
    SCOPED_TRACE(length);
    world().SetString("Software\\Test", "Long", std::string(length, 'x'));
    RegKeyOwner key;
    ASSERT_TRUE(key.Open("Software\\Test", reg::kQueryValue));
    EXPECT_EQ(RegReadStr(key.Get(), "Long").size(), length < 32768 ? length : 0u);
  }
}

}  // namespace
}  // namespace qvtest
