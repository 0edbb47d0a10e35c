// The memory readouts and the status line.
#include "memory/status.h"

#include "tests/host/fixture.h"
#include "ui/status_display.h"

namespace qvtest {
namespace {

class StatusTest : public ProgramTest {
 protected:
  // Stores the defaults and then boots before every test, so the main window, its timers and the
  // tray icon already exist when a test body runs; StoreDefaults must come first so that loading
  // reads a key.
  void SetUp() override {
    ProgramTest::SetUp();
    StoreDefaults();
    Boot();
  }
};

// Each kilobyte figure is the byte count divided by 1024 and rounded down: 1023 bytes shows 0,
// 1048576 shows 1024, and 4294967295 shows 4194303.
TEST_F(StatusTest, KilobyteForms) {
  struct Case {
    std::uint64_t bytes;
    const char* text;
  } cases[] = {
      {0, "[0 kb free]"},
      {1023, "[0 kb free]"},
      {1048576, "[1024 kb free]"},
      {4294967295ull, "[4194303 kb free]"},
      {6ull << 30, "[6291456 kb free]"},  // beyond 32 bits: shown in full, not wrapped
  };
  for (const Case& c : cases) EXPECT_EQ(FreeMemoryText(c.bytes), c.text) << c.bytes;
  EXPECT_EQ(LoadText(0), "(0% load)");
  EXPECT_EQ(LoadText(100), "(100% load)");
}

TEST_F(StatusTest, RefreshShowsTheFiguresAndHandsTheShellOnlyWhatChanged) {
  world().Advance(2000);  // the start-up clean falls on the first tick too
  main().Show();
  // 1048576 bytes free gives "[1024 kb free]", which the next refresh puts in the caption, the
  // application title and the tip.
  world().memory.availPhys = 1048576;
  const int queries = world().statusQueries;
  // Cleared so that only this refresh's immediate repaints are recorded.
  world().updatedNow.clear();
  world().Advance(2000);
  EXPECT_EQ(world().statusQueries, queries + 1) << "one memory query per refresh";
  EXPECT_EQ(main().Caption(), "[1024 kb free] -- Quorvane");
  EXPECT_EQ(world().updatedNow, std::vector<plat::Form*>{&main()})
      << "the caption is repainted at once";
  EXPECT_EQ(world().title, "[1024 kb free] -- Quorvane");
  const auto& icon = LastIcon();
  EXPECT_EQ(icon.op, plat::NotifyOp::Modify);
  // The Modify record flags the tip alone; when only the picture changes, as further down, it
  // flags the icon alone.
  EXPECT_EQ(icon.data.flags, plat::headless::kNifTip) << "the picture did not change";
  EXPECT_EQ(icon.data.icon, StatusPictures.Default);
  EXPECT_STREQ(icon.data.tip, "[1024 kb free] -- Quorvane");

  // The same figures again: nothing to hand over, and no control of the
  // shown window changes (each change would repaint it at every tick).
  const std::size_t records = world().notifications.size();
  // Cleared so that any control update made by the repeated refresh would show up here.
  world().controlChanges.clear();
  world().Advance(2000);
  EXPECT_EQ(world().statusQueries, queries + 2);
  EXPECT_EQ(world().notifications.size(), records);
  EXPECT_TRUE(world().controlChanges.empty());

  // Only the picture changes when background cleaning goes off.
  main().AutoCleanMI.Click();
  EXPECT_EQ(LastIcon().data.flags, plat::headless::kNifIcon);
  EXPECT_EQ(LastIcon().data.icon, StatusPictures.Disabled);
}

TEST_F(StatusTest, LabelsAreFilledOnlyWhileTheWindowIsVisible) {
  world().memory = Machine(512 * MB, 100 * MB);
  world().memory.memoryLoad = 57;
  RefreshMemoryInfo();
  // While the window is hidden, a refresh leaves the labels at their design texts.
  EXPECT_EQ(main().AvailPhysLbl.Text(), "0000");
  EXPECT_EQ(main().PercentUsedLbl.Text(), "(100% load)");

  main().Show();
  main().Painted();  // showing paints the window, which refreshes
  EXPECT_EQ(main().PercentUsedLbl.Text(), "(57% load)");
  // 512 MB is 524288 kb and 100 MB is 102400 kb; the page figures come from what Machine sets for
  // this machine.
  EXPECT_EQ(main().TotalPhysLbl.Text(), "524288");
  EXPECT_EQ(main().AvailPhysLbl.Text(), "102400");
  EXPECT_EQ(main().TotalPageLbl.Text(), "1048576");
  EXPECT_EQ(main().AvailPageLbl.Text(), "524288");

  main().Hide();
  world().memory.availPhys = 50 * MB;
  world().Advance(2000);
  // Hidden again: the label keeps its last figure while the caption moves on to 50 MB, that is
  // 51200 kb.
  EXPECT_EQ(main().AvailPhysLbl.Text(), "102400");
  EXPECT_EQ(main().Caption(), "[51200 kb free] -- Quorvane");
}

TEST_F(StatusTest, TipIsCutAt63CharactersCaptionKeepsAll) {
  const std::string text(70, 'w');
  ShowStatus(text, siWorking);
  const std::string whole = text + " -- Quorvane";
  EXPECT_EQ(main().Caption(), whole);
  EXPECT_EQ(world().title, whole);
  // 70 characters plus " -- Quorvane" make 82; the tip keeps the first 63.
  EXPECT_EQ(std::string(LastIcon().data.tip), whole.substr(0, 63));
  EXPECT_EQ(LastIcon().data.icon, StatusPictures.Working);
  // Exactly 63 characters fit whole.
  ShowStatus(std::string(51, 'x'), siIdle);
  // 51 characters plus the 12 of " -- Quorvane" make exactly 63.
  EXPECT_EQ(std::string(LastIcon().data.tip).size(), 63u);
}

TEST_F(StatusTest, IdlePictureFollowsBackgroundCleaningAtEachRefresh) {
  // The idle picture is chosen from Settings.AutoCleaning as read at each refresh.
  Settings.AutoCleaning = false;
  RefreshMemoryInfo();
  EXPECT_EQ(LastIcon().data.icon, StatusPictures.Disabled);
  Settings.AutoCleaning = true;
  RefreshMemoryInfo();
  EXPECT_EQ(LastIcon().data.icon, StatusPictures.Default);
}

}  // namespace
}  // namespace qvtest
