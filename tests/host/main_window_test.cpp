// The main window's showing and hiding, its menus, the size box's colour and
// the notification icon's clicks.
#include "memory/status.h"
#include "tests/host/fixture.h"
#include "ui/dialogs.h"
#include "ui/status_display.h"

namespace qvtest {
namespace {

class MainWindowTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    StoreDefaults();
    Boot();
  }

 public:
  void Tray(std::intptr_t mouse) {
    main().TrayIcon.MouseMessage(static_cast<std::uint32_t>(mouse));
  }
  // Opens the tray menu and picks the item with this caption (or none).
  void PickFromTray(const std::string& caption) {
    world().menuChoices.push_back([caption](plat::PopupMenu& menu) -> plat::MenuItem* {
      for (plat::MenuItem* item : menu.Items()) {
        if (item->Caption == caption) return item;
      }
      return nullptr;
    });
    Tray(kRightUp);
  }
  const plat::headless::MenuSnapshot::Item& Shown(const std::string& caption) {
    for (auto& item : world().menusShown.back().items) {
      if (item.caption == caption) return item;
    }
    ADD_FAILURE() << "no item " << caption;
    static plat::headless::MenuSnapshot::Item none{};
    return none;
  }
};

TEST_F(MainWindowTest, ShowingAndHiding) {
  struct Step {
    const char* what;
    std::function<void(MainWindowTest&)> act;
    bool visibleAfter;
  } steps[] = {
      {"tray left click shows", [](auto& t) { t.Tray(kLeftUp); }, true},
      {"tray left click again hides", [](auto& t) { t.Tray(kLeftUp); }, false},
      {"tray Show", [](auto& t) { t.PickFromTray("&Show"); }, true},
      {"tray Hide", [](auto& t) { t.PickFromTray("&Hide"); }, false},
      {"tray Show again", [](auto& t) { t.main().ShowMIClick(); }, true},
      {"Minimize button", [](auto& t) { t.main().MinimizeSB.Click(); }, false},
      {"shown for Esc", [](auto& t) { t.Tray(kLeftUp); }, true},
      {"Esc", [](auto& t) { t.main().HandleShortcut(plat::key::Escape); }, false},
      {"shown for a close request", [](auto& t) { t.Tray(kLeftUp); }, true},
      {"close request", [](auto& t) { t.main().CloseRequest(); }, false},
      {"other mouse messages do nothing",
       [](auto& t) {
         for (std::intptr_t m : {0x200, 0x201, 0x203, 0x204, 0x207, 0x208}) t.Tray(m);
       },
       false},
  };
  for (auto& step : steps) {
    step.act(*this);
    EXPECT_EQ(main().Visible(), step.visibleAfter) << step.what;
  }
  EXPECT_FALSE(plat::App().Terminated());
}

TEST_F(MainWindowTest, TrayMenuStatesFollowTheWindowAndTheSettings) {
  main().Edit1.UserEdited("24");
  PickFromTray("");
  auto& shot = world().menusShown.back();
  EXPECT_EQ(shot.menu, &main().PopupMenu1);
  EXPECT_EQ(shot.at.x, world().cursor.x);
  EXPECT_TRUE(Shown("&Show").enabled);
  EXPECT_FALSE(Shown("&Hide").enabled);
  EXPECT_TRUE(Shown("&Auto clean").checked);
  EXPECT_TRUE(Shown("&Free now (24 mb)").isDefault);

  main().Show();
  Settings.AutoCleaning = false;
  PickFromTray("");
  EXPECT_FALSE(Shown("&Show").enabled);
  EXPECT_TRUE(Shown("&Hide").enabled);
  EXPECT_FALSE(Shown("&Auto clean").checked);
  EXPECT_TRUE(Shown("&Free now (24 mb)").enabled);
}

// The Free now items name the size that Free would free now, and no size
// when Free would refuse a box; the spin control's last valid position is
// never offered in place of what the box shows. Under an open dialog the
// refused box could not be shown, so the tray's item cannot be chosen.
TEST_F(MainWindowTest, FreeNowItemsNameOnlyASizeFreeWouldFree) {
  struct Row {
    const char* size;
    const char* attempts;
    bool dialogOpen;
    const char* caption;
    bool trayEnabled;
  } rows[] = {
      {"24", "3", false, "&Free now (24 mb)", true},
      {"600", "3", false, "&Free now", true},
      {"12a", "3", false, "&Free now", true},
      {"24", "6", false, "&Free now", true},
      {"24", "3", true, "&Free now (24 mb)", true},
      {"600", "3", true, "&Free now", false},
      {"24", "", true, "&Free now", false},
  };
  main().Show();
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.size) + ", " + row.attempts + (row.dialogOpen ? ", dialog" : ""));
    main().Edit1.UserEdited(row.size);
    main().Edit2.UserEdited(row.attempts);
    auto look = [&] {
      PickFromTray("");
      EXPECT_EQ(Shown(row.caption).enabled, row.trayEnabled);
      main().PopupMenu2.Popup({10, 10});
      EXPECT_TRUE(Shown(row.caption).isDefault);
    };
    if (row.dialogOpen) {
      world().modalScripts.push_back([&](plat::Form&) { look(); });
      ShowOptions();
    } else {
      look();
    }
  }
}

