// The options dialog: filling, the red warning, the size and threshold
// coupling, OK and Cancel, and one dialog at a time from every caller.
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/registry_os.h"
#include "settings/autorun.h"
#include "settings/store.h"
#include "tests/host/fixture.h"
#include "tests/host/registry_view.h"
#include "ui/dialogs.h"
#include "ui/options_form.h"

namespace qvtest {
namespace {

using plat::BoxKind;

class OptionsTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    StoreDefaults();
  }
  // Opens the dialog with `script` running while it is open.
  void Open(std::function<void(TOptionsForm&)> script) {
    world().modalScripts.push_back(
        [script](plat::Form& form) { script(static_cast<TOptionsForm&>(form)); });
    ShowOptions();
  }
  // A REG_DWORD of the settings key as a number (0 when missing).
  std::uint32_t StoredDword(const char* name) {
    const plat::headless::RegValue* v = world().FindValue(SettingsKeyPath, name);
    if (!v || v->data.size() != 4) return 0;
    return v->data[0] | v->data[1] << 8 | v->data[2] << 16 | std::uint32_t{v->data[3]} << 24;
  }
  std::vector<std::string> ErrorTexts() {
    std::vector<std::string> texts;
    for (auto& box : world().boxes)
      if (box.kind == BoxKind::Error) texts.push_back(box.text);
    return texts;
  }
};

// Every field of the settings, to compare two records whole.
auto Fields(const TSettings& s) {
  return std::make_tuple(s.AutoRun, s.AutoError, s.SplashDelay, s.DisplayDelay, s.FreeNowSize,
                         s.FreeNowAt, s.SUCleanSize, s.SUCleanDelay, s.SUCleanRetries,
                         s.AutoCleaning, s.AutoCleanRetries, s.AutoCleanMax, s.AutoCleanSize,
                         s.AutoCleanDelay);
}

TEST_F(OptionsTest, OpensOnTheStartupPageFilledFromTheSettings) {
  world().SetDword(SettingsKeyPath, "AutoError", 3);
  world().SetDword(SettingsKeyPath, "AutoCleanDelay", 12000);
  world().SetDword(SettingsKeyPath, "SUCleanSize", 0);
  world().SetDword(SettingsKeyPath, "AutoCleaning", 0);
  Boot();
  Open([&](TOptionsForm& f) {
    EXPECT_TRUE(OptionsOpen);
    EXPECT_EQ(f.PageControl1.ActivePageIndex(), 0);
    EXPECT_FALSE(f.AutoRunCB.Checked());
    EXPECT_FALSE(f.AutoCleanCB.Checked());
    EXPECT_EQ(f.Edit1.Text(), "1,500") << "grouped from 1000 upwards";
    EXPECT_EQ(f.Edit2.Text(), "0");
    EXPECT_EQ(f.Edit3.Text(), "2");
    EXPECT_EQ(f.Edit4.Text(), "2,000");
    EXPECT_EQ(f.Edit5.Text(), "8");
    EXPECT_EQ(f.Edit7.Text(), "12,000");
    EXPECT_EQ(f.Edit8.Text(), "1");
    EXPECT_EQ(f.Edit9.Text(), "2,000");
    EXPECT_EQ(f.ErrorRG.ItemIndex(), 2) << "a stored 3 shows as the last item";
    f.BitBtn1.Click();
  });
  EXPECT_FALSE(OptionsOpen);
  EXPECT_EQ(Settings.AutoError, 2);
  EXPECT_EQ(StoredDword("AutoError"), 2u);
  EXPECT_TRUE(ErrorTexts().empty());
}

