// Check boxes, radio groups, page controls, spin controls' thousands and the
// form-wide font.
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

// Every test here runs under qvtest::ToolkitFixture; the empty subclass only gives the suite its
// own name.
class ChoiceControlsTest : public qvtest::ToolkitFixture {};

// Members are built in declaration order, so the three tab sheets join `pages` as first, second,
// third; the page order test relies on that, and on the first sheet made becoming the active one.
struct Dialog : plat::Form {
  Dialog() : plat::Form(300, 240, "Dialog", plat::FrameStyle::FixedDialog) { Show(); }
  plat::CheckBox autoClean{*this, {8, 8, 150, 17}, "&Enable Auto clean:"};
  plat::RadioGroup errors{
      *this,
      {8, 30, 274, 75},
      "On &errors",
      {"&Nothing (NOT RECOMMENDED)", "&Disable without warning", "&Show message"}};
  plat::PageControl pages{*this, {0, 110, 286, 120}};
  plat::TabSheet first{pages, "&Startup"};
  plat::Edit onFirst{first, {0, 0, 40, 21}, ""};
  plat::TabSheet second{pages, "&Background work"};
  // onSecond sits inside a group box on the second sheet, so whether it shows depends on two
  // levels of parents, not only on its own sheet.
  plat::GroupBox box{second, {0, 0, 200, 80}, "&Auto clean options"};
  plat::Edit onSecond{box, {8, 20, 40, 21}, ""};
  plat::TabSheet third{pages, "&Display"};
};

// SetChecked changes the state without raising OnClick; Click toggles the state and raises it; a
// disabled box ignores Click entirely, so neither the state nor the count moves.
TEST_F(ChoiceControlsTest, CheckBoxRaisesItsEventOnlyWhenClicked) {
  Dialog d;
  int clicks = 0;
  d.autoClean.OnClick = [&] { ++clicks; };
  d.autoClean.SetChecked(true);
  EXPECT_TRUE(d.autoClean.Checked());
  EXPECT_EQ(clicks, 0);
  d.autoClean.Click();
  EXPECT_FALSE(d.autoClean.Checked());
  EXPECT_EQ(clicks, 1);
  d.autoClean.SetEnabled(false);
  d.autoClean.Click();
  EXPECT_FALSE(d.autoClean.Checked());
  EXPECT_EQ(clicks, 1);
}

// With three items, any index past the last clamps to 2 (3 and 255 both give 2), and any negative
// index becomes -1, meaning no choice.
TEST_F(ChoiceControlsTest, RadioGroupBringsAnIndexIntoItsItems) {
  Dialog d;
  struct Case {
    int set, index;
  } cases[] = {{0, 0}, {2, 2}, {3, 2}, {255, 2}, {-1, -1}, {1, 1}, {-7, -1}};
  for (const Case& c : cases) {
    d.errors.SetItemIndex(c.set);
    EXPECT_EQ(d.errors.ItemIndex(), c.index) << "set " << c.set;
  }
  // A group with no items cannot hold index 0, so it falls back to -1 and takes no focus.
  plat::RadioGroup empty(d, {0, 0, 10, 10}, "", {});
  empty.SetItemIndex(0);
  EXPECT_EQ(empty.ItemIndex(), -1);
  EXPECT_FALSE(empty.Focusable());
}

// The expected events, traced: ClickItem(2) gives 2, MoveSelection(true) wraps from 2 to 0,
// MoveSelection(false) wraps from 0 back to 2, and from -1 MoveSelection(false) picks the last
// item, 2, giving {2, 0, 2, 2}.
TEST_F(ChoiceControlsTest, RadioGroupClicksAndArrowKeys) {
  Dialog d;
  std::vector<int> clicked;
  d.errors.OnClick = [&] { clicked.push_back(d.errors.ItemIndex()); };
  d.errors.SetItemIndex(1);
  EXPECT_TRUE(clicked.empty()) << "setting the index raises no event";
  d.errors.ClickItem(1);
  EXPECT_TRUE(clicked.empty()) << "the chosen item clicked again: no change";
  d.errors.ClickItem(2);
  d.errors.MoveSelection(true);   // from the last round to the first
  d.errors.MoveSelection(false);  // and back
  d.errors.SetItemIndex(-1);
  d.errors.MoveSelection(false);  // from none: the last
  EXPECT_EQ(clicked, (std::vector<int>{2, 0, 2, 2}));
}

// Only the active sheet's controls show, and OnChange is raised by user actions, not by setting
// the page from code.
TEST_F(ChoiceControlsTest, OnlyTheActivePageShows) {
  Dialog d;
  EXPECT_EQ(d.pages.ActivePageIndex(), 0) << "the first page made";
  EXPECT_EQ(d.pages.Pages(), (std::vector<plat::TabSheet*>{&d.first, &d.second, &d.third}));
  EXPECT_TRUE(d.onFirst.Showing());
  EXPECT_FALSE(d.onSecond.Showing());

  int changes = 0;
  d.pages.OnChange = [&] { ++changes; };
  d.pages.SetActivePageIndex(1);
  EXPECT_FALSE(d.onFirst.Showing());
  EXPECT_TRUE(d.onSecond.Showing());
  EXPECT_EQ(d.second.PageIndex(), 1);
  EXPECT_EQ(changes, 0) << "turned by the program";

  // An index past the last sheet leaves no active page, so every sheet's controls are hidden.
  d.pages.SetActivePageIndex(5);
  EXPECT_EQ(d.pages.ActivePage(), nullptr);
  EXPECT_FALSE(d.onSecond.Showing());
  d.pages.SetActivePage(d.third);
  EXPECT_EQ(d.pages.ActivePageIndex(), 2);
}