TEST_F(MainWindowTest, ContextMenuStates) {
  main().Show();
  Settings.AutoCleaning = false;
  main().PopupMenu2.Popup({10, 10});
  auto& shot = world().menusShown.back();
  EXPECT_EQ(shot.menu, &main().PopupMenu2);
  EXPECT_FALSE(Shown("&Auto clean").checked);
  EXPECT_TRUE(Shown("&Free now (8 mb)").isDefault);
  for (auto& item : shot.items) EXPECT_TRUE(item.enabled) << item.caption;
}

TEST_F(MainWindowTest, SizeBoxTurnsRedAboveTheCeiling) {
  // 512 MB of memory: the ceiling is 502.
  ASSERT_EQ(MemoryCeilingMB, 502);
  EXPECT_EQ(main().Edit1.GetFont().colour, plat::kWindowTextColour) << "8 after start-up";
  main().Edit1.UserEdited("502");
  EXPECT_EQ(main().Edit1.GetFont().colour, plat::kWindowTextColour);
  main().Edit1.UserEdited("503");
  EXPECT_EQ(main().Edit1.GetFont().colour, plat::kRed);
  EXPECT_EQ(main().FreeNowUD.Position(), 503) << "red warns only";

  // A bad text: the error box titled with the application title, nothing else changes.
  world().boxes.clear();
  for (const char* bad : {"12a", ""}) {
    main().Edit1.UserEdited(bad);
    ASSERT_FALSE(world().boxes.empty());
    EXPECT_EQ(world().boxes.back().kind, plat::BoxKind::Error);
    EXPECT_EQ(world().boxes.back().title, world().title);
    EXPECT_EQ(world().boxes.back().text,
              std::string("'") + bad + "' is not a valid integer value.");
    EXPECT_EQ(main().Edit1.GetFont().colour, plat::kRed);
    EXPECT_EQ(main().Edit1.Text(), bad);
    EXPECT_EQ(main().FreeNowUD.Position(), 503);
  }
  main().Edit1.UserEdited("0x10");
  EXPECT_EQ(main().Edit1.GetFont().colour, plat::kWindowTextColour);
}

// A box whose text its spin control cannot take stops every Free command
// before it frees anything: the last valid value is not freed in its place.
TEST_F(MainWindowTest, FreeRefusesABoxItsSpinControlCannotTake) {
  world().Advance(2000);  // past the start-up clean
  struct Bad {
    plat::Edit* edit;
    const char* text;
    const char* message;
  } bads[] = {
      {&main().Edit1, "600", "Enter a whole number from 1 to 512."},
      {&main().Edit1, "0", "Enter a whole number from 1 to 512."},
      {&main().Edit1, "12a", "Enter a whole number from 1 to 512."},
      {&main().Edit1, "", "Enter a whole number from 1 to 512."},
      {&main().Edit2, "6", "Enter a whole number from 1 to 5."},
      {&main().Edit2, "-1", "Enter a whole number from 1 to 5."},
  };
  struct Command {
    const char* name;
    std::function<void(MainWindowTest&)> run;
  } commands[] = {
      {"Free button", [](auto& t) { t.main().FreeNowBtn.Click(); }},
      {"F9", [](auto& t) { EXPECT_TRUE(t.main().HandleShortcut(plat::key::F9)); }},
      {"window menu", [](auto& t) { t.main().FreeNowMI2.Click(); }},
      {"tray menu, window hidden",
       [](auto& t) {
         t.main().Hide();
         t.PickFromTray("&Free now");
       }},
  };
  for (const Bad& bad : bads) {
    for (const Command& command : commands) {
      SCOPED_TRACE(std::string(command.name) + " with '" + bad.text + "'");
      main().Show();
      main().Edit1.UserEdited("8");
      main().Edit2.UserEdited("3");
      main().FocusControl(main().FreeNowBtn);
      bad.edit->UserEdited(bad.text);
      world().boxes.clear();
      world().allocations.clear();
      const TSettings before = Settings;

      command.run(*this);

      ASSERT_EQ(world().boxes.size(), 1u);
      EXPECT_EQ(world().boxes[0].kind, plat::BoxKind::Error);
      EXPECT_EQ(world().boxes[0].title, world().title);
      EXPECT_EQ(world().boxes[0].text, bad.message);
      EXPECT_TRUE(world().allocations.empty());
      EXPECT_EQ(Settings.FreeNowSize, before.FreeNowSize);
      EXPECT_EQ(Settings.FreeNowAt, before.FreeNowAt);
      EXPECT_TRUE(main().Visible());
      EXPECT_EQ(main().FocusedControl(), bad.edit);
      EXPECT_EQ(bad.edit->Text(), bad.text);
    }
  }
  // Under an open dialog the box cannot be shown: the tray's Free now frees
  // nothing, stores nothing and speaks of no box.
  main().Hide();
  world().boxes.clear();
  world().allocations.clear();
  world().modalScripts.push_back([this](plat::Form&) { main().FreeNowMI.Click(); });
  ShowOptions();
  EXPECT_TRUE(world().boxes.empty());
  EXPECT_TRUE(world().allocations.empty());
  EXPECT_FALSE(main().Visible());

  // Good texts free as before.
  main().Edit1.UserEdited("20");
  main().Edit2.UserEdited(" 2");
  world().boxes.clear();
  main().FreeNowBtn.Click();
  EXPECT_TRUE(world().boxes.empty());
  EXPECT_FALSE(world().allocations.empty());
  EXPECT_EQ(world().allocations[0], MegabytesToBytes(20));
  EXPECT_EQ(Settings.FreeNowSize, 20);
  EXPECT_EQ(Settings.FreeNowAt, 2);
}