TEST_F(OptionsTest, SizesAboveTheCeilingTurnRedButAreStored) {
  world().memory = Machine(128 * MB, 64 * MB);  // ceiling 118
  Boot();
  ASSERT_EQ(MemoryCeilingMB, 118);
  Open([&](TOptionsForm& f) {
    // A text that is no number shows the box's own error box at once, one
    // for each change, and leaves the colour as it was.
    const std::string notANumber = "'12a' is not a valid integer value.";
    struct Step {
      plat::Edit& edit;
      const char* text;
      plat::Colour colour;
      std::vector<std::string> errors;
    } steps[] = {
        {f.Edit2, "118", plat::kWindowTextColour, {}},
        {f.Edit2, "119", plat::kRed, {}},
        {f.Edit2, "12a", plat::kRed, {notANumber}},
        {f.Edit2, "", plat::kRed, {"'' is not a valid integer value."}},
        {f.Edit8, "118", plat::kWindowTextColour, {}},
        {f.Edit8, "12a", plat::kWindowTextColour, {notANumber}},
        {f.Edit8, "300", plat::kRed, {}},
        {f.Edit5, "512", plat::kRed, {}},
        {f.Edit5, "50", plat::kWindowTextColour, {}},
        {f.Edit5, "12a", plat::kWindowTextColour, {notANumber}},
        {f.Edit5, "60", plat::kWindowTextColour, {}},
    };
    for (const Step& s : steps) {
      world().boxes.clear();
      s.edit.UserEdited(s.text);
      EXPECT_EQ(s.edit.GetFont().colour, s.colour) << s.text;
      EXPECT_EQ(ErrorTexts(), s.errors) << s.text;
    }
    f.Edit2.UserEdited("119");
    f.BitBtn1.Click();
  });
  EXPECT_EQ(Settings.SUCleanSize, 119);
}

TEST_F(OptionsTest, SizeNeverFallsBelowTheThreshold) {
  Boot();
  Open([&](TOptionsForm& f) {
    // Threshold 4: stepping the size down to 4 leaves the threshold, to 3 pulls it along.
    f.Edit8.UserEdited("4");
    f.Edit5.UserEdited("5");
    f.ACSizeUD.Step(-1);
    EXPECT_EQ(f.Edit5.Text(), "4");
    EXPECT_EQ(f.Edit8.Text(), "4");
    f.ACSizeUD.Step(-1);
    EXPECT_EQ(f.Edit5.Text(), "3");
    EXPECT_EQ(f.Edit8.Text(), "3");

    // Size 8: a threshold of 8 leaves the size, 9 pushes it up.
    f.Edit5.UserEdited("8");
    f.Edit8.UserEdited("7");
    f.ACMinUD.Step(1);
    EXPECT_EQ(f.Edit5.Text(), "8");
    f.ACMinUD.Step(1);
    EXPECT_EQ(f.Edit8.Text(), "9");
    EXPECT_EQ(f.Edit5.Text(), "9");

    // Size 8, threshold 4: the size's digit deleted, then "1", then "16".
    f.Edit5.UserEdited("8");
    f.Edit8.UserEdited("4");
    world().boxes.clear();
    f.Edit5.UserEdited("");
    EXPECT_EQ(ErrorTexts(), std::vector<std::string>{"'' is not a valid integer value."});
    EXPECT_EQ(world().boxes[0].title, plat::App().Title());
    EXPECT_EQ(f.Edit8.Text(), "4") << "nothing else changes";
    f.Edit5.UserEdited("1");
    EXPECT_EQ(f.Edit8.Text(), "1");
    f.Edit5.UserEdited("16");
    EXPECT_EQ(f.Edit8.Text(), "4") << "back where it was before the typing";
    EXPECT_EQ(ErrorTexts().size(), 1u);

    // A bad threshold stops the size's handler after its red warning: each
    // change shows the one error box.
    world().boxes.clear();
    const std::string notX = "'x' is not a valid integer value.";
    f.Edit8.UserEdited("x");
    EXPECT_EQ(ErrorTexts(), std::vector<std::string>{notX});
    f.Edit5.UserEdited("20");
    EXPECT_EQ(ErrorTexts(), (std::vector<std::string>{notX, notX}));
    EXPECT_EQ(f.Edit8.Text(), "x");
    // And a bad size stops the threshold's.
    f.Edit8.UserEdited("4");
    f.Edit5.UserEdited("y");
    world().boxes.clear();
    f.Edit8.UserEdited("3");
    EXPECT_EQ(ErrorTexts(), std::vector<std::string>{"'y' is not a valid integer value."});
    EXPECT_EQ(f.Edit5.Text(), "y");
  });
}