// From page 0: next gives 1 and then 2, a third next wraps to 0, and previous wraps back to 2.
// ClickTab(1) gives 1, and a second click on the tab that is already active raises nothing.
TEST_F(ChoiceControlsTest, UserTurnsPages) {
  Dialog d;
  std::vector<int> seen;
  d.pages.OnChange = [&] { seen.push_back(d.pages.ActivePageIndex()); };
  d.pages.SelectNextPage(true);
  d.pages.SelectNextPage(true);
  d.pages.SelectNextPage(true);   // round to the first
  d.pages.SelectNextPage(false);  // and back to the last
  d.pages.ClickTab(1);
  d.pages.ClickTab(1);  // the active tab again: no change
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 0, 2, 1}));
  EXPECT_TRUE(d.onSecond.Showing());
}

// The separator comes from W() and is set before each Dialog is built. An empty separator means no
// grouping, and a separator of more than one byte is inserted whole. Position must parse the
// grouped text back, stripping the same separator.
TEST_F(ChoiceControlsTest, SpinControlGroupsThousandsWithTheUsersSeparator) {
  struct Case {
    const char* separator;
    bool thousands;
    int position;
    const char* text;
  } cases[] = {
      {",", true, 2000, "2,000"},   {",", true, 999, "999"},
      {",", true, 30000, "30,000"}, {".", true, 2000, "2.000"},
      {",", false, 2000, "2000"},   {",", true, -1500, "-1,500"},
      {"", true, 2000, "2000"},     {"\302\240", true, -30000, "-30\302\240000"},
  };
  for (const Case& c : cases) {
    W().thousandsSeparator = c.separator;
    Dialog d;
    // Range -30000 to 30000, start 0, step 1000, with the last argument switching grouping on or
    // off.
    plat::UpDown spin(d, {40, 0, 13, 21}, d.onFirst, -30000, 30000, 0, 1000, c.thousands);
    spin.SetPosition(c.position);
    EXPECT_EQ(d.onFirst.Text(), c.text);
    EXPECT_EQ(spin.Position(), c.position) << "the grouped text reads back";
  }
}

// 2000 + 1000 gives "3,000". After the user types "29,500", the spin reads the edit's text, so the
// next step gives 30500, which is clamped to 30000. Step(-2) moves two increments: 30000 - 2000 =
// 28000.
TEST_F(ChoiceControlsTest, SpinControlStepsByItsIncrement) {
  Dialog d;
  plat::UpDown spin(d, {40, 0, 13, 21}, d.onFirst, 2000, 30000, 2000, 1000);
  spin.Step(+1);
  EXPECT_EQ(d.onFirst.Text(), "3,000");
  d.onFirst.UserEdited("29,500");
  spin.Step(+1);
  EXPECT_EQ(d.onFirst.Text(), "30,000") << "no further than the end";
  spin.Step(-2);
  EXPECT_EQ(d.onFirst.Text(), "28,000");
}

// Controls inherit the form's font through intermediate parents such as a group box, unless a font
// is passed to the control itself.
TEST_F(ChoiceControlsTest, EveryControlTakesTheFormsFontUnlessGivenItsOwn) {
  const plat::Font dialogFont{"MS Sans Serif", 10};
  const plat::Font bold{"MS Sans Serif", 11, true};
  struct FontForm : plat::Form {
    explicit FontForm(const plat::Font& font)
        : plat::Form(100, 100, "Fonts", plat::FrameStyle::FixedDialog, font) {}
    plat::GroupBox box{*this, {0, 0, 100, 50}, "Box"};
    plat::Edit inside{box, {5, 15, 40, 21}, ""};
  };
  FontForm form(plat::Font{"Arial", 14});
  EXPECT_STREQ(form.inside.GetFont().face, "Arial");
  EXPECT_EQ(form.inside.GetFont().height, 14);
  // The label is given its own bold font, so it keeps that font even though its parent box
  // inherits Arial 14.
  plat::Label own(form.box, {0, 0, 10, 10}, "own", plat::Align::Left, &bold);
  EXPECT_TRUE(own.GetFont().bold);
  EXPECT_EQ(own.GetFont().height, 11);

  // A form built without a font uses the dialog default, which is checked against dialogFont.
  Dialog plain;
  EXPECT_STREQ(plain.onSecond.GetFont().face, dialogFont.face);
  EXPECT_EQ(plain.onSecond.GetFont().height, dialogFont.height);
}

}  // namespace