TEST_F(MainWindowTest, EverySizeIsRedWhenTheCeilingIsBelowOne) {
  MemoryCeilingMB = ComputeMemoryCeilingMB(8 * MB);
  main().Edit1.UserEdited("1");
  EXPECT_EQ(main().Edit1.GetFont().colour, plat::kRed);
}

TEST_F(MainWindowTest, ShortcutKeysActOnlyWhileTheWindowIsShown) {
  world().Advance(2000);  // past the start-up clean
  EXPECT_FALSE(main().HandleShortcut(plat::key::F8));
  EXPECT_TRUE(Settings.AutoCleaning);

  main().Show();
  EXPECT_TRUE(main().HandleShortcut(plat::key::F8));
  EXPECT_FALSE(Settings.AutoCleaning);
  EXPECT_TRUE(world().menusShown.empty()) << "no menu opens for a shortcut";

  const std::size_t allocations = world().allocations.size();
  EXPECT_TRUE(main().HandleShortcut(plat::key::F9));
  EXPECT_GT(world().allocations.size(), allocations);

  world().Answer(plat::BoxResult::No);
  EXPECT_TRUE(main().HandleShortcut(plat::Ctrl('X')));
  EXPECT_EQ(world().boxes.back().text, "Do you really want to unload Quorvane?");
  EXPECT_FALSE(plat::App().Terminated());
  EXPECT_FALSE(main().HandleShortcut('X')) << "X alone is typing, not Exit";
}

TEST_F(MainWindowTest, IconComesBackAfterTheShellRestarts) {
  world().Advance(2000);
  const std::string tip = LastIcon().data.tip;
  const auto picture = LastIcon().data.icon;
  world().icons.clear();  // the new notification area starts empty
  main().TrayIcon.ShellRestarted();
  const auto& added = LastIcon();
  EXPECT_EQ(added.op, plat::NotifyOp::Add);
  EXPECT_EQ(added.data.callbackMessage, WM_TRAYNOTIFY);
  EXPECT_EQ(std::string(added.data.tip), tip);
  EXPECT_EQ(added.data.icon, picture);

  // An icon the shell still has: the add fails and a modify follows.
  main().TrayIcon.ShellRestarted();
  EXPECT_EQ(LastIcon().op, plat::NotifyOp::Modify);
  EXPECT_EQ(std::string(LastIcon().data.tip), tip);
  EXPECT_EQ(world().icons.size(), 1u);
}

TEST_F(MainWindowTest, IconTheShellRefusedIsAddedAtTheNextStatusButNotAfterShutdown) {
  // A shell still starting at logon, or one that lost the icon silently.
  world().icons.clear();
  const std::size_t before = world().notifications.size();
  world().Advance(2000);
  EXPECT_EQ(world().icons.size(), 1u);
  std::vector<plat::headless::NotifyRecord> adds;
  for (std::size_t i = before; i < world().notifications.size(); ++i) {
    if (world().notifications[i].op == plat::NotifyOp::Add)
      adds.push_back(world().notifications[i]);
  }
  ASSERT_EQ(adds.size(), 1u) << "added once, then kept up to date";
  EXPECT_EQ(adds[0].data.callbackMessage, WM_TRAYNOTIFY);

  // Once removed at shutdown, later statuses (a box during the save) leave it gone.
  main().TrayIcon.Delete();
  RefreshMemoryInfo();
  main().TrayIcon.ShellRestarted();
  EXPECT_TRUE(world().icons.empty());
}

}  // namespace
}  // namespace qvtest