TEST_F(OptionsTest, OkStoresEveryControlAndAppliesTheTimersAtOnce) {
  Boot();
  world().Advance(3000);  // the start-up clean has run; background checks every 5 s
  ASSERT_TRUE(main().AutoFreeTimer.Enabled());
  const int queries = world().statusQueries;
  Open([&](TOptionsForm& f) {
    world().Advance(3000);  // 1 s before the next background check
    f.AutoRunCB.SetChecked(true);
    f.Edit1.UserEdited("3000");
    f.Edit2.UserEdited("16");
    f.Edit3.UserEdited("4");
    f.Edit4.UserEdited("0");
    f.Edit5.UserEdited("64");
    f.Edit6.UserEdited("3");
    f.ACDelayUD.Step(5);  // 10,000
    f.Edit8.UserEdited("32");
    f.ErrorRG.SetItemIndex(0);
    f.PageControl1.SetActivePage(f.TabSheet1);
    f.Edit9.UserEdited("500");
    f.BitBtn1.Click();
  });
  const TSettings& s = Settings;
  EXPECT_TRUE(s.AutoRun);
  EXPECT_EQ(s.SplashDelay, 3000);
  EXPECT_EQ(s.SUCleanSize, 16);
  EXPECT_EQ(s.SUCleanRetries, 4);
  EXPECT_EQ(s.SUCleanDelay, 0);
  EXPECT_EQ(s.AutoCleanSize, 64);
  EXPECT_EQ(s.AutoCleanRetries, 3);
  EXPECT_EQ(s.AutoCleanDelay, 10000);
  EXPECT_EQ(s.AutoCleanMax, 32);
  EXPECT_EQ(s.AutoError, emNothing);
  EXPECT_EQ(s.DisplayDelay, 500);
  EXPECT_EQ(main().AutoFreeTimer.Interval(), 10000u);
  EXPECT_EQ(main().DisplayTimer.Interval(), 500u);
  // Saved, with the start-with-Windows entry.
  EXPECT_EQ(StoredDword("AutoCleanDelay"), 10000u);
  EXPECT_EQ(StoredDword("SUCleanDelay"), 0u);
  EXPECT_NE(world().FindValue(RunKeyPath, AutoRunValue), nullptr);

  // A new interval starts a fresh countdown: no check 1 s later, one at 10 s.
  world().memory.availPhys = 0;
  const std::size_t blocks = world().allocations.size();
  world().Advance(9999);
  EXPECT_EQ(world().allocations.size(), blocks);
  world().Advance(1);
  EXPECT_GT(world().allocations.size(), blocks);
  EXPECT_GT(world().statusQueries, queries);
}

TEST_F(OptionsTest, AnUnchangedIntervalLeavesTheCountdownRunning) {
  Boot();
  world().Advance(3000);
  world().memory.availPhys = 0;
  Open([&](TOptionsForm& f) {
    world().Advance(3000);  // 1 s before the next background check
    f.BitBtn1.Click();
  });
  const std::size_t blocks = world().allocations.size();
  world().Advance(1000);
  EXPECT_GT(world().allocations.size(), blocks) << "the check came 5 s after the last";
}

// Another existing copy's start-with-Windows entry is that copy's: the option
// shows off here, and OK leaves the entry alone. Only ticking the option and
// pressing OK makes this copy the one that starts.
TEST_F(OptionsTest, AnotherCopysEntryChangesOnlyWhenTheUserTicksTheOption) {
  const std::string other = "\"C:\\Program Files\\Quorvane\\Quorvane.exe\"";
  world().exePath = "C:\\Users\\Ann\\Downloads\\Quorvane.exe";
  world().AddFile("C:\\Program Files\\Quorvane\\Quorvane.exe");
  world().SetString(RunKeyPath, AutoRunValue, other);
  const auto entry = [&] { return world().FindValue(RunKeyPath, AutoRunValue)->data; };
  const auto runKeyWrites = [&] {
    return world().valueWrites[plat::headless::KeyName(RunKeyPath)];
  };
  Boot();
  EXPECT_FALSE(Settings.AutoRun);
  Open([](TOptionsForm& f) {
    EXPECT_FALSE(f.AutoRunCB.Checked());
    f.BitBtn1.Click();
  });
  EXPECT_EQ(entry(), Text(other));
  EXPECT_EQ(runKeyWrites(), 0);

  Open([](TOptionsForm& f) {
    f.AutoRunCB.SetChecked(true);
    f.BitBtn1.Click();
  });
  EXPECT_TRUE(Settings.AutoRun);
  EXPECT_EQ(entry(), Text("\"C:\\Users\\Ann\\Downloads\\Quorvane.exe\""));
  EXPECT_TRUE(world().boxes.empty());
}

