// Start-up order, timer arming, the Exit command and the shutdown order.
#include <optional>
#include <string>

#include "memory/status.h"
#include "settings/store.h"
#include "tests/host/fixture.h"
#include "ui/dialogs.h"
#include "ui/options_form.h"
#include "ui/splash_form.h"
#include "ui/status_display.h"

namespace qvtest {
namespace {

using plat::BoxKind;
using plat::BoxResult;
using plat::NotifyOp;

class StartupTest : public ProgramTest {};

TEST_F(StartupTest, StartsHiddenWithTimersArmedFromTheSettings) {
  StoreDefaults();
  world().SetDword(SettingsKeyPath, "SUCleanDelay", 3000);
  // Shorter than the options dialog offers, but above 0: used as stored.
  world().SetDword(SettingsKeyPath, "DisplayDelay", 50);
  world().SetDword(SettingsKeyPath, "AutoCleanDelay", 9000);
  world().SetDword(SettingsKeyPath, "FreeNowSize", 24);
  world().SetDword(SettingsKeyPath, "FreeNowAt", 65538);  // low 16 bits: 2
  Boot();

  EXPECT_TRUE(world().boxes.empty());
  ASSERT_NE(SplashForm, nullptr);
  EXPECT_EQ(plat::App().MainForm(), SplashForm) << "the splash is created first";
  EXPECT_TRUE(SplashForm->Visible());
  EXPECT_FALSE(main().Visible());
  EXPECT_EQ(main().Caption(), "KOLB Main");
  EXPECT_EQ(world().title, "Quorvane");

  EXPECT_EQ(main().StartupTimer.Interval(), 3000u);
  EXPECT_TRUE(main().StartupTimer.Enabled());
  EXPECT_EQ(main().DisplayTimer.Interval(), 50u);
  EXPECT_TRUE(main().DisplayTimer.Enabled());
  EXPECT_EQ(main().AutoFreeTimer.Interval(), 9000u);
  EXPECT_FALSE(main().AutoFreeTimer.Enabled());
  EXPECT_EQ(main().FreeNowUD.Position(), 24);
  EXPECT_EQ(main().Edit1.Text(), "24");
  EXPECT_EQ(main().FreeNowAtUD.Position(), 2);
  EXPECT_EQ(MemoryCeilingMB, 502);

  ASSERT_EQ(world().notifications.size(), 1u);
  const auto& add = world().notifications[0];
  EXPECT_EQ(add.op, NotifyOp::Add);
  EXPECT_EQ(add.data.window, &main());
  EXPECT_EQ(add.data.id, 1u);
  EXPECT_EQ(add.data.flags, 7u);
  EXPECT_EQ(add.data.callbackMessage, 0x829Au);
  EXPECT_EQ(add.data.icon, StatusPictures.Default);
  EXPECT_STREQ(add.data.tip, "Quorvane");

  // The splash hides after its delay; nothing else comes up.
  world().Advance(1500);
  EXPECT_FALSE(SplashForm->Visible());
  EXPECT_FALSE(main().Visible());
  EXPECT_EQ(SplashForm->SplashScreenImage, nullptr);
  EXPECT_FALSE(SplashForm->SplashTimer.Enabled()) << "nothing wakes the program for it again";
}

TEST_F(StartupTest, IconPictureFollowsBackgroundCleaningAsLoaded) {
  StoreDefaults();
  world().SetDword(SettingsKeyPath, "AutoCleaning", 0);
  Boot();
  EXPECT_EQ(world().notifications[0].data.icon, StatusPictures.Disabled);
}

TEST_F(StartupTest, MemoryCeiling) {
  struct Case {
    std::uint64_t total;
    std::int32_t ceiling;
  } cases[] = {
      {134217728ull, 118}, {268435456ull, 246},  {4294967295ull, 4085},
      {8 * MB, -2},        {24ull << 30, 24566},
  };
  for (const Case& c : cases) EXPECT_EQ(ComputeMemoryCeilingMB(c.total), c.ceiling) << c.total;
}

TEST_F(StartupTest, ExitAnsweredNoChangesNothing) {
  StoreDefaults();
  Boot();
  world().Answer(BoxResult::No);
  main().ExitSBClick();
  ASSERT_EQ(world().boxes.size(), 1u);
  EXPECT_EQ(world().boxes[0].kind, BoxKind::Confirm);
  EXPECT_EQ(world().boxes[0].title, "Confirm");
  EXPECT_EQ(world().boxes[0].text, "Do you really want to unload Quorvane?");
  EXPECT_FALSE(plat::App().Terminated());
  EXPECT_TRUE(main().DisplayTimer.Enabled());
}

TEST_F(StartupTest, ExitAnsweredYesRemovesTheIconThenSaves) {
  StoreDefaults();
  Boot();
  main().Edit1.UserEdited("40");  // changed but never used for a Free
  bool timersRanDuringBox = false;
  world().boxAnswers.push_back([&](const plat::headless::BoxRecord&) {
    // The box runs a nested loop: the display keeps refreshing.
    world().Advance(2000);
    timersRanDuringBox = main().Caption() != "KOLB Main";
    return BoxResult::Yes;
  });
  main().ExitSBClick();
  EXPECT_TRUE(timersRanDuringBox);
  EXPECT_TRUE(plat::App().Terminated());

  // Capture the order: the icon is deleted before the settings are written.
  world().keys.erase(plat::headless::KeyName(SettingsKeyPath));
  std::size_t notificationsBefore = world().notifications.size();
  plat::App().DestroyForms();
  ASSERT_EQ(world().notifications.size(), notificationsBefore + 1);
  EXPECT_EQ(world().notifications.back().op, NotifyOp::Delete);
  const auto* size = world().FindValue(SettingsKeyPath, "FreeNowSize");
  ASSERT_NE(size, nullptr);
  EXPECT_EQ(size->data[0], 40);
  EXPECT_EQ(LBMainForm, nullptr);
  EXPECT_EQ(SplashForm, nullptr);
}

TEST_F(StartupTest, CloseRequestToTheApplicationEndsItWithoutConfirmation) {
  StoreDefaults();
  Boot();
  SplashForm->CloseRequest();
  EXPECT_TRUE(plat::App().Terminated());
  EXPECT_TRUE(world().boxes.empty());
}

TEST_F(StartupTest, EndOfTheWindowsSessionRunsTheShutdownAtOnce) {
  StoreDefaults();
  Boot();
  plat::App().EndSession();
  EXPECT_TRUE(plat::App().Terminated());
  EXPECT_TRUE(world().boxes.empty());
  EXPECT_EQ(world().notifications.back().op, NotifyOp::Delete);
  EXPECT_EQ(LBMainForm, nullptr);
}

TEST_F(StartupTest, EndOfTheSessionDuringStartUpSavesOnlyOnceTheWindowsAreMade) {
  // The first-run box is open when Windows logs off.
  bool shutDownInBox = true;
  world().boxAnswers.push_back([&](const plat::headless::BoxRecord&) {
    shutDownInBox = plat::App().EndSession();
    return BoxResult::Ok;
  });
  Boot();
  EXPECT_FALSE(shutDownInBox);
  EXPECT_TRUE(plat::App().Terminated());
  EXPECT_FALSE(SplashForm->Visible()) << "the loop never started";
  plat::App().DestroyForms();
  const auto* size = world().FindValue(SettingsKeyPath, "FreeNowSize");
  ASSERT_NE(size, nullptr);
  EXPECT_EQ(size->data[0], 8) << "the setting, not the window's design value";
  EXPECT_EQ(world().FindValue(SettingsKeyPath, "FreeNowAt")->data[0], 2);
}

TEST_F(StartupTest, CloseRequestToTheMainWindowOnlyHidesIt) {
  StoreDefaults();
  Boot();
  main().Show();
  main().CloseRequest();
  EXPECT_FALSE(main().Visible());
  EXPECT_FALSE(plat::App().Terminated());
}

// An interval of 0 (a missing value reads as 0) or below comes only from an
// edited or half-written key: with it the figures would never refresh and the
// background check never run while the icon says it is on. Each runs at the
// shortest interval its box offers, which the options dialog shows for it.
TEST_F(StartupTest, AnIntervalOfZeroOrBelowRunsAtTheShortestOneOffered) {
  for (std::optional<std::uint32_t> stored :
       {std::optional<std::uint32_t>(), std::optional<std::uint32_t>(0u),
        std::optional<std::uint32_t>(0xFFFFFFFFu)}) {
    const std::string what = stored ? std::to_string(*stored) : "missing";
    if (booted_) {
      TearDown();
      SetUp();
    }
    StoreDefaults();
    world().SetDword(SettingsKeyPath, "SUCleanSize", 0);  // the start-up clean shows nothing
    for (const char* name : {"DisplayDelay", "AutoCleanDelay"}) {
      if (stored) {
        world().SetDword(SettingsKeyPath, name, *stored);
      } else {
        world().keys[plat::headless::KeyName(SettingsKeyPath)].erase(plat::headless::KeyName(name));
      }
    }
    Boot();
    EXPECT_TRUE(world().boxes.empty()) << what;
    world().Advance(100);
    EXPECT_NE(main().Caption(), "KOLB Main") << what << ": refreshed after 100 ms";
    world().Advance(1900);  // the start-up timer starts background cleaning
    ASSERT_TRUE(main().AutoFreeTimer.Enabled()) << what;
    main().DisplayTimer.SetEnabled(false);  // only the background check queries now
    const int queries = world().statusQueries;
    world().Advance(1999);
    EXPECT_EQ(world().statusQueries, queries) << what;
    world().Advance(1);
    EXPECT_EQ(world().statusQueries, queries + 1) << what << ": checked after 2000 ms";
    world().modalScripts.push_back([&](plat::Form& form) {
      auto& f = static_cast<TOptionsForm&>(form);
      EXPECT_EQ(f.Edit9.Text(), "100") << what;
      EXPECT_EQ(f.Edit7.Text(), "2,000") << what;
    });
    ShowOptions();
  }
}

TEST_F(StartupTest, TheSplashStaysUpTheStoredTimeAndNotAtAllForZeroOrBelow) {
  // The splash stays on top of everything until its timer hides it: with no
  // timer to do that, it must not show at all.
  for (std::uint32_t stored : {0u, 0xFFFFFFFFu, 1500u}) {
    if (booted_) {
      TearDown();
      SetUp();
    }
    StoreDefaults();
    world().SetDword(SettingsKeyPath, "SplashDelay", stored);
    Boot();
    if (stored == 1500) {
      EXPECT_TRUE(SplashForm->Visible());
      world().Advance(1499);
      EXPECT_TRUE(SplashForm->Visible());
      world().Advance(1);
    }
    EXPECT_FALSE(SplashForm->Visible()) << stored;
    EXPECT_EQ(SplashForm->SplashScreenImage, nullptr) << stored;
    EXPECT_FALSE(main().Visible());
    EXPECT_EQ(plat::App().Title(), "Quorvane");
    world().Advance(3000);
    EXPECT_NE(main().Caption(), "KOLB Main") << "the program runs on as usual";
  }
}

// Below 0 (an edited key) as for 0: a delay of weeks would also hold back
// the background cleaning that the icon says is on.
TEST_F(StartupTest, AStartupDelayOfZeroOrBelowCleansAsSoonAsTheLoopRuns) {
  for (std::uint32_t stored : {0u, 0xFFFFFFFFu}) {
    if (booted_) {
      TearDown();
      SetUp();
    }
    StoreDefaults();
    world().SetDword(SettingsKeyPath, "SUCleanDelay", stored);
    world().SetDword(SettingsKeyPath, "SUCleanSize", 16);
    world().memory = Machine(512 * MB, 1 * MB);
    Boot();
    world().Advance(1);
    ASSERT_FALSE(world().allocations.empty()) << stored << ": the start-up clean ran";
    EXPECT_EQ(world().allocations[0], 16 * MB) << stored;
    EXPECT_TRUE(main().AutoFreeTimer.Enabled()) << stored << ": and background cleaning started";
  }
}

}  // namespace
}  // namespace qvtest
