// When the engine runs: the Free commands, the start-up tick, the background
// tick with what a failure does, and the Auto clean switch.
#include "memory/triggers.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "memory/status.h"
#include "settings/store.h"
#include "tests/host/fixture.h"
#include "ui/status_display.h"

namespace qvtest {
namespace {

using plat::BoxKind;
using plat::BoxResult;
constexpr BoxKind Warning = BoxKind::Warning;
constexpr BoxKind Error = BoxKind::Error;
constexpr BoxKind Information = BoxKind::Information;

// What each block the engine asks for does: leaves plenty free, leaves too
// little free, or runs out of memory.
enum Outcome { Reached, NotReached, NoMemory };

// Scripts the world's allocation hook. NoMemory refuses every block, Reached accepts it and raises
// free memory to 400 MB so the first block is enough, and NotReached accepts it but leaves free
// memory where it was. The tests below show the engine then asks for one block per attempt.
void ScriptBlocks(Outcome outcome) {
  plat::headless::W().onAllocate = [outcome](std::uint64_t) {
    if (outcome == NoMemory) return false;
    if (outcome == Reached) plat::headless::W().memory.availPhys = 400 * MB;
    return true;
  };
}

// Collects box kinds in the order shown, so a whole sequence of boxes is compared at once.
std::vector<BoxKind> BoxKinds() {
  std::vector<BoxKind> kinds;
  for (auto& box : plat::headless::W().boxes) kinds.push_back(box.kind);
  return kinds;
}

// ---------------------------------------------------------------------------
// The Free commands.

class FreeNowTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    StoreDefaults();
    // A start-up clean size of 0 keeps the start-up tick from allocating, so only the Free
    // commands produce allocations here.
    world().SetDword(SettingsKeyPath, "SUCleanSize", 0);
    Boot();
    main().Show();
    world().memory = Machine(512 * MB, 1 * MB);
  }
};

