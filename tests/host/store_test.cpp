// The settings key: how stored data of any shape loads, the first run, missing
// values, refused access, and what each save writes.
#include "settings/store.h"

#include <array>

#include "platform/registry_os.h"
#include "settings/autorun.h"
#include "tests/host/fixture.h"
#include "tests/host/registry_view.h"

namespace qvtest {
namespace {

using plat::BoxKind;
using plat::headless::KeyName;
namespace reg = plat::reg;

// Text of the first-run information box, shown when loading cannot read the settings key.
const char* const kFirstRunText =
    "You are running this program for the first time on this system. Use taskbar icon to access "
    "program properties and set it up.";

// The thirteen stored settings in the order they are read.
constexpr std::array<const char*, 13> kNames = {
    "FreeNowSize",  "FreeNowAt",      "SplashDelay",   "DisplayDelay", "SUCleanSize",
    "SUCleanDelay", "SUCleanRetries", "AutoCleaning",  "AutoError",    "AutoCleanRetries",
    "AutoCleanMax", "AutoCleanSize",  "AutoCleanDelay"};

// The same settings' fields, widened so that they compare as one list.
std::array<std::int64_t, 13> Fields(const TSettings& s) {
  // Listed in kNames order, so that IndexOf(name) indexes this array; widening lets fields of
  // different widths compare as one list.
  return {s.FreeNowSize,  s.FreeNowAt,      s.SplashDelay,   s.DisplayDelay, s.SUCleanSize,
          s.SUCleanDelay, s.SUCleanRetries, s.AutoCleaning,  s.AutoError,    s.AutoCleanRetries,
          s.AutoCleanMax, s.AutoCleanSize,  s.AutoCleanDelay};
}

// An unknown name records a failure and returns 0, so the test goes on but checks FreeNowSize's
// slot.
std::size_t IndexOf(const std::string& name) {
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    if (name == kNames[i]) return i;
  }
  ADD_FAILURE() << "no setting " << name;
  return 0;
}

class StoreTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    // Indexing the map creates the Run key empty, so Contents(RunKeyPath) can later be checked for
    // being empty or holding one value.
    world().keys[KeyName(RunKeyPath)];  // present on every system
  }
};

// Each value's bytes are read as a little-endian number and cut to the field's width: Dword(70000)
// is 0x11170, whose low 16 bits give 4464; Text("123") is 31 32 33 00, giving 0x00333231; five or
// more bytes load as 0.
TEST_F(StoreTest, StoredDataOfAnyShapeLoadsAsALittleEndianNumber) {
  struct Case {
    const char* name;
    std::uint32_t type;
    Bytes data;
    std::int64_t loaded;
  } cases[] = {
      {"FreeNowSize", reg::kTypeDword, Dword(70000), 4464},  // low 16 bits
      {"FreeNowSize", reg::kTypeDword, Dword(0xFFFF), 65535},
      {"AutoCleanSize", reg::kTypeDword, Dword(0x12345678), 0x5678},
      {"FreeNowAt", reg::kTypeDword, Dword(65538), 65538},  // 32-bit fields keep every bit
      {"FreeNowAt", reg::kTypeDword, Dword(0xFFFFFFFF), -1},
      {"SUCleanRetries", reg::kTypeDword, Dword(0x80000000), INT32_MIN},
      {"AutoError", reg::kTypeDword, Dword(258), 2},  // low 8 bits
      {"AutoCleaning", reg::kTypeDword, Dword(256), 0},
      {"AutoCleaning", reg::kTypeDword, Dword(2), 1},
      {"AutoCleaning", reg::kTypeSz, Text("1"), 1},  // '1' is 0x31
      {"AutoCleaning", kTypeBinary, {0x00, 0x01}, 0},
      {"SplashDelay", reg::kTypeSz, Text("7"), 0x37},  // two bytes: '7' and its zero
      {"AutoCleanRetries", reg::kTypeSz, Text("123"), 0x00333231},
      {"DisplayDelay", kTypeBinary, {0x01, 0x02, 0x03}, 0x030201},
      {"AutoCleanMax", kTypeBinary, {0x80}, 0x80},
      {"SUCleanSize", kTypeBinary, {}, 0},
      {"SUCleanDelay", kTypeBinary, {0x01, 0x00, 0x00, 0x00, 0x00}, 0},  // over four bytes
      {"AutoCleanDelay", kTypeQword, {0x88, 0x13, 0, 0, 0, 0, 0, 0}, 0},
      {"SplashDelay", reg::kTypeSz, Text("1500"), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " case loading as " + std::to_string(c.loaded));
    // World and Settings are reset for each case, so one case's stored value cannot leak into the
    // next.
    world().Reset();
    Settings = TSettings();
    StoreDefaults();
    world().SetValue(SettingsKeyPath, c.name, c.type, c.data);
    LoadSettings();
    // Every other field keeps its stored default: each value goes to its own field.
    auto expected = Fields(TSettings());
    expected[IndexOf(c.name)] = c.loaded;
    EXPECT_EQ(Fields(Settings), expected);
    EXPECT_TRUE(world().boxes.empty());
    // Every key the load opens is closed again.
    EXPECT_EQ(world().openKeys, 0);
  }
}

