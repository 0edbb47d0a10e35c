// The free-up engine: attempts and measurements, results, statuses, its boxes,
// and the background timer held off while one of them is open.
#include "memory/engine.h"

#include <algorithm>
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
constexpr std::uint64_t GB = 1ull << 30;

std::string WorkingText(int attempt) {
  return "Working (attempt " + std::to_string(attempt) + ")... please wait -- Quorvane";
}
std::string IdleText(std::uint64_t avail) {
  return FreeMemoryText(avail) + " -- Quorvane";
}

class EngineTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    StoreDefaults();
    Boot();
    world().memory = Machine(512 * MB, 1 * MB);
  }

  // What the status showed when a block was asked for.
  struct Shown {
    std::string caption, title, tip;
    plat::IconHandle picture;
  };

  // Each block the engine asks for: records the status on show, then attempt
  // `failOn` runs out of memory, any other attempt n leaves availAfter[n-1]
  // free (the last figure repeats).
  void Script(std::vector<std::uint64_t> availAfter, int failOn = 0) {
    shown_.clear();
    world().onAllocate = [this, availAfter, failOn](std::uint64_t) {
      const auto attempt = world().allocations.size();
      shown_.push_back(
          {main().Caption(), world().title, LastIcon().data.tip, LastIcon().data.icon});
      if (static_cast<int>(attempt) == failOn) return false;
      world().memory.availPhys = availAfter[std::min(attempt, availAfter.size()) - 1];
      return true;
    };
  }

  // Forgets what earlier runs left in the records.
  void ClearRecords() {
    world().allocations.clear();
    world().releases = 0;
    world().statusQueries = 0;
    world().boxes.clear();
    world().notifications.clear();
  }

  std::vector<std::string> Tips() {
    std::vector<std::string> tips;
    for (auto& n : world().notifications) tips.push_back(n.data.tip);
    return tips;
  }

  std::vector<Shown> shown_;
};

