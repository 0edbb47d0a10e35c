// The start-with-Windows entry in the machine-wide Run key: how start-up reads
// (and repairs) it, what each save does with it, and that nothing else in the
// Run key is ever touched.
#include "settings/autorun.h"

#include <optional>

#include "platform/registry_os.h"
#include "settings/store.h"
#include "tests/host/fixture.h"
#include "tests/host/registry_view.h"

namespace qvtest {
namespace {

using plat::BoxKind;
using plat::headless::KeyName;
namespace reg = plat::reg;

const char* const kRunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const char* const kEntry = "KOLB autorun command";
const char* const kExe = "C:\\Program Files\\Quorvane\\KOLB.exe";
const char* const kCommand = "\"C:\\Program Files\\Quorvane\\KOLB.exe\"";
const char* const kReadError = "Error reading AutoRun information from system registry.";
const char* const kWriteError = "Error writing AutoRun information to system registry.";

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
    world().SetString(kRunKey, "Other Tool", "C:\\Tools\\other.exe /min");
    world().SetDword(kRunKey, "Numbered", 7);
  }
  // The Run key as Prepare left it, with the program's entry as given.
  static KeyContents RunKeyWith(const std::optional<std::pair<std::uint32_t, Bytes>>& entry) {
    KeyContents contents{{KeyName("Other Tool"), {reg::kTypeSz, Text("C:\\Tools\\other.exe /min")}},
                         {KeyName("Numbered"), {reg::kTypeDword, Dword(7)}}};
    if (entry) contents[KeyName(kEntry)] = *entry;
    return contents;
  }
  static std::pair<std::uint32_t, Bytes> Command() { return {reg::kTypeSz, Text(kCommand)}; }
};