TEST_F(FreeNowTest, EveryFreeCommandRunsTheEngineWithTheSpinPositions) {
  const auto pressF9 = [&] { EXPECT_TRUE(main().HandleShortcut(plat::key::F9)); };
  // Traced from the rows: 4 attempts that never reach the target give 4 blocks of 24 MB and a
  // Warning. A block that reaches it stops after 1 with no box, a refused block stops after 1 with
  // an Error, and 1 attempt gives 1 block.
  struct Case {
    const char* name;
    std::function<void()> press;
    int megabytes;
    int attempts;
    Outcome outcome;
    std::size_t blocks;
    std::vector<BoxKind> boxes;
  } cases[] = {
      {"Free button", [&] { main().FreeNowBtn.Click(); }, 24, 4, NotReached, 4, {Warning}},
      {"tray menu item", [&] { main().FreeNowMI.Click(); }, 40, 2, Reached, 1, {}},
      {"window menu item", [&] { main().FreeNowMI2.Click(); }, 7, 5, NoMemory, 1, {Error}},
      {"F9", pressF9, 512, 1, NotReached, 1, {Warning}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Free memory, recorded allocations, boxes and cursor changes are reset so each case is judged
    // only on its own press.
    world().memory.availPhys = 1 * MB;
    world().allocations.clear();
    world().boxes.clear();
    world().cursorHistory.clear();
    ScriptBlocks(c.outcome);
    // Typing into the two edits sets what the command reads: the block size in megabytes and the
    // number of attempts.
    main().Edit1.UserEdited(std::to_string(c.megabytes));
    main().Edit2.UserEdited(std::to_string(c.attempts));
    bool busyInBox = false;
    // Answers the engine's box and records whether the busy cursor is still on while it is shown.
    world().boxAnswers.push_back([&](const plat::headless::BoxRecord&) {
      busyInBox = world().busyCursor;
      return BoxResult::Ok;
    });

    c.press();

    const std::uint64_t bytes = MegabytesToBytes(c.megabytes);
    EXPECT_EQ(world().allocations, std::vector<std::uint64_t>(c.blocks, bytes));
    EXPECT_EQ(BoxKinds(), c.boxes) << "the engine's own box, shown under emShowMessage";
    if (!c.boxes.empty()) {
      // The engine's box quotes the block size in bytes, not megabytes.
      EXPECT_NE(world().boxes[0].text.find(std::to_string(bytes)), std::string::npos);
      EXPECT_TRUE(busyInBox);
    }
    // The busy cursor goes on once and off once, whatever the outcome.
    EXPECT_EQ(world().cursorHistory, (std::vector<bool>{true, false}));
    EXPECT_EQ(Settings.FreeNowSize, c.megabytes) << "kept, whatever the outcome";
    EXPECT_EQ(Settings.FreeNowAt, c.attempts);
    world().boxAnswers.clear();
  }
}

// ---------------------------------------------------------------------------
// The start-up tick: once, emDisable, then background cleaning starts.

struct StartupCase {
  // Holds the start-up clean size in MB, whether AutoCleaning starts on, the scripted outcome, and
  // the blocks expected from the start-up tick.
  const char* id;
  int sizeMB;
  bool cleaningOn;
  Outcome outcome;
  std::size_t blocks;
};
// Gives gtest the case id to print in place of the struct's raw bytes.
void PrintTo(const StartupCase& c, std::ostream* os) {
  *os << c.id;
}

class StartupCleanTest : public ProgramTest, public ::testing::WithParamInterface<StartupCase> {
 protected:
  // Sets a start-up clean after 2500 ms with 3 retries, a background delay of 4000 ms and
  // AutoError emNothing. Blocks are scripted after Boot and before the start-up tick.
  void SetUp() override {
    ProgramTest::SetUp();
    StoreDefaults();
    world().SetDword(SettingsKeyPath, "SUCleanSize", GetParam().sizeMB);
    world().SetDword(SettingsKeyPath, "SUCleanRetries", 3);
    world().SetDword(SettingsKeyPath, "SUCleanDelay", 2500);
    world().SetDword(SettingsKeyPath, "AutoCleaning", GetParam().cleaningOn);
    world().SetDword(SettingsKeyPath, "AutoCleanDelay", 4000);
    world().SetDword(SettingsKeyPath, "AutoError", emNothing);
    world().memory = Machine(512 * MB, 512 * 1024);
    Boot();
    main().DisplayTimer.SetEnabled(false);  // only the cleaning queries memory
    ScriptBlocks(GetParam().outcome);
  }
};

TEST_P(StartupCleanTest, RunsOnceSilentlyThenStartsBackgroundCleaning) {
  const StartupCase& c = GetParam();
  // The counts at boot are baselines: the size-0 case must add nothing to them.
  const std::size_t notificationsAtBoot = world().notifications.size();
  const int queriesAtBoot = world().statusQueries;

  world().Advance(2499);
  EXPECT_TRUE(world().allocations.empty());
  world().Advance(1);
  // The start-up tick fires at exactly 2500 ms. NotReached gives 3 blocks, one per retry, NoMemory
  // stops at the refused first block, and size 0 asks for none.
  EXPECT_EQ(world().allocations, std::vector<std::uint64_t>(c.blocks, MegabytesToBytes(c.sizeMB)));
  EXPECT_TRUE(world().boxes.empty()) << "a failed start-up clean shows nothing";
  EXPECT_FALSE(main().StartupTimer.Enabled());
  EXPECT_EQ(main().AutoFreeTimer.Enabled(), c.cleaningOn);
  // Size 0 skips the clean entirely: no status query, no notification, and the caption keeps its
  // boot text.
  if (c.sizeMB == 0) {
    EXPECT_EQ(world().statusQueries, queriesAtBoot) << "nothing measured or refreshed";
    EXPECT_EQ(world().notifications.size(), notificationsAtBoot) << "no status shown";
    EXPECT_EQ(main().Caption(), "KOLB Main");
  } else {
    // Otherwise the caption shows the free memory as measured after the clean.
    EXPECT_EQ(main().Caption(), FreeMemoryText(world().memory.availPhys) + " -- Quorvane");
  }

  // It does not come again; the background tick comes when cleaning is on.
  const int queries = world().statusQueries;
  // The background timer counts from the start-up tick, so 3999 ms later nothing has run. At 4000
  // the first background tick queries memory, but only when cleaning is on.
  world().Advance(3999);
  EXPECT_EQ(world().allocations.size(), c.blocks);
  EXPECT_EQ(world().statusQueries, queries);
  world().Advance(1);
  EXPECT_EQ(world().statusQueries > queries, c.cleaningOn);
}

// The name function turns each id into the test's name suffix.
INSTANTIATE_TEST_SUITE_P(Cases, StartupCleanTest,
                         ::testing::Values(StartupCase{"NotReached", 12, true, NotReached, 3},
                                           StartupCase{"NoMemory", 12, true, NoMemory, 1},
                                           StartupCase{"SizeZero", 0, true, NotReached, 0},
                                           StartupCase{"CleaningOff", 12, false, Reached, 1}),
                         [](const ::testing::TestParamInfo<StartupCase>& info) {
                           return std::string(info.param.id);
                         });

// ---------------------------------------------------------------------------
// The background tick.

class BackgroundTest : public ProgramTest {
 protected:
  // kDelay is both the stored AutoCleanDelay and the step the tests advance to reach the next
  // tick.
  static constexpr std::uint64_t kDelay = 4000;

  // Boots with background cleaning running from 2000 ms: ticks at 6000,
  // 10000, ... Blocks are 6 MB, 3 attempts; clean below 16 MB free.
  void BootWith(std::uint8_t autoError) {
    StoreDefaults();
    world().SetDword(SettingsKeyPath, "SUCleanSize", 0);
    world().SetDword(SettingsKeyPath, "AutoCleanDelay", kDelay);
    world().SetDword(SettingsKeyPath, "AutoCleanMax", 16);
    world().SetDword(SettingsKeyPath, "AutoCleanSize", 6);
    world().SetDword(SettingsKeyPath, "AutoCleanRetries", 3);
    world().SetDword(SettingsKeyPath, "AutoError", autoError);
    world().memory = Machine(512 * MB, 100 * MB);
    Boot();
    main().DisplayTimer.SetEnabled(false);  // only the cleaning queries memory
    // The start-up tick falls within these 2000 ms and, with size 0, allocates nothing; the
    // assertion checks that it switched background cleaning on.
    world().Advance(2000);
    ASSERT_TRUE(main().AutoFreeTimer.Enabled());
  }
};

TEST_F(BackgroundTest, FreeMemoryAtTheThresholdOnlyQueries) {
  BootWith(emShowMessage);
  // Exactly 16 MB free is not below the 16 MB threshold, so the tick measures memory once and does
  // nothing else.
  world().memory.availPhys = 16 * MB;
  const int queries = world().statusQueries;
  const std::size_t notifications = world().notifications.size();
  world().Advance(kDelay);
  EXPECT_EQ(world().statusQueries, queries + 1);
  EXPECT_TRUE(world().allocations.empty());
  EXPECT_EQ(world().notifications.size(), notifications);
  EXPECT_TRUE(world().boxes.empty());
}

TEST_F(BackgroundTest, OneByteBelowTheThresholdRunsTheEngine) {
  BootWith(emShowMessage);
  world().memory.availPhys = 16 * MB - 1;  // more than the 6 MB asked for: reached at once
  world().Advance(kDelay);
  // One 6 MB block is asked for, and cleaning stays on after a clean that met its target.
  EXPECT_EQ(world().allocations, std::vector<std::uint64_t>{6 * MB});
  EXPECT_TRUE(world().boxes.empty());
  EXPECT_TRUE(Settings.AutoCleaning);
  EXPECT_TRUE(main().AutoFreeTimer.Enabled());
  // Still below the threshold: the next tick, one interval later, cleans again.
  world().Advance(kDelay);
  EXPECT_EQ(world().allocations.size(), 2u);
}

// blocks counts per tick, boxes are the kinds shown during the first failing tick, and
// cleaningAfter says whether AutoCleaning and its timer survive that tick.
struct FailureCase {
  const char* id;
  std::uint8_t autoError;
  Outcome outcome;
  std::size_t blocks;  // per tick
  std::vector<BoxKind> boxes;
  bool cleaningAfter;
};
void PrintTo(const FailureCase& c, std::ostream* os) {
  *os << c.id;
}

class BackgroundFailureTest : public BackgroundTest,
                              public ::testing::WithParamInterface<FailureCase> {};

TEST_P(BackgroundFailureTest, FailureActsByAutoError) {
  const FailureCase& c = GetParam();
  BootWith(c.autoError);
  // 1 MB free is below the 16 MB threshold, so the first tick runs the engine.
  world().memory.availPhys = 1 * MB;
  ScriptBlocks(c.outcome);
  world().Advance(kDelay);
  EXPECT_EQ(world().allocations, std::vector<std::uint64_t>(c.blocks, 6 * MB));
  EXPECT_EQ(BoxKinds(), c.boxes);
  EXPECT_EQ(Settings.AutoCleaning, c.cleaningAfter);
  EXPECT_EQ(main().AutoFreeTimer.Enabled(), c.cleaningAfter);
  // The status picture follows the switch: Default while on, Disabled once the failure turned
  // cleaning off.
  EXPECT_EQ(LastIcon().data.icon,
            c.cleaningAfter ? StatusPictures.Default : StatusPictures.Disabled);

  // The next tick comes one interval later only while cleaning is still on.
  world().Advance(kDelay - 1);
  EXPECT_EQ(world().allocations.size(), c.blocks);
  world().Advance(1);
  // While cleaning stays on, the tick repeats exactly one interval later with the same failure,
  // doubling the blocks.
  EXPECT_EQ(world().allocations.size(), c.cleaningAfter ? 2 * c.blocks : c.blocks);
}

// emNothing keeps cleaning on without a box. emDisable and the unnamed values 3 and 255 switch it
// off silently. emShowMessage shows the engine's Warning, or an Error when memory runs out, and
// then an Information box.
INSTANTIATE_TEST_SUITE_P(
    Cases, BackgroundFailureTest,
    ::testing::Values(
        FailureCase{"Nothing", emNothing, NotReached, 3, {}, true},
        FailureCase{"NothingNoMemory", emNothing, NoMemory, 1, {}, true},
        FailureCase{"Disable", emDisable, NotReached, 3, {}, false},
        FailureCase{"DisableNoMemory", emDisable, NoMemory, 1, {}, false},
        FailureCase{"Three", 3, NotReached, 3, {}, false},
        FailureCase{"TwoFiftyFive", 255, NotReached, 3, {}, false},
        FailureCase{"ShowMessage", emShowMessage, NotReached, 3, {Warning, Information}, false},
        FailureCase{"ShowNoMemory", emShowMessage, NoMemory, 1, {Error, Information}, false}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.id); });

