// The memory work on its own, with no window: the engine reports through the
// status line it is handed and holds off the timer it is handed, and the
// background check decides what a failure asks for.
#include <string>
#include <utility>
#include <vector>

#include "memory/engine.h"
#include "memory/status.h"
#include "memory/triggers.h"
#include "platform/application.h"
#include "platform/headless/headless.h"
#include "platform/timer.h"
#include "settings/settings.h"
#include "tests/host/fixture.h"

namespace qvtest {
namespace {

// Stands in for the status line handed to the engine. It records each shown text with its icon and
// counts memory-info refreshes, so a test can check both.
struct RecordingLine : TStatusLine {
  std::vector<std::pair<std::string, TStatusIcon>> shown;
  int refreshes = 0;
  void ShowStatus(const std::string& text, TStatusIcon kind) override {
    shown.emplace_back(text, kind);
  }
  void RefreshMemoryInfo() override { ++refreshes; }
};

class MemoryModelTest : public ::testing::Test {
 protected:
  // Resets the application, the headless world and the settings before handing the engine this
  // fixture's line and timer. TearDown hands null for both once the test ends.
  void SetUp() override {
    plat::App().Reset();
    plat::headless::W().Reset();
    Settings = TSettings();
    ConnectStatusLine(&line);
    ConnectAutoFreeTimer(&timer);
  }
  void TearDown() override {
    ConnectStatusLine(nullptr);
    ConnectAutoFreeTimer(nullptr);
  }
  plat::headless::World& world() { return plat::headless::W(); }
  RecordingLine line;
  // Starts with an interval of 5000 and switched off; the second test switches it on itself.
  plat::Timer timer{5000};
};

TEST_F(MemoryModelTest, EngineReportsEachAttemptAndRefreshesOnceAtTheEnd) {
  // With 512 MB in all and 1 MB free, a request for 8 MB is never met. Each of the 3 attempts
  // fails and shows its own working message, yet memory info refreshes only once.
  world().memory = Machine(512 * MB, 1 * MB);
  EXPECT_EQ(FreeUpMemory(8 * MB, 3, emNothing), frNotReached);
  ASSERT_EQ(line.shown.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(line.shown[i].first,
              "Working (attempt " + std::to_string(i + 1) + ")... please wait");
    EXPECT_EQ(line.shown[i].second, siWorking);
  }
  EXPECT_EQ(line.refreshes, 1);
  EXPECT_TRUE(world().boxes.empty());
}

TEST_F(MemoryModelTest, EngineHoldsTheHandedTimerOffWhileItsBoxIsOpen) {
  world().memory = Machine(512 * MB, 1 * MB);
  Settings.AutoCleaning = true;
  timer.SetEnabled(true);
  bool enabledWhileOpen = true;
  // This answer runs while the warning box is open, so it samples the timer at that moment. The
  // test expects it off there and on again afterwards.
  world().boxAnswers.push_back([&](const plat::headless::BoxRecord&) {
    enabledWhileOpen = timer.Enabled();
    return plat::BoxResult::Ok;
  });
  EXPECT_EQ(FreeUpMemory(8 * MB, 1, emShowMessage), frNotReached);
  ASSERT_EQ(world().boxes.size(), 1u);
  EXPECT_EQ(world().boxes[0].kind, plat::BoxKind::Warning);
  EXPECT_FALSE(enabledWhileOpen);
  EXPECT_TRUE(timer.Enabled());
}

TEST_F(MemoryModelTest, BackgroundCheckDecidesWhatAFailureAsksFor) {
  // With AutoCleanMax 1, the 1 MB case is not under the threshold and allocates nothing. Otherwise
  // a clean that works stops after one allocation, and a failing one uses both retries.
  struct Case {
    std::uint64_t free;
    bool cleanWorks;
    std::uint8_t autoError;
    TAfterCheck expected;
    std::size_t allocations;
  } cases[] = {
      {1 * MB, false, emShowMessage, TAfterCheck::KeepOn, 0},  // not under the threshold
      {0, true, emShowMessage, TAfterCheck::KeepOn, 1},
      {0, false, emNothing, TAfterCheck::KeepOn, 2},
      {0, false, emDisable, TAfterCheck::SwitchOff, 2},
      {0, false, emShowMessage, TAfterCheck::SwitchOffAndAsk, 2},
      {0, false, 3, TAfterCheck::SwitchOff, 2},  // any other mode switches off quietly
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "free " << c.free << " error mode " << int(c.autoError));
    // Resets the world for each case so that allocations and boxes from the previous case are not
    // counted.
    world().Reset();
    Settings.AutoCleanMax = 1;
    Settings.AutoCleanSize = 8;
    Settings.AutoCleanRetries = 2;
    Settings.AutoError = c.autoError;
    world().memory = Machine(512 * MB, c.free);
    // When the case's clean works, each allocation sets available physical memory to the requested
    // size, so the first attempt succeeds.
    world().onAllocate = [&](std::uint64_t size) {
      if (c.cleanWorks) world().memory.availPhys = size;
      return true;
    };
    EXPECT_EQ(BackgroundCheck(), c.expected);
    EXPECT_EQ(world().allocations.size(), c.allocations);
  }
}

}  // namespace
}  // namespace qvtest
