// Visibility inside a form, the Tab order and where the focus goes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/controls.h"
#include "platform/form.h"
#include "platform/headless/headless.h"
#include "tests/host/toolkit_fixture.h"

namespace {

using plat::headless::W;

class FocusTest : public qvtest::ToolkitFixture {};

// A dialog laid out like a settings dialog: OK, pages, Cancel, in that Tab
// order although the buttons were made after the pages. On the second page
// the fourth edit stands above the third but comes after it in Tab order.
struct PagesDialog : plat::Form {
  PagesDialog() : plat::Form(286, 268, "Settings", plat::FrameStyle::FixedDialog) {
    plat::App().ReportError(SetTabOrder({&ok, &pages, &cancel}));
    plat::App().ReportError(
        work.SetTabOrder({&enable, &size, &attempts, &every, &threshold, &errors}));
    Show();
  }
  plat::PageControl pages{*this, {0, 0, 286, 225}};
  plat::TabSheet startup{pages, "&Startup"};
  plat::GroupBox autoLoad{startup, {0, 0, 278, 46}, "Auto &load"};
  plat::CheckBox autoRun{autoLoad, {8, 16, 200, 17}, "Start automatically with &Windows"};
  plat::GroupBox splash{startup, {0, 46, 278, 70}, "&Splash screen"};
  plat::Edit splashDelay{splash, {120, 20, 50, 21}, "1500"};

  plat::TabSheet background{pages, "&Background work"};
  plat::GroupBox work{background, {0, 0, 278, 197}, "&Auto clean options"};
  plat::CheckBox enable{work, {8, 16, 150, 17}, "&Enable Auto clean:"};
  plat::Edit size{work, {50, 36, 40, 21}, "16"};
  plat::Edit attempts{work, {150, 36, 30, 21}, "3"};
  plat::Edit threshold{work, {150, 60, 40, 21}, "4"};
  plat::Edit every{work, {90, 84, 50, 21}, "5000"};
  plat::RadioGroup errors{work, {2, 115, 274, 75}, "On &errors", {"&Nothing", "&Disable"}};

  plat::TabSheet display{pages, "&Display"};
  plat::Edit displayDelay{display, {10, 40, 50, 21}, "2000"};