TEST_F(StoreTest, FirstRunKeepsTheDefaultsAndTheFirstSaveWritesAllThirteen) {
  Boot();
  ASSERT_EQ(world().boxes.size(), 1u);
  EXPECT_EQ(world().boxes[0].kind, BoxKind::Information);
  EXPECT_EQ(world().boxes[0].title, "Information");
  EXPECT_EQ(world().boxes[0].text, kFirstRunText);
  EXPECT_EQ(Fields(Settings), Fields(TSettings()));
  EXPECT_FALSE(world().HasKey(SettingsKeyPath)) << "loading creates nothing";

  // The shutdown saves the defaults, each as a four-byte REG_DWORD.
  Shutdown();
  const std::pair<const char*, std::uint32_t> written[] = {
      {"FreeNowSize", 8},      {"FreeNowAt", 2},    {"SplashDelay", 1500},
      {"DisplayDelay", 2000},  {"SUCleanSize", 8},  {"SUCleanDelay", 2000},
      {"SUCleanRetries", 2},   {"AutoCleaning", 1}, {"AutoError", 2},
      {"AutoCleanRetries", 2}, {"AutoCleanMax", 1}, {"AutoCleanSize", 8},
      {"AutoCleanDelay", 5000}};
  KeyContents expected;
  for (const auto& [name, value] : written)
    expected[KeyName(name)] = {reg::kTypeDword, Dword(value)};
  EXPECT_EQ(Contents(SettingsKeyPath), expected);
  EXPECT_EQ(world().boxes.size(), 1u) << "the save shows nothing";
  EXPECT_TRUE(Contents(RunKeyPath).empty()) << "AutoRun stays off";
  EXPECT_EQ(world().openKeys, 0);
}

// The key exists but holds nothing: each missing value reads as 0, and since the key opened, no
// first-run box appears.
TEST_F(StoreTest, EmptyKeyLoadsAllZeroWithoutTheFirstRunBox) {
  world().keys[KeyName(SettingsKeyPath)];
  LoadSettings();
  EXPECT_EQ(Fields(Settings), decltype(Fields(Settings)){});
  EXPECT_TRUE(world().boxes.empty());
  EXPECT_TRUE(Contents(SettingsKeyPath).empty()) << "no default is put back";
  EXPECT_EQ(world().openKeys, 0);
}

// A missing AutoCleaning reads as 0, and loading writes nothing back in its place.
TEST_F(StoreTest, MissingAutoCleaningTurnsBackgroundCleaningOff) {
  StoreDefaults();
  world().keys[KeyName(SettingsKeyPath)].erase(KeyName("AutoCleaning"));
  LoadSettings();
  auto expected = Fields(TSettings());
  expected[IndexOf("AutoCleaning")] = 0;
  EXPECT_EQ(Fields(Settings), expected);
  EXPECT_EQ(world().FindValue(SettingsKeyPath, "AutoCleaning"), nullptr);
  EXPECT_TRUE(world().boxes.empty());
}