TEST_F(OptionsTest, CancelEscAndASystemCloseChangeNothing) {
  Boot();
  const TSettings before = Settings;
  const KeyContents stored = Contents(SettingsKeyPath);
  const KeyContents run = Contents(RunKeyPath);
  const std::function<void(TOptionsForm&)> closers[] = {
      [](TOptionsForm& f) { f.BitBtn2.Click(); },
      [](TOptionsForm& f) { EXPECT_TRUE(f.PressEscape()); },
      [](TOptionsForm& f) { f.CloseRequest(); },
  };
  for (const auto& close : closers) {
    Open([&](TOptionsForm& f) {
      f.AutoCleanCB.SetChecked(false);
      f.Edit5.UserEdited("3");  // pulls the threshold along
      f.Edit8.UserEdited("3");
      f.ACDelayUD.Step(3);
      f.DisplayUD.Step(3);
      close(f);
    });
    EXPECT_FALSE(OptionsOpen);
    EXPECT_EQ(Settings.AutoCleanSize, before.AutoCleanSize);
    EXPECT_EQ(Settings.AutoCleanMax, before.AutoCleanMax);
    EXPECT_TRUE(Settings.AutoCleaning);
    EXPECT_EQ(main().AutoFreeTimer.Interval(), 5000u);
    EXPECT_EQ(main().DisplayTimer.Interval(), 2000u);
    EXPECT_EQ(Contents(SettingsKeyPath), stored);
    EXPECT_EQ(Contents(RunKeyPath), run);
  }
}

TEST_F(OptionsTest, AutoCleanIsSwitchedOnlyWhenTheBoxDiffersAtTheMomentOfOk) {
  Boot();
  world().Advance(3000);
  // Background cleaning switched off from the tray menu while the dialog is
  // open: the box, still ticked, switches it on again at OK.
  Open([&](TOptionsForm& f) {
    main().AutoCleanMI.Click();
    ASSERT_FALSE(Settings.AutoCleaning);
    f.BitBtn1.Click();
  });
  EXPECT_TRUE(Settings.AutoCleaning);
  EXPECT_TRUE(main().AutoFreeTimer.Enabled());

  // Unchanged and equal: neither switch runs, so no refresh shows.
  const std::size_t notifications = world().notifications.size();
  Open([&](TOptionsForm& f) { f.BitBtn1.Click(); });
  EXPECT_EQ(world().notifications.size(), notifications);

  // Unticked: switched off.
  Open([&](TOptionsForm& f) {
    f.AutoCleanCB.SetChecked(false);
    f.BitBtn1.Click();
  });
  EXPECT_FALSE(Settings.AutoCleaning);
  EXPECT_FALSE(main().AutoFreeTimer.Enabled());
}

// Tab and Shift+Tab on each page, from outside any control round to where
// they began: OK, the tabs, the page's controls, Cancel. On the background
// page "Check every" comes before the threshold that stands above it.
TEST_F(OptionsTest, TabAndShiftTabFollowEachPageInItsOrder) {
  Boot();
  Open([&](TOptionsForm& f) {
    using Stops = std::vector<plat::Control*>;
    struct Page {
      plat::TabSheet& sheet;
      Stops stops;
    } pages[] = {
        {f.StartupTS, {&f.AutoRunCB, &f.Edit1, &f.Edit2, &f.Edit3, &f.Edit4}},
        {f.OptionsTS, {&f.AutoCleanCB, &f.Edit5, &f.Edit6, &f.Edit7, &f.Edit8, &f.ErrorRG}},
        {f.TabSheet1, {&f.Edit9}},
    };
    for (Page& page : pages) {
      f.PageControl1.SetActivePage(page.sheet);
      Stops forward{&f.BitBtn1, &f.PageControl1};
      forward.insert(forward.end(), page.stops.begin(), page.stops.end());
      forward.push_back(&f.BitBtn2);
      for (bool tab : {true, false}) {
        Stops visited;
        plat::Control* at = plat::NextTabStop(f, nullptr, tab);
        while (at && visited.size() < 20) {
          visited.push_back(at);
          at = plat::NextTabStop(f, at, tab);
          if (at == visited.front()) break;
        }
        const Stops expected = tab ? forward : Stops(forward.rbegin(), forward.rend());
        EXPECT_EQ(visited, expected) << page.sheet.Text() << (tab ? ", Tab" : ", Shift+Tab");
      }
    }
    f.BitBtn2.Click();
  });
}