TEST_F(BackgroundTest, ShowMessageSwitchesCleaningOffBeforeSayingSo) {
  BootWith(emShowMessage);
  world().memory.availPhys = 1 * MB;
  ScriptBlocks(NotReached);
  struct AtBox {
    bool cleaning;
    plat::IconHandle picture;
  };
  std::vector<AtBox> seen;
  // Two answers are queued, one per expected box, and each records the switch and the picture at
  // the moment its box appears.
  for (int i = 0; i < 2; ++i) {
    world().boxAnswers.push_back([&](const plat::headless::BoxRecord&) {
      seen.push_back({Settings.AutoCleaning, LastIcon().data.icon});
      return BoxResult::Ok;
    });
  }
  world().Advance(kDelay);
  ASSERT_EQ(world().boxes.size(), 2u);
  // 6 MB is 6 × 1048576 = 6291456 bytes, the number the engine's box quotes.
  EXPECT_EQ(world().boxes[0].text,
            "Quorvane: Unable to keep 6291456 bytes free! May be you do not have enough "
            "physical memory. Please check your settings.");
  EXPECT_EQ(world().boxes[1].title, "Information");
  EXPECT_EQ(world().boxes[1].text,
            "Quorvane: \"Auto clean\" option is now disabled. Check options and then you may "
            "enable it again.");
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_TRUE(seen[0].cleaning) << "the engine's box comes while cleaning is still on";
  EXPECT_FALSE(seen[1].cleaning);
  // By the time of the Information box, the tray picture already shows Disabled.
  EXPECT_EQ(seen[1].picture, StatusPictures.Disabled);
}