// Loading fails only when query access is refused; it then keeps the defaults and shows the
// first-run box, while refused write rights do not matter.
TEST_F(StoreTest, LoadAsksForQueryAccessOnly) {
  struct Case {
    std::uint32_t refused;
    bool loads;
  } cases[] = {
      {reg::kQueryValue, false},
      {reg::kQueryValue | reg::kSetValue, false},
      {reg::kWrite, true},
      {reg::kSetValue | reg::kCreateSubKey | 0x0008 | 0x0010, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("refused access " + std::to_string(c.refused));
    world().Reset();
    world().keys[KeyName(RunKeyPath)];
    Settings = TSettings();
    StoreDefaults();
    world().SetDword(SettingsKeyPath, "FreeNowSize", 24);
    world().refusedAccess[KeyName(SettingsKeyPath)] = c.refused;
    LoadSettings();
    EXPECT_EQ(Settings.FreeNowSize, c.loads ? 24 : 8);
    if (c.loads) {
      EXPECT_TRUE(world().boxes.empty());
    } else {
      EXPECT_EQ(Fields(Settings), Fields(TSettings()));
      ASSERT_EQ(world().boxes.size(), 1u);
      EXPECT_EQ(world().boxes[0].kind, BoxKind::Information);
      EXPECT_EQ(world().boxes[0].text, kFirstRunText);
    }
    EXPECT_EQ(world().openKeys, 0);
  }
}

// The save takes the spin positions from the edit boxes' texts: " +7" becomes 7, while "513" for
// the size and "0" for the attempts are out of range and leave the positions set before.
TEST_F(StoreTest, SaveStoresWhatTheFreeUpNowBoxesShowWithoutAFree) {
  StoreDefaults();
  Boot();
  struct Case {
    const char* size;
    const char* attempts;
    std::uint32_t savedSize, savedAttempts;
  } cases[] = {
      {"40", "4", 40, 4}, {"512", "1", 512, 1},
      {" +7", "5", 7, 5}, {"513", "0", 8, 2},  // out of range: the last valid positions
      {"abc", "", 8, 2},  // the box's own conversion error shows; the save still runs
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.size) + " / " + c.attempts);
    // Reset for each case so that a rejected text falls back to 8 and 2, not to the previous
    // case's value.
    main().FreeNowUD.SetPosition(8);
    main().FreeNowAtUD.SetPosition(2);
    main().Edit1.UserEdited(c.size);
    main().Edit2.UserEdited(c.attempts);
    const std::size_t boxes = world().boxes.size();
    SaveProgramSettings();
    EXPECT_EQ(world().boxes.size(), boxes) << "the save shows nothing";
    EXPECT_EQ(Contents(SettingsKeyPath).at(KeyName("FreeNowSize")).second, Dword(c.savedSize));
    EXPECT_EQ(Contents(SettingsKeyPath).at(KeyName("FreeNowAt")).second, Dword(c.savedAttempts));
    EXPECT_EQ(Settings.FreeNowSize, c.savedSize);
    EXPECT_EQ(Settings.FreeNowAt, static_cast<std::int32_t>(c.savedAttempts));
  }
  EXPECT_EQ(world().openKeys, 0);
}