  plat::Button ok{*this, {134, 235, 72, 27}, "OK"};
  plat::Button cancel{*this, {211, 235, 71, 27}, "Cancel"};
};

// The stops that Tab visits from nowhere until it comes round again.
std::vector<plat::Control*> TabCycle(plat::Form& form, bool forward) {
  std::vector<plat::Control*> cycle;
  plat::Control* at = plat::NextTabStop(form, nullptr, forward);
  while (at && cycle.size() < 50) {
    cycle.push_back(at);
    at = plat::NextTabStop(form, at, forward);
    if (at == cycle.front()) break;
  }
  return cycle;
}

TEST_F(FocusTest, HiddenParentHidesItsControlsAndShowsBackOnlyTheVisibleOnes) {
  PagesDialog d;
  EXPECT_TRUE(d.autoRun.Showing());
  d.autoLoad.SetVisible(false);
  EXPECT_TRUE(d.autoRun.Visible());
  EXPECT_FALSE(d.autoRun.Showing());

  d.splashDelay.SetVisible(false);
  d.autoLoad.SetVisible(true);
  EXPECT_TRUE(d.autoRun.Showing());
  d.splash.SetVisible(false);
  d.splash.SetVisible(true);
  EXPECT_FALSE(d.splashDelay.Showing()) << "hidden by itself, it stays hidden";

  d.Hide();
  EXPECT_FALSE(d.autoRun.Showing()) << "the form's own visibility counts";
  EXPECT_TRUE(d.autoRun.Visible());
}

TEST_F(FocusTest, TabVisitsTheActivePageInItsOwnOrder) {
  PagesDialog d;
  using Stops = std::vector<plat::Control*>;
  EXPECT_EQ(TabCycle(d, true), (Stops{&d.ok, &d.pages, &d.autoRun, &d.splashDelay, &d.cancel}));
  EXPECT_EQ(TabCycle(d, false), (Stops{&d.cancel, &d.splashDelay, &d.autoRun, &d.pages, &d.ok}));

  d.pages.SetActivePage(d.background);
  EXPECT_EQ(TabCycle(d, true), (Stops{&d.ok, &d.pages, &d.enable, &d.size, &d.attempts, &d.every,
                                      &d.threshold, &d.errors, &d.cancel}))
      << "the edit below comes before the one above it";
  EXPECT_EQ(plat::NextTabStop(d, &d.cancel, true), &d.ok) << "round from the last to the first";
}

TEST_F(FocusTest, TabPassesOverDisabledHiddenAndUnfocusableControls) {
  PagesDialog d;
  d.pages.SetActivePage(d.background);
  d.size.SetEnabled(false);
  d.threshold.SetVisible(false);
  EXPECT_EQ(plat::NextTabStop(d, &d.enable, true), &d.attempts);
  EXPECT_EQ(plat::NextTabStop(d, &d.every, true), &d.errors);
  // From a control that takes no focus (an access key on a group box's
  // caption starts there), on to the next stop inside it.
  EXPECT_EQ(plat::NextTabStop(d, &d.work, true), &d.enable);
  d.errors.SetEnabled(false);
  d.cancel.SetVisible(false);
  EXPECT_EQ(plat::NextTabStop(d, &d.every, true), &d.ok);

  struct Empty : plat::Form {
    Empty() : plat::Form(10, 10, "", plat::FrameStyle::None) { Show(); }
    plat::Label label{*this, {0, 0, 10, 10}, "text"};
    plat::Edit only{*this, {0, 0, 10, 10}, ""};
  } empty;
  EXPECT_EQ(plat::NextTabStop(empty, &empty.only, true), &empty.only) << "the only stop";
  empty.only.SetEnabled(false);
  EXPECT_EQ(plat::NextTabStop(empty, nullptr, true), nullptr);
}

TEST_F(FocusTest, TabOrderListsOnlyDirectChildren) {
  PagesDialog d;
  const std::vector<plat::Control*> before = d.TabOrder();
  EXPECT_FALSE(d.SetTabOrder({&d.autoRun}).Ok());
  EXPECT_EQ(d.TabOrder(), before) << "a refused list changes nothing";
  // A partial list: the others follow in creation order.
  ASSERT_TRUE(d.startup.SetTabOrder({&d.splash}).Ok());
  EXPECT_EQ(d.startup.TabOrder(), (std::vector<plat::Control*>{&d.splash, &d.autoLoad}));
}

TEST_F(FocusTest, FocusLeavesAHiddenControlForThePagesOrTheNextStop) {
  PagesDialog d;
  d.pages.SetActivePage(d.background);
  d.pages.SetActivePage(d.startup);
  EXPECT_EQ(plat::FocusAfterLoss(d, d.size), &d.pages) << "its page was turned away";
  d.autoLoad.SetVisible(false);
  EXPECT_EQ(plat::FocusAfterLoss(d, d.autoRun), &d.splashDelay);
}

TEST_F(FocusTest, PageKeys) {
  PagesDialog d;
  EXPECT_EQ(plat::PagesForCtrlTab(d, &d.ok), &d.pages) << "the form's first pages";
  EXPECT_EQ(plat::PagesForCtrlTab(d, &d.splashDelay), &d.pages);

  d.pages.SetEnabled(false);
  EXPECT_EQ(plat::PagesForCtrlTab(d, &d.ok), nullptr);
}

using Stops = std::vector<plat::AccessKeyStop>;

// The places of a key: the page that shows first, in Tab order (a radio
// group's caption before its items), then the tabs of the other pages.
TEST_F(FocusTest, AccessKeyStopsInPageOrderThenTheOtherTabs) {
  PagesDialog d;
  struct Case {
    plat::TabSheet* page;
    char letter;
    Stops stops;
  } cases[] = {
      {&d.startup, 's', {{&d.splash, -1}}},  // its own tab is not another page
      {&d.startup, 'W', {{&d.autoRun, -1}}},
      {&d.startup, 'b', {{&d.pages, 1}}},
      {&d.startup, 'd', {{&d.pages, 2}}},
      {&d.startup, 'e', {}},
      {&d.background, 'd', {{&d.errors, 1}, {&d.pages, 2}}},
      {&d.background, 'E', {{&d.enable, -1}, {&d.errors, -1}}},
      {&d.background, 'n', {{&d.errors, 0}}},
      {&d.background, 'a', {{&d.work, -1}}},
      {&d.background, 's', {{&d.pages, 0}}},
      {&d.background, 'b', {}},
      {&d.background, 'x', {}},
      {&d.background, '&', {}},
  };
  for (const Case& c : cases) {
    d.pages.SetActivePage(*c.page);
    EXPECT_EQ(plat::AccessKeyStops(d, c.letter), c.stops) << c.page->Text() << ", " << c.letter;
  }
  d.errors.SetEnabled(false);
  EXPECT_EQ(plat::AccessKeyStops(d, 'd'), (Stops{{&d.pages, 2}})) << "a disabled control has none";
  d.pages.SetEnabled(false);
  EXPECT_EQ(plat::AccessKeyStops(d, 'd'), Stops{}) << "nor the tabs of disabled pages";
}

// A key that several places share moves the focus from one to the next and
// chooses, ticks or presses nothing; a tab among them turns its page.
TEST_F(FocusTest, ASharedAccessKeyOnlyMovesTheFocusInTurn) {
  PagesDialog d;
  d.pages.SetActivePage(d.background);
  d.errors.SetItemIndex(0);
  struct Press {
    char letter;
    plat::Control* focus;
    int item;  // the focused radio item (-1: the group as a whole)
    plat::TabSheet* page;
  } presses[] = {
      {'d', &d.errors, 1, &d.background},  // "&Disable", not chosen
      {'D', &d.pages, -1, &d.display},     // then the tab
      {'b', &d.pages, -1, &d.background},  // a key of one place: its page turns
      {'e', &d.enable, -1, &d.background},
      {'e', &d.errors, -1, &d.background},  // "On &errors": the group
      {'e', &d.enable, -1, &d.background},  // and round again
  };
  for (const Press& p : presses) {
    SCOPED_TRACE(std::string("Alt+") + p.letter + " to " + p.focus->Text());
    EXPECT_TRUE(d.PressAccessKey(p.letter));
    EXPECT_EQ(d.FocusedControl(), p.focus);
    EXPECT_EQ(W().focusedItem, p.item);
    EXPECT_EQ(d.pages.ActivePage(), p.page);
    EXPECT_EQ(d.errors.ItemIndex(), 0);
    EXPECT_FALSE(d.enable.Checked());
  }
  // From a control that is none of them, the first again; from one of them
  // that the user reached otherwise, the next after it.
  d.FocusControl(d.size);
  EXPECT_TRUE(d.PressAccessKey('e'));
  EXPECT_EQ(d.FocusedControl(), &d.enable);
  EXPECT_FALSE(d.PressAccessKey('x'));
  EXPECT_EQ(d.FocusedControl(), &d.enable);
  d.errors.SetItemIndex(1);
  d.FocusControl(d.errors);  // as Tab leaves it: on the chosen item, "&Disable"
  EXPECT_TRUE(d.PressAccessKey('d'));
  EXPECT_EQ(d.pages.ActivePage(), &d.display);
  EXPECT_EQ(d.errors.ItemIndex(), 1);
}

// A key of one place acts there as a click would, and the focus goes there.
TEST_F(FocusTest, AnAccessKeyOfOnePlaceActs) {
  PagesDialog d;
  EXPECT_TRUE(d.PressAccessKey('w'));
  EXPECT_TRUE(d.autoRun.Checked());
  EXPECT_EQ(d.FocusedControl(), &d.autoRun);
  EXPECT_TRUE(d.PressAccessKey('s'));
  EXPECT_EQ(d.FocusedControl(), &d.splashDelay) << "a group box leads to its first control";
  d.pages.SetActivePage(d.background);
  EXPECT_TRUE(d.PressAccessKey('n'));
  EXPECT_EQ(d.errors.ItemIndex(), 0);
  EXPECT_EQ(d.FocusedControl(), &d.errors);
  EXPECT_TRUE(d.PressAccessKey('a'));
  EXPECT_EQ(d.FocusedControl(), &d.enable);
  EXPECT_FALSE(d.enable.Checked()) << "a group box's key only leads on";

  // A button's key that its group box's caption shares presses the button.
  struct Window : plat::Form {
    Window() : plat::Form(200, 60, "Window", plat::FrameStyle::FixedSingleNoButtons) { Show(); }
    int frees = 0;
    int options = 0;
    plat::SpeedButton optionsSB{*this, {0, 0, 60, 20}, "&Options", "glyph", [this] { ++options; }};
    plat::GroupBox box{*this, {0, 0, 200, 50}, "&Free up now"};
    plat::Button free{box, {5, 15, 50, 24}, "&Free", [this] { ++frees; }};
    plat::Edit size{box, {60, 15, 40, 21}, "16"};
  } w;
  EXPECT_TRUE(w.PressAccessKey('o'));
  EXPECT_EQ(w.options, 1) << "a speed button is pressed, though it never has the focus";
  EXPECT_EQ(plat::AccessKeyStops(w, 'f'), (Stops{{&w.free, -1}}));
  EXPECT_TRUE(w.PressAccessKey('F'));
  EXPECT_EQ(w.frees, 1);
  EXPECT_EQ(w.FocusedControl(), &w.free);
  w.free.SetEnabled(false);
  EXPECT_TRUE(w.PressAccessKey('f'));
  EXPECT_EQ(w.frees, 1);
  EXPECT_EQ(w.FocusedControl(), &w.size);
}

TEST_F(FocusTest, AccessKeyOfACaption) {
  struct Case {
    const char* caption;
    char key;
  } cases[] = {{"&Startup", 'S'},
               {"Auto &load", 'L'},
               {"Fish && &Chips", 'C'},
               {"a&&b", 0},
               {"end&", 0},
               {"", 0},
               {"&Free memory on startup ", 'F'}};
  for (const Case& c : cases) EXPECT_EQ(plat::AccessKey(c.caption), c.key) << c.caption;
}

}  // namespace