TEST_F(OptionsTest, OneDialogAtATimeFromEveryCaller) {
  world().SetDword(SettingsKeyPath, "AutoCleanMax", 8);
  Boot();
  world().Advance(3000);
  TOptionsForm* first = nullptr;
  Open([&](TOptionsForm& f) {
    first = &f;
    f.PageControl1.SetActivePage(f.OptionsTS);
    f.Edit6.UserEdited("4");
    const std::size_t forms = FormCount();
    const std::function<void()> callers[] = {
        [&] { main().OptionsSB.Click(); },
        [&] { main().N11.Click(); },
        [&] { main().MenuItem1.Click(); },
        [&] {
          // The background-failure path: a failed clean under "Show message".
          world().memory.availPhys = 0;
          world().Advance(5000);
        },
    };
    for (const auto& call : callers) {
      call();
      EXPECT_EQ(FormCount(), forms) << "no second dialog";
      EXPECT_EQ(OptionsForm, &f);
      EXPECT_EQ(f.PageControl1.ActivePageIndex(), 1) << "page untouched";
      EXPECT_EQ(f.Edit6.Text(), "4") << "typed text untouched";
    }
    EXPECT_FALSE(Settings.AutoCleaning) << "the failure path switched cleaning off";
    f.BitBtn2.Click();
  });
  EXPECT_EQ(Raised(first), 4);
  // Afterwards a fresh dialog on the first page.
  Open([&](TOptionsForm& f) {
    EXPECT_EQ(f.PageControl1.ActivePageIndex(), 0);
    EXPECT_EQ(f.Edit6.Text(), "2");
    f.BitBtn2.Click();
  });
}

TEST_F(OptionsTest, StoredValuesLoadTheirLow16BitsAndShowRedAtOnce) {
  world().SetDword(SettingsKeyPath, "AutoCleanDelay", 65536 + 5000);
  world().SetDword(SettingsKeyPath, "SUCleanSize", 300);
  world().memory = Machine(128 * MB, 64 * MB);  // ceiling 118
  Boot();
  Open([&](TOptionsForm& f) {
    EXPECT_EQ(f.Edit7.Text(), "5,000");
    EXPECT_EQ(f.Edit2.GetFont().colour, plat::kRed);
    EXPECT_EQ(f.Edit5.GetFont().colour, plat::kWindowTextColour);
    // A bad text leaves the colour as it was.
    f.Edit2.UserEdited("3x");
    EXPECT_EQ(f.Edit2.GetFont().colour, plat::kRed);
    f.Edit2.UserEdited("300");
    // A bad threshold stops the size's handler after its red warning.
    f.Edit8.UserEdited("");
    f.Edit5.UserEdited("200");
    EXPECT_EQ(f.Edit5.GetFont().colour, plat::kRed);
    EXPECT_EQ(f.Edit8.Text(), "");
    f.Edit8.UserEdited("1");
    f.BitBtn1.Click();
  });
  EXPECT_EQ(Settings.AutoCleanDelay, 5000);
  EXPECT_EQ(StoredDword("AutoCleanDelay"), 5000u);
}

// Under about 10 MB of memory the ceiling is below every size, so the three
// boxes are red as soon as the dialog opens, also those whose stored value is
// the text they were made with (filling them raises no change).
TEST_F(OptionsTest, OnAMachineUnder10MBEverySizeIsRedFromTheStart) {
  world().memory = Machine(8 * MB, 4 * MB);  // ceiling -2
  Boot();
  ASSERT_LT(MemoryCeilingMB, 0);
  Open([&](TOptionsForm& f) {
    for (plat::Edit* edit : {&f.Edit2, &f.Edit5, &f.Edit8}) {
      EXPECT_EQ(edit->GetFont().colour, plat::kRed) << edit->Text();
    }
    f.BitBtn2.Click();
  });
}