TEST_F(AutoRunTest, StartUpReadsTheEntryAndRewritesAStaleOne) {
  struct Case {
    const char* what;
    std::optional<std::pair<std::uint32_t, Bytes>> entry;
    bool autoRun;
    bool rewritten;
  } cases[] = {
      {"missing", std::nullopt, false, false},
      {"empty text", {{reg::kTypeSz, Text("")}}, false, false},
      {"no bytes at all", {{reg::kTypeSz, {}}}, false, false},
      {"a zero byte first", {{kTypeBinary, {0, '"', 'C'}}}, false, false},
      {"the command", Command(), true, false},
      {"the command without its zero byte", {{kTypeBinary, Text(kCommand, false)}}, true, false},
      {"the command as REG_EXPAND_SZ", {{kTypeExpandSz, Text(kCommand)}}, true, false},
      {"the command, a zero and more bytes",
       {{reg::kTypeSz, Text(std::string(kCommand) + '\0' + "junk")}},
       true,
       false},
      {"other letter case",
       {{reg::kTypeSz, Text("\"c:\\program files\\quorvane\\kolb.exe\"")}},
       true,
       true},
      {"another file",
       {{reg::kTypeSz, Text("\"C:\\Program Files\\Quorvane\\OLD.exe\"")}},
       true,
       true},
      {"the bare path", {{reg::kTypeSz, Text(kExe)}}, true, true},
      {"a trailing blank", {{reg::kTypeSz, Text(std::string(kCommand) + " ")}}, true, true},
      {"the command cut short",
       {{reg::kTypeSz, Text("\"C:\\Program Files\\Quorvane\\KOLB.exe")}},
       true,
       true},
      {"a number", {{reg::kTypeDword, Dword(1)}}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Prepare();
    if (c.entry) world().SetValue(kRunKey, kEntry, c.entry->first, c.entry->second);
    Settings.AutoRun = !c.autoRun;  // so that the outcome is set, not left over
    CheckAutoRun();
    EXPECT_EQ(Settings.AutoRun, c.autoRun);
    EXPECT_EQ(Contents(kRunKey), RunKeyWith(c.rewritten ? Command() : c.entry));
    EXPECT_TRUE(world().boxes.empty());
    EXPECT_EQ(world().openKeys, 0);
  }
}

TEST_F(AutoRunTest, TheCommandFollowsTheProgramsPath) {
  world().exePath = "D:\\kolb.exe";
  world().SetString(kRunKey, kEntry, kCommand);
  CheckAutoRun();
  EXPECT_TRUE(Settings.AutoRun);
  EXPECT_EQ(world().FindValue(kRunKey, kEntry)->data, Text("\"D:\\kolb.exe\""));
}

TEST_F(AutoRunTest, UnreadableRunKeyAtStartUpTurnsAutoRunOffWithAnErrorBox) {
  struct Case {
    const char* what;
    std::uint32_t refused;  // 0: the Run key is missing
    bool firstRun;
  } cases[] = {
      {"refused for query", reg::kQueryValue, false},
      {"refused for setting values", reg::kSetValue, false},
      {"refused for creating subkeys", reg::kCreateSubKey, false},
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
    EXPECT_EQ(world().openKeys, 0);
    Shutdown();
    booted_ = false;
  }
}

TEST_F(AutoRunTest, SaveWritesOrDeletesTheEntry) {
  struct Case {
    const char* what;
    bool autoRun;
    std::optional<std::pair<std::uint32_t, Bytes>> before;
    std::uint32_t refused;
    bool runKeyMissing;
    std::optional<std::pair<std::uint32_t, Bytes>> after;
    const char* box;
  } cases[] = {
      {"off: the entry goes", false, Command(), 0, false, std::nullopt, nullptr},
      {"off: a stale entry goes",
       false,
       {{reg::kTypeSz, Text("x")}},
       0,
       false,
       std::nullopt,
       nullptr},
      {"off: no entry is no error", false, std::nullopt, 0, false, std::nullopt, nullptr},
      {"off: refused write fails silently", false, Command(), reg::kSetValue, false, Command(),
       nullptr},
      {"off: deleting needs no query access", false, Command(), reg::kQueryValue, false,
       std::nullopt, nullptr},
      {"off: no Run key", false, std::nullopt, 0, true, std::nullopt, nullptr},
      {"on: written", true, std::nullopt, 0, false, Command(), nullptr},
      {"on: a stale entry is replaced",
       true,
       {{kTypeBinary, {1, 2}}},
       0,
       false,
       Command(),
       nullptr},
      {"on: written again", true, Command(), 0, false, Command(), nullptr},
      {"on: writing needs no query access", true, std::nullopt, reg::kQueryValue, false, Command(),
       nullptr},
      {"on: refused write", true, std::nullopt, reg::kSetValue, false, std::nullopt, kWriteError},
      {"on: refused create-subkey",
       true,
       {{reg::kTypeSz, Text("x")}},
       reg::kCreateSubKey,
       false,
       {{reg::kTypeSz, Text("x")}},
       kWriteError},
      {"on: no Run key", true, std::nullopt, 0, true, std::nullopt, kWriteError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Prepare();
    if (c.before) world().SetValue(kRunKey, kEntry, c.before->first, c.before->second);
    if (c.runKeyMissing) world().keys.erase(KeyName(kRunKey));
    if (c.refused != 0) world().refusedAccess[KeyName(kRunKey)] = c.refused;
    Settings.AutoRun = c.autoRun;
    ApplyAutoRun();
    EXPECT_EQ(Settings.AutoRun, c.autoRun);
    if (c.runKeyMissing) {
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
    EXPECT_EQ(world().openKeys, 0);
  }
}

TEST_F(AutoRunTest, OtherRunEntriesSurviveStartUpSavesAndShutdown) {
  StoreDefaults();
  world().SetString(kRunKey, kEntry, "\"C:\\Old Place\\KOLB.exe\"");
  Boot();
  EXPECT_TRUE(Settings.AutoRun);
  EXPECT_EQ(Contents(kRunKey), RunKeyWith(Command()));

  SaveSettings(Settings);  // as an accepted options dialog does
  EXPECT_EQ(Contents(kRunKey), RunKeyWith(Command()));

  Settings.AutoRun = false;  // unticked in the options dialog
  Shutdown();
  EXPECT_EQ(Contents(kRunKey), RunKeyWith(std::nullopt));
  EXPECT_TRUE(world().boxes.empty());
  EXPECT_EQ(world().openKeys, 0);
}

}  // namespace
}  // namespace qvtest