// ---------------------------------------------------------------------------
// The Auto clean switch.

TEST_F(BackgroundTest, AutoCleanToggledTwiceLeavesEverythingAsBefore) {
  BootWith(emShowMessage);
  main().Show();
  struct Way {
    const char* name;
    std::function<void()> choose;
  } ways[] = {
      {"tray menu item", [&] { main().AutoCleanMI.Click(); }},
      {"F8", [&] { EXPECT_TRUE(main().HandleShortcut(plat::key::F8)); }},
  };
  // Each way switches cleaning off and back on, so the next way starts from the same state, as the
  // assertions at the top of the loop check.
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    ASSERT_TRUE(Settings.AutoCleaning);
    const plat::IconHandle picture = LastIcon().data.icon;
    ASSERT_EQ(picture, StatusPictures.Default);

    way.choose();
    EXPECT_FALSE(Settings.AutoCleaning);
    EXPECT_FALSE(main().AutoFreeTimer.Enabled());
    EXPECT_EQ(LastIcon().data.icon, StatusPictures.Disabled);
    const int queries = world().statusQueries;
    // Three full intervals pass with no query, so the background timer is stopped, not just
    // skipped.
    world().Advance(3 * kDelay);
    EXPECT_EQ(world().statusQueries, queries) << "no background tick while off";

    way.choose();
    EXPECT_TRUE(Settings.AutoCleaning);
    EXPECT_TRUE(main().AutoFreeTimer.Enabled());
    EXPECT_EQ(LastIcon().data.icon, picture);
    // After switching back on, one full interval brings the next background tick, so the timer
    // restarts from the toggle.
    world().Advance(kDelay);
    EXPECT_EQ(world().statusQueries, queries + 2) << "the refresh, then a background tick";
  }
}

}  // namespace
}  // namespace qvtest