// Every box with its page, range, step and the texts the range shows as.
struct BoxRow {
  plat::Edit TOptionsForm::*edit;
  plat::UpDown TOptionsForm::*spin;
  plat::TabSheet TOptionsForm::*page;
  int min, max, step;
  const char* range;  // as the refusal names it
};
const BoxRow kBoxes[] = {
    // In Tab order, which is the order OK checks them in.
    {&TOptionsForm::Edit1, &TOptionsForm::SplashUD, &TOptionsForm::StartupTS, 100, 10000, 100,
     "from 100 to 10,000"},
    {&TOptionsForm::Edit2, &TOptionsForm::SUSizeUD, &TOptionsForm::StartupTS, 0, 512, 1,
     "from 0 to 512"},
    {&TOptionsForm::Edit3, &TOptionsForm::SUAtUD, &TOptionsForm::StartupTS, 1, 5, 1, "from 1 to 5"},
    {&TOptionsForm::Edit4, &TOptionsForm::SUDelayUD, &TOptionsForm::StartupTS, 0, 30000, 100,
     "from 0 to 30,000"},
    {&TOptionsForm::Edit5, &TOptionsForm::ACSizeUD, &TOptionsForm::OptionsTS, 1, 512, 1,
     "from 1 to 512"},
    {&TOptionsForm::Edit6, &TOptionsForm::ACAtUD, &TOptionsForm::OptionsTS, 1, 5, 1, "from 1 to 5"},
    {&TOptionsForm::Edit7, &TOptionsForm::ACDelayUD, &TOptionsForm::OptionsTS, 2000, 30000, 1000,
     "from 2,000 to 30,000"},
    {&TOptionsForm::Edit8, &TOptionsForm::ACMinUD, &TOptionsForm::OptionsTS, 1, 512, 1,
     "from 1 to 512"},
    {&TOptionsForm::Edit9, &TOptionsForm::DisplayUD, &TOptionsForm::TabSheet1, 100, 10000, 100,
     "from 100 to 10,000"},
};

std::string Refusal(const BoxRow& box) {
  return std::string("Enter a whole number ") + box.range + ".";
}

TEST_F(OptionsTest, EveryBoxHasItsRangeAndStep) {
  Boot();
  for (const BoxRow& box : kBoxes) {
    Open([&](TOptionsForm& f) {
      plat::UpDown& spin = f.*box.spin;
      plat::Edit& edit = f.*box.edit;
      const std::string name = Refusal(box);
      // The arrows stop at both ends and step by the box's step.
      spin.SetPosition(box.max);
      spin.Step(1);
      EXPECT_EQ(spin.Position(), box.max) << name;
      spin.Step(-1);
      EXPECT_EQ(spin.Position(), box.max - box.step) << name;
      spin.SetPosition(box.min);
      spin.Step(-1);
      EXPECT_EQ(spin.Position(), box.min) << name;
      // One below the range is refused by OK, naming the range.
      world().boxes.clear();
      edit.UserEdited(plat::IntToStr(box.min - 1));
      f.BitBtn1.Click();
      EXPECT_EQ(ErrorTexts(), std::vector<std::string>{Refusal(box)});
      EXPECT_TRUE(OptionsOpen) << name;
      EXPECT_EQ(f.GetModalResult(), plat::mrNone) << name;
      EXPECT_EQ(f.PageControl1.ActivePage(), &(f.*box.page)) << name;
      EXPECT_EQ(f.FocusedControl(), &edit) << name;
      // Both ends are taken (the coupled pair put back in order first).
      f.Edit8.UserEdited("1");
      f.Edit5.UserEdited("8");
      edit.UserEdited(plat::IntToStr(box.max));
      edit.UserEdited(plat::IntToStr(box.min));
      world().boxes.clear();
      f.BitBtn1.Click();
      EXPECT_TRUE(world().boxes.empty()) << name;
      EXPECT_FALSE(OptionsOpen) << name;
    });
  }
  EXPECT_EQ(Settings.AutoCleanDelay, 2000);
  EXPECT_EQ(Settings.DisplayDelay, 100);
}