TEST_F(EngineTest, AttemptsStopAtTheSizeOrWhenUsedUp) {
  struct Case {
    const char* name;
    std::uint64_t size;
    std::int32_t attempts;
    std::uint8_t mode;
    std::vector<std::uint64_t> availAfter;
    int failOn;  // attempt that runs out of memory, 0 for none
    TFreeResult result;
    int made;  // attempts begun
    std::vector<BoxKind> boxes;
  } cases[] = {
      // Reached: the attempts stop at once.
      {"at attempt 1 of 3", 8 * MB, 3, emShowMessage, {20 * MB}, 0, frReached, 1, {}},
      {"exactly the size", 8 * MB, 3, emShowMessage, {8 * MB - 1, 8 * MB}, 0, frReached, 2, {}},
      {"free past 2 GB (unsigned)", 8 * MB, 3, emShowMessage, {3 * GB}, 0, frReached, 1, {}},
      {"size past 4 GB in full", 5 * GB, 3, emShowMessage, {3 * GB, 6 * GB}, 0, frReached, 2, {}},
      {"attempts 0, reached", 8 * MB, 0, emShowMessage, {9 * MB}, 0, frReached, 1, {}},
      // Never reached: every attempt is made; a box only under emShowMessage.
      {"never, emDisable", 8 * MB, 3, emDisable, {2 * MB}, 0, frNotReached, 3, {}},
      {"never, emNothing", 8 * MB, 3, emNothing, {2 * MB}, 0, frNotReached, 3, {}},
      {"never, emShowMessage", 8 * MB, 3, emShowMessage, {2 * MB}, 0, frNotReached, 3, {Warning}},
      {"attempts 0 makes one", 8 * MB, 0, emDisable, {2 * MB}, 0, frNotReached, 1, {}},
      {"attempts -3 makes one", 8 * MB, -3, emDisable, {2 * MB}, 0, frNotReached, 1, {}},
      // Out of memory: no further attempt.
      {"oom 2 of 5, message", 8 * MB, 5, emShowMessage, {2 * MB}, 2, frAllocFailed, 2, {Error}},
      {"oom 2 of 5, emDisable", 8 * MB, 5, emDisable, {2 * MB}, 2, frAllocFailed, 2, {}},
      {"oom at once, emNothing", 8 * MB, 3, emNothing, {2 * MB}, 1, frAllocFailed, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    world().memory.availPhys = 1 * MB;
    ClearRecords();
    Script(c.availAfter, c.failOn);

    EXPECT_EQ(FreeUpMemory(c.size, c.attempts, c.mode), c.result);

    const int measured = c.made - (c.failOn != 0 ? 1 : 0);
    EXPECT_EQ(world().allocations, std::vector<std::uint64_t>(c.made, c.size));
    EXPECT_EQ(world().releases, measured) << "each block obtained is given back at once";
    EXPECT_EQ(world().statusQueries, measured + 1) << "one measurement per block, one refresh";

    // Each attempt's status is on show before its block is asked for.
    ASSERT_EQ(shown_.size(), static_cast<std::size_t>(c.made));
    for (int i = 0; i < c.made; ++i) {
      EXPECT_EQ(shown_[i].caption, WorkingText(i + 1));
      EXPECT_EQ(shown_[i].title, WorkingText(i + 1));
      EXPECT_EQ(shown_[i].tip, WorkingText(i + 1));
      EXPECT_EQ(shown_[i].picture, StatusPictures.Working);
    }
    // Then the idle status, with the idle picture, once.
    std::vector<std::string> tips;
    for (int i = 0; i < c.made; ++i) tips.push_back(WorkingText(i + 1));
    const std::string idle = IdleText(world().memory.availPhys);
    tips.push_back(idle);
    EXPECT_EQ(Tips(), tips);
    EXPECT_EQ(LastIcon().data.icon, StatusPictures.Default);
    EXPECT_EQ(main().Caption(), idle);
    EXPECT_EQ(world().title, idle);

    std::vector<BoxKind> kinds;
    for (auto& box : world().boxes) kinds.push_back(box.kind);
    EXPECT_EQ(kinds, c.boxes);
  }
}

TEST_F(EngineTest, SizeZeroIsReachedWithoutDoingAnything) {
  const std::string caption = main().Caption();
  for (std::int32_t attempts : {0, 1, 3}) {
    for (std::uint8_t mode : {emNothing, emDisable, emShowMessage}) {
      ClearRecords();
      EXPECT_EQ(FreeUpMemory(0, attempts, mode), frReached);
      EXPECT_TRUE(world().allocations.empty());
      EXPECT_EQ(world().statusQueries, 0);
      EXPECT_TRUE(world().notifications.empty());
      EXPECT_TRUE(world().boxes.empty());
      EXPECT_EQ(main().Caption(), caption);
    }
  }
}

TEST_F(EngineTest, BoxesNameTheBytesAndOpenBeforeTheRefresh) {
  struct Case {
    const char* name;
    int failOn;
    BoxKind kind;
    const char* title;
    const char* text;
  } cases[] = {
      {"never reached", 0, BoxKind::Warning, "Warning",
       "Quorvane: Unable to keep 8388608 bytes free! May be you do not have enough physical "
       "memory. Please check your settings."},
      {"out of memory", 2, BoxKind::Error, "Error",
       "Quorvane: An error has occured while attempting to free 8388608 bytes. You do not have "
       "enough memory. Please check your settings."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearRecords();
    Script({2 * MB}, c.failOn);
    std::string captionDuringBox;
    int queriesDuringBox = -1;
    world().boxAnswers.push_back([&](const plat::headless::BoxRecord&) {
      captionDuringBox = main().Caption();
      queriesDuringBox = world().statusQueries;
      return BoxResult::Ok;
    });
    FreeUpMemory(8 * MB, 2, emShowMessage);
    ASSERT_EQ(world().boxes.size(), 1u);
    EXPECT_EQ(world().boxes[0].kind, c.kind);
    EXPECT_EQ(world().boxes[0].title, c.title);
    EXPECT_EQ(world().boxes[0].text, c.text);
    EXPECT_EQ(captionDuringBox, WorkingText(2)) << "the box opens before the refresh";
    EXPECT_EQ(world().statusQueries, queriesDuringBox + 1);
    EXPECT_EQ(main().Caption(), IdleText(2 * MB));
  }
}

TEST_F(EngineTest, RequestsTheProcessCannotHoldFailAsOutOfMemory) {
  const std::uint64_t tooLarge = LargestRequestBytes() + 1;
  ClearRecords();
  EXPECT_EQ(FreeUpMemory(tooLarge, 3, emShowMessage), frAllocFailed);
  EXPECT_TRUE(world().allocations.empty());
  ASSERT_EQ(world().boxes.size(), 1u);
  EXPECT_EQ(world().boxes[0].kind, BoxKind::Error);
  EXPECT_NE(world().boxes[0].text.find(" " + std::to_string(tooLarge) + " bytes"),
            std::string::npos);
  EXPECT_EQ(main().Caption(), IdleText(1 * MB));

  ClearRecords();
  EXPECT_EQ(FreeUpMemory(tooLarge, 3, emDisable), frAllocFailed);
  EXPECT_TRUE(world().boxes.empty());

  // A stored 4096 MB asks for 4 GB, not for a count wrapped to 32 bits.
  ClearRecords();
  world().onAllocate = nullptr;
  FreeUpMemory(MegabytesToBytes(4096), 1, emDisable);
  EXPECT_EQ(world().allocations, std::vector<std::uint64_t>{4294967296ull});
}

// The background timer around an engine box. Background ticks are seen as
// blocks of their own size (4 MB) that never reach it and change nothing.
struct GuardCase {
  const char* id;
  bool cleaningOn;     // background cleaning when the box opens
  bool outOfMemory;    // error box instead of the warning
  bool switchedInBox;  // Auto clean chosen while the box is open
  bool timerOnAfter;
};
void PrintTo(const GuardCase& c, std::ostream* os) {
  *os << c.id;
}

class EngineGuardTest : public ProgramTest, public ::testing::WithParamInterface<GuardCase> {
 protected:
  static constexpr std::uint64_t kTickBlock = 4 * MB;
  static constexpr std::uint64_t kDelay = 3000;

  void SetUp() override {
    ProgramTest::SetUp();
    StoreDefaults();
    world().SetDword(SettingsKeyPath, "SUCleanSize", 0);
    world().SetDword(SettingsKeyPath, "AutoCleanDelay", kDelay);
    world().SetDword(SettingsKeyPath, "AutoCleaning", GetParam().cleaningOn);
    world().SetDword(SettingsKeyPath, "AutoCleanSize", kTickBlock / MB);
    world().SetDword(SettingsKeyPath, "AutoCleanRetries", 1);
    world().SetDword(SettingsKeyPath, "AutoError", emNothing);
    Boot();
    world().memory = Machine(512 * MB, 512 * 1024);  // below AutoCleanMax: every tick cleans
    world().onAllocate = [this](std::uint64_t size) {
      if (size == kTickBlock) ticks_.push_back(world().now);
      return size == kTickBlock || !GetParam().outOfMemory;
    };
    world().Advance(2000);  // the start-up tick starts background cleaning when it is on
  }

  std::vector<std::uint64_t> ticks_;
};

TEST_P(EngineGuardTest, TimerIsHeldOffDuringTheBoxAndRestartedFullAfterIt) {
  const GuardCase& c = GetParam();
  world().Advance(1700);
  ASSERT_EQ(main().AutoFreeTimer.Enabled(), c.cleaningOn);
  bool enabledInBox = true;
  bool heldOff = false;
  std::uint64_t closedAt = 0;
  world().boxAnswers.push_back([&](const plat::headless::BoxRecord&) {
    enabledInBox = main().AutoFreeTimer.Enabled();
    world().Advance(5000);  // the nested loop runs timers meanwhile
    heldOff = ticks_.empty();
    if (c.switchedInBox) main().AutoCleanMI.Click();
    world().Advance(5500);
    closedAt = world().now;
    return BoxResult::Ok;
  });
  FreeUpMemory(64 * MB, 1, emShowMessage);
  ASSERT_EQ(world().boxes.size(), 1u);
  EXPECT_EQ(world().boxes[0].kind, c.outOfMemory ? BoxKind::Error : BoxKind::Warning);
  EXPECT_FALSE(enabledInBox);
  EXPECT_TRUE(heldOff) << "no background tick while the box was open";
  // Switched on in the box, it may tick there: the user asked for it.
  if (!c.switchedInBox) {
    EXPECT_TRUE(ticks_.empty());
  }
  ticks_.clear();

  EXPECT_EQ(main().AutoFreeTimer.Enabled(), c.timerOnAfter);
  if (c.timerOnAfter) {
    // A fresh full interval from the moment the box closed.
    world().Advance(kDelay - 1);
    EXPECT_TRUE(ticks_.empty());
    world().Advance(1);
    EXPECT_EQ(ticks_, std::vector<std::uint64_t>{closedAt + kDelay});
  } else {
    world().Advance(60000);
    EXPECT_TRUE(ticks_.empty());
  }
}

TEST_F(ProgramTest, StartUpCleanInsideAnEngineBoxStillStartsBackgroundCleaning) {
  StoreDefaults();
  Boot();
  world().memory = Machine(512 * MB, 1 * MB);  // nothing can reach 8 MB free
  world().boxAnswers.push_back([&](const plat::headless::BoxRecord&) {
    world().Advance(2500);  // the start-up tick falls due while the box is open
    return BoxResult::Ok;
  });
  main().FreeNowBtn.Click();  // at once after start-up: the start-up clean is pending
  ASSERT_EQ(world().boxes.size(), 1u);
  EXPECT_FALSE(main().StartupTimer.Enabled());
  EXPECT_TRUE(Settings.AutoCleaning);
  EXPECT_TRUE(main().AutoFreeTimer.Enabled()) << "cleaning is on: its timer must run";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EngineGuardTest,
    ::testing::Values(GuardCase{"OnWarning", true, false, false, true},
                      GuardCase{"OnError", true, true, false, true},
                      GuardCase{"OffStaysOff", false, false, false, false},
                      GuardCase{"SwitchedOffInTheBox", true, false, true, false},
                      GuardCase{"SwitchedOnInTheBox", false, true, true, true}),
    [](const ::testing::TestParamInfo<GuardCase>& info) { return std::string(info.param.id); });

}  // namespace
}  // namespace qvtest