TEST_F(StoreTest, SaveWritesEveryValueEveryTimeAsFourByteNumbers) {
  // Stored in other shapes, or missing: one save puts all thirteen back as REG_DWORD.
  StoreDefaults();
  world().SetValue(SettingsKeyPath, "SplashDelay", kTypeBinary, {0x10, 0x27});
  world().SetValue(SettingsKeyPath, "AutoCleaning", reg::kTypeSz, Text("1"));
  world().SetDword(SettingsKeyPath, "AutoError", 258);
  world().keys[KeyName(SettingsKeyPath)].erase(KeyName("AutoCleanDelay"));
  world().SetDword(SettingsKeyPath, "Unrelated", 77);
  Boot();
  SaveSettings(Settings);
  const KeyContents saved = Contents(SettingsKeyPath);
  // Fourteen values: the thirteen settings plus Unrelated, which the save leaves as it was.
  EXPECT_EQ(saved.size(), 14u);
  for (const char* name : kNames) {
    ASSERT_EQ(saved.count(KeyName(name)), 1u) << name;
    EXPECT_EQ(saved.at(KeyName(name)).first, reg::kTypeDword) << name;
    EXPECT_EQ(saved.at(KeyName(name)).second.size(), 4u) << name;
  }
  // Binary 10 27 loaded as 0x2710, which is 10000; AutoError 258 loaded as its low byte, 2; the
  // missing AutoCleanDelay loaded as 0.
  EXPECT_EQ(saved.at(KeyName("SplashDelay")).second, Dword(10000));
  EXPECT_EQ(saved.at(KeyName("AutoCleaning")).second, Dword(1));
  EXPECT_EQ(saved.at(KeyName("AutoError")).second, Dword(2));
  EXPECT_EQ(saved.at(KeyName("AutoCleanDelay")).second, Dword(0));
  EXPECT_EQ(saved.at(KeyName("Unrelated")).second, Dword(77));

  Settings.AutoCleaning = false;
  // A negative delay is written with its bits unchanged, so -1 becomes 0xFFFFFFFF.
  Settings.AutoCleanDelay = -1;
  SaveSettings(Settings);
  EXPECT_EQ(Contents(SettingsKeyPath).at(KeyName("AutoCleaning")).second, Dword(0));
  EXPECT_EQ(Contents(SettingsKeyPath).at(KeyName("AutoCleanDelay")).second, Dword(0xFFFFFFFF));
  EXPECT_EQ(world().openKeys, 0);
}

TEST_F(StoreTest, RefusedWriteShowsTheErrorWritesNothingAndStillAppliesAutoRun) {
  struct Case {
    std::uint32_t refused;
    bool saves;
  } cases[] = {
      {reg::kSetValue, false},
      {reg::kCreateSubKey, false},
      {reg::kQueryValue, true},  // the save asks for write access only
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("refused access " + std::to_string(c.refused));
    // Each case sets up anew and, at its end, shuts down and clears booted_, so the next case
    // boots from a fresh world.
    SetUp();
    StoreDefaults();
    world().SetDword(SettingsKeyPath, "FreeNowSize", 24);
    Boot();
    const KeyContents before = Contents(SettingsKeyPath);
    main().Edit1.UserEdited("40");
    // AutoRun is chosen before the refused write, to show it is still applied when the settings
    // write fails.
    ChooseAutoRun(true);  // as the options dialog's OK with the option ticked
    world().refusedAccess[KeyName(SettingsKeyPath)] = c.refused;
    SaveProgramSettings();
    if (c.saves) {
      EXPECT_TRUE(world().boxes.empty());
      EXPECT_EQ(Contents(SettingsKeyPath).at(KeyName("FreeNowSize")).second, Dword(40));
    } else {
      ASSERT_EQ(world().boxes.size(), 1u);
      EXPECT_EQ(world().boxes[0].kind, BoxKind::Error);
      EXPECT_EQ(world().boxes[0].title, "Error");
      EXPECT_EQ(world().boxes[0].text, "Error writing system registry.");
      EXPECT_EQ(Contents(SettingsKeyPath), before);
      // The spin positions are copied into Settings only when the key can be written, so the
      // loaded 24 stays.
      EXPECT_EQ(Settings.FreeNowSize, 24) << "the spin positions are taken only for a write";
    }
    // In every case the Run key holds the AutoRun value as REG_SZ with the program's command.
    EXPECT_EQ(Contents(RunKeyPath),
              (KeyContents{{KeyName(AutoRunValue), {reg::kTypeSz, Text(AutoRunCommand())}}}));
    EXPECT_EQ(world().openKeys, 0);
    Shutdown();
    booted_ = false;
  }
}

}  // namespace
}  // namespace qvtest