TEST_F(OptionsTest, OkRefusesTextItsSpinControlCannotTakeAndStoresNothing) {
  Boot();
  const KeyContents stored = Contents(SettingsKeyPath);
  const TSettings before = Settings;
  struct Case {
    plat::Edit TOptionsForm::*edit;  // the box that the refusal names
    const char* text;
    const char* refusal;
    plat::Edit TOptionsForm::*laterBad = nullptr;  // a bad box after it in Tab order
    const char* laterText = nullptr;
  } cases[] = {
      {&TOptionsForm::Edit7, "99999", "Enter a whole number from 2,000 to 30,000."},
      {&TOptionsForm::Edit7, "1000", "Enter a whole number from 2,000 to 30,000."},
      {&TOptionsForm::Edit2, "513", "Enter a whole number from 0 to 512."},
      {&TOptionsForm::Edit1, "50", "Enter a whole number from 100 to 10,000."},
      {&TOptionsForm::Edit9, "700 ", "Enter a whole number from 100 to 10,000."},
      {&TOptionsForm::Edit2, "$10", "Enter a whole number from 0 to 512."},
      {&TOptionsForm::Edit3, "1e3", "Enter a whole number from 1 to 5."},
      {&TOptionsForm::Edit4, "-5", "Enter a whole number from 0 to 30,000."},
      {&TOptionsForm::Edit6, "", "Enter a whole number from 1 to 5."},
      // "Check every" comes before the threshold, although it stands below it.
      {&TOptionsForm::Edit7, "1000", "Enter a whole number from 2,000 to 30,000.",
       &TOptionsForm::Edit8, "0"},
  };
  for (const Case& c : cases) {
    Open([&](TOptionsForm& f) {
      world().boxes.clear();
      (f.*c.edit).UserEdited(c.text);
      if (c.laterBad) (f.*c.laterBad).UserEdited(c.laterText);
      // Good values and choices elsewhere are not taken either.
      (c.edit == &TOptionsForm::Edit9 ? f.Edit1 : f.Edit9).UserEdited("900");
      f.AutoRunCB.Click();
      f.AutoCleanCB.Click();
      f.ErrorRG.ClickItem(0);
      f.BitBtn1.Click();
      ASSERT_FALSE(world().boxes.empty()) << c.text;
      const plat::headless::BoxRecord& box = world().boxes.back();
      EXPECT_EQ(box.kind, BoxKind::Error) << c.text;
      EXPECT_EQ(box.title, plat::App().Title()) << c.text;
      EXPECT_EQ(box.text, c.refusal) << c.text;
      EXPECT_EQ(f.FocusedControl(), &(f.*c.edit)) << c.text;
      EXPECT_TRUE(OptionsOpen);
      f.BitBtn2.Click();
    });
    EXPECT_EQ(Contents(SettingsKeyPath), stored) << c.text;
    EXPECT_EQ(Fields(Settings), Fields(before)) << c.text << ": every setting as it was";
    EXPECT_EQ(main().DisplayTimer.Interval(), 2000u) << c.text;
  }
  // The first refused box in Tab order is the one named, on its own page;
  // then a corrected value is taken.
  Open([&](TOptionsForm& f) {
    f.Edit9.UserEdited("5");
    f.Edit7.UserEdited("1,000");
    f.PageControl1.SetActivePage(f.StartupTS);
    world().boxes.clear();
    f.BitBtn1.Click();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Enter a whole number from 2,000 to 30,000."});
    EXPECT_EQ(f.PageControl1.ActivePage(), &f.OptionsTS);
    EXPECT_EQ(f.FocusedControl(), &f.Edit7);
    f.Edit7.UserEdited("12,000");
    f.BitBtn1.Click();
    EXPECT_EQ(f.PageControl1.ActivePage(), &f.TabSheet1);
    EXPECT_EQ(f.FocusedControl(), &f.Edit9);
    f.Edit9.UserEdited(" 1,500");  // leading blanks and separators are fine
    f.BitBtn1.Click();
  });
  EXPECT_FALSE(OptionsOpen);
  EXPECT_EQ(StoredDword("AutoCleanDelay"), 12000u);
  EXPECT_EQ(StoredDword("DisplayDelay"), 1500u);
}

TEST_F(OptionsTest, TheStoredThresholdIsNeverAboveTheSize) {
  world().SetDword(SettingsKeyPath, "AutoCleanSize", 20);
  world().SetDword(SettingsKeyPath, "AutoCleanMax", 4);
  Boot();
  // 400 into the threshold (the size follows), then 4000 into the size.
  Open([&](TOptionsForm& f) {
    f.Edit8.UserEdited("400");
    EXPECT_EQ(f.Edit5.Text(), "400");
    f.Edit5.UserEdited("4000");
    EXPECT_EQ(f.Edit8.Text(), "400");
    f.BitBtn1.Click();
    EXPECT_EQ(BoxTexts().back(), "Enter a whole number from 1 to 512.");
    EXPECT_EQ(f.FocusedControl(), &f.Edit5);
    f.Edit5.UserEdited("500");
    f.BitBtn1.Click();
  });
  EXPECT_EQ(StoredDword("AutoCleanSize"), 500u);
  EXPECT_EQ(StoredDword("AutoCleanMax"), 400u);

  // A threshold that the spin control reads with a separator ("1,0" is 10)
  // is read so by the coupling too: the size follows it.
  Open([&](TOptionsForm& f) {
    f.Edit5.UserEdited("8");
    f.Edit8.UserEdited("1,0");
    EXPECT_EQ(f.Edit5.Text(), "1,0");
    f.BitBtn1.Click();
  });
  EXPECT_EQ(StoredDword("AutoCleanSize"), 10u);
  EXPECT_EQ(StoredDword("AutoCleanMax"), 10u);

  // A bad size, then a threshold above the old size: OK refuses the size;
  // the corrected size then pulls the threshold along.
  Open([&](TOptionsForm& f) {
    f.Edit5.UserEdited("x");
    f.Edit8.UserEdited("300");
    EXPECT_EQ(f.Edit5.Text(), "x");
    f.BitBtn1.Click();
    EXPECT_EQ(f.FocusedControl(), &f.Edit5);
    f.Edit5.UserEdited("200");
    EXPECT_EQ(f.Edit8.Text(), "200");
    f.BitBtn1.Click();
  });
  EXPECT_EQ(StoredDword("AutoCleanSize"), 200u);
  EXPECT_EQ(StoredDword("AutoCleanMax"), 200u);
}

TEST_F(OptionsTest, AStoredThresholdAboveTheSizeFillsBothWithTheThreshold) {
  // The size is filled first, then the threshold, whose change pulls the
  // size up to it.
  world().SetDword(SettingsKeyPath, "AutoCleanSize", 4);
  world().SetDword(SettingsKeyPath, "AutoCleanMax", 9);
  Boot();
  Open([&](TOptionsForm& f) {
    EXPECT_EQ(f.Edit5.Text(), "9");
    EXPECT_EQ(f.Edit8.Text(), "9");
    f.BitBtn1.Click();
  });
  EXPECT_EQ(StoredDword("AutoCleanSize"), 9u);
  EXPECT_EQ(StoredDword("AutoCleanMax"), 9u);
}

TEST_F(OptionsTest, StoredValuesLoadAsSigned16BitPositions) {
  // 40000 has the top bit of its low 16 set: as a signed position it lies
  // below every range, so each box shows its lowest value.
  for (const char* name : {"SplashDelay", "SUCleanDelay", "AutoCleanDelay", "DisplayDelay",
                           "SUCleanSize", "SUCleanRetries"}) {
    world().SetDword(SettingsKeyPath, name, 40000);
  }
  Boot();
  Open([&](TOptionsForm& f) {
    EXPECT_EQ(f.Edit1.Text(), "100");
    EXPECT_EQ(f.Edit2.Text(), "0");
    EXPECT_EQ(f.Edit3.Text(), "1");
    EXPECT_EQ(f.Edit4.Text(), "0");
    EXPECT_EQ(f.Edit7.Text(), "2,000");
    EXPECT_EQ(f.Edit9.Text(), "100");
    f.BitBtn2.Click();
  });
}

TEST_F(OptionsTest, ExitWhileTheDialogIsOpenLeavesNothingToRaiseDuringTheShutdown) {
  world().SetDword(SettingsKeyPath, "AutoCleanMax", 8);
  Boot();
  world().Advance(3000);  // background checks every 5 s from now on
  Open([&](TOptionsForm&) {
    world().Answer(plat::BoxResult::Yes);
    main().N31.Click();  // Exit, answered Yes: the modal loop stops, the dialog stays
  });
  ASSERT_TRUE(plat::App().Terminated());
  // A user who may not write the key: the save's error box runs the loop,
  // and a failed background check falls due inside it.
  world().refusedAccess[plat::headless::KeyName(SettingsKeyPath)] = plat::reg::kSetValue;
  world().memory.availPhys = 0;
  world().boxAnswers.push_back([&](const plat::headless::BoxRecord&) {
    world().Advance(6000);
    return plat::BoxResult::Ok;
  });
  Shutdown();
  booted_ = false;
  EXPECT_FALSE(OptionsOpen);
  EXPECT_EQ(OptionsForm, nullptr);
  EXPECT_EQ(FormCount(), 0u);
}

}  // namespace
}  // namespace qvtest
