// The toolkit rules that the program relies on, each checked once.
#include <gtest/gtest.h>

#include "platform/application.h"
#include "platform/controls.h"
#include "platform/form.h"
#include "platform/headless/headless.h"
#include "platform/menu.h"
#include "platform/static_controls.h"
#include "platform/timer.h"
#include "tests/host/toolkit_fixture.h"

namespace {

using plat::headless::W;

// Each test starts from the fixture's reset application and headless world, and the application is
// reset again afterwards, so state left by one test does not reach the next.
class ToolkitTest : public qvtest::ToolkitFixture {};

// A small fixed dialog. Its edit box starts at "5", and its spin control is bound to that edit
// with range 1 to 512 and start position 5, so text and position agree from the start. destroyed
// counts FormDestroy calls.
struct PlainForm : plat::Form {
  PlainForm() : plat::Form(200, 100, "Plain", plat::FrameStyle::FixedDialog) {}
  plat::Edit edit{*this, {0, 0, 40, 20}, "5"};
  plat::UpDown spin{*this, {40, 0, 13, 20}, edit, 1, 512, 5};
  int destroyed = 0;
  void FormDestroy() override { ++destroyed; }
};

TEST_F(ToolkitTest, SettingTheSameTextRaisesNoChangeEvent) {
  PlainForm form;
  int changes = 0;
  form.edit.OnChange = [&] { ++changes; };
  // The edit already holds "5", its construction text, so writing it again must not fire OnChange.
  form.edit.SetText("5");
  EXPECT_EQ(changes, 0);
  // Between this write and its echo below, exactly one change is counted, so the echo of text the
  // edit already holds is not counted a second time.
  form.edit.SetText("6");
  form.edit.UserEdited("6");  // our own write echoed back by the window
  EXPECT_EQ(changes, 1);
}

TEST_F(ToolkitTest, TimerRules) {
  int ticks = 0;
  // Enabled with interval 0, the timer stays silent: a full minute passes without a tick.
  plat::Timer timer(0, [&] { ++ticks; });
  timer.SetEnabled(true);
  W().Advance(60000);
  EXPECT_EQ(ticks, 0) << "interval 0 never ticks";

  // Changing 0 to 1000 starts a countdown that fires exactly when 1000 ms have elapsed, not at
  // 999.
  timer.SetInterval(1000);
  W().Advance(999);
  EXPECT_EQ(ticks, 0);
  W().Advance(1);
  EXPECT_EQ(ticks, 1);

  // This is 600 ms into the second countdown. After the repeated SetInterval only 400 remain, and
  // 600 + 400 = 1000 gives the second tick.
  W().Advance(600);
  timer.SetInterval(1000);  // the same interval: the countdown goes on
  W().Advance(400);
  EXPECT_EQ(ticks, 2);

  W().Advance(600);
  timer.SetInterval(2000);  // a new interval: a fresh countdown
  // The 600 ms spent before the change do not count: the tick needs the whole 2000 after it.
  W().Advance(1999);
  EXPECT_EQ(ticks, 2);
  W().Advance(1);
  EXPECT_EQ(ticks, 3);

  W().Advance(500);
  timer.SetEnabled(true);  // already enabled: nothing restarts
  // 500 before and 1500 after the repeated SetEnabled add up to the 2000 interval, so the fourth
  // tick shows the countdown ran on.
  W().Advance(1500);
  EXPECT_EQ(ticks, 4);

  timer.SetEnabled(false);
  // Once disabled, ten seconds, five whole intervals, pass with no tick.
  W().Advance(10000);
  EXPECT_EQ(ticks, 4);
}

TEST_F(ToolkitTest, SpinControlTakesItsEditTextOnlyWhenWholeAndInRange) {
  PlainForm form;
  // Cases run in order on one form, so a rejected text leaves the position set by the last
  // accepted one. Empty text, trailing letters, 513 above the maximum and 0 below the minimum all
  // keep 40, while leading blanks are allowed.
  struct Case {
    const char* typed;
    int position;
  } cases[] = {{"12", 12},  {"  40", 40}, {"", 40},    {"12a", 40},
               {"513", 40}, {"0", 40},    {"512", 512}};
  for (const Case& c : cases) {
    form.edit.UserEdited(c.typed);
    EXPECT_EQ(form.spin.Position(), c.position) << "typed '" << c.typed << "'";
  }
  form.spin.SetPosition(9999);  // outside the range: brought into it
  // SetPosition clamps 9999 to the maximum 512 and writes that value back into the edit.
  EXPECT_EQ(form.spin.Position(), 512);
  EXPECT_EQ(form.edit.Text(), "512");
  form.spin.Step(+1);  // no wrap-around
  EXPECT_EQ(form.spin.Position(), 512);
  // Stepping down by 2 from 512 gives 510, and the edit text follows the position.
  form.spin.Step(-2);
  EXPECT_EQ(form.edit.Text(), "510");
}

// How a spin control reads its edit box. The user's own thousands separator
// may stand anywhere after the first digit (the control writes "1,500", and
// Windows' own control ignores separators); anything that does not begin
// with a digit after the blanks and the sign is no number: ",500" is what is
// left when the user deleted the first digit of "1,500", not 500.
TEST_F(ToolkitTest, SpinTextReading) {
  // Each case first sets the world's thousands separator. The rows show that a separator is
  // skipped wherever it stands after the first digit ("5,,00" is 500), and that a blank after the
  // number rejects it. A text is accepted only up to 2147483647, although the value is read into a
  // long long, and unlike StrToInt no hexadecimal prefix is read.
  struct Case {
    const char* separator;
    const char* text;
    bool ok;
    long long value;
  } cases[] = {
      {",", "500", true, 500},
      {",", "1,500", true, 1500},
      {",", "  \t1,500", true, 1500},
      {",", "-1,500", true, -1500},
      {",", "+7", true, 7},
      {",", "1,0", true, 10},
      {",", "5,,00", true, 500},
      {",", "500,", true, 500},
      {",", ",500", false, 0},
      {",", ",", false, 0},
      {",", "-,500", false, 0},
      {",", " ,500", false, 0},
      {",", "", false, 0},
      {",", "-", false, 0},
      {",", "500 ", false, 0},
      {",", "1 500", false, 0},
      {",", "1.500", false, 0},
      {",", "$1F", false, 0},
      {",", "0x10", false, 0},
      {",", "2,147,483,647", true, 2147483647},
      {",", "2147483648", false, 0},
      {".", "5.000", true, 5000},
      {".", "5,000", false, 0},
      {".", ".500", false, 0},
      {"", "1,500", false, 0},
      {"\240", "1\240500", true, 1500},  // a no-break space, as French Windows groups
      // Separators of more than one byte: a no-break space in UTF-8, and one
      // the user set; half of one is no separator.
      {"\302\240", "1\302\240500", true, 1500},
      {"\302\240", "1\302500", false, 0},
      {"\302\240", "1\240500", false, 0},
      {"''", "1''500''000", true, 1500000},
      {"''", "1'500", false, 0},
      {"''", "1''", true, 1},
  };
  for (const Case& c : cases) {
    W().thousandsSeparator = c.separator;
    // Preset to -1 so that a success that never wrote the value would show as a mismatch; the
    // value is compared only for accepted texts.
    long long value = -1;
    EXPECT_EQ(plat::ParseSpinText(c.text, &value), c.ok) << "'" << c.text << "'";
    if (c.ok) EXPECT_EQ(value, c.value) << "'" << c.text << "'";
  }
}

// Here the first form CreateForm makes acts as the main form: a close request on the second only
// hides it, while one on the first terminates the application.
TEST_F(ToolkitTest, CloseRequestEndsTheProgramOnlyForTheMainForm) {
  auto& first = plat::App().CreateForm<PlainForm>();
  auto& second = plat::App().CreateForm<PlainForm>();
  second.Show();
  second.CloseRequest();
  EXPECT_FALSE(second.Visible());
  EXPECT_FALSE(plat::App().Terminated());
  first.CloseRequest();
  EXPECT_TRUE(plat::App().Terminated());
}

// DestroyForms runs FormDestroy in the reverse of creation order, and each Tracked appends its id,
// so three forms give 3, 2, 1.
TEST_F(ToolkitTest, FormsAreDestroyedNewestFirst) {
  std::vector<int> order;
  struct Tracked : plat::Form {
    Tracked(std::vector<int>& o, int id)
        : plat::Form(10, 10, "", plat::FrameStyle::None), order(o), id(id) {}
    void FormDestroy() override { order.push_back(id); }
    std::vector<int>& order;
    int id;
  };
  plat::App().CreateForm<Tracked>(order, 1);
  plat::App().CreateForm<Tracked>(order, 2);
  plat::App().CreateForm<Tracked>(order, 3);
  plat::App().DestroyForms();
  EXPECT_EQ(order, (std::vector<int>{3, 2, 1}));
}

// A handler that returns a failing Status ends up in an Error box titled with the application
// title of that moment. StrToInt's message, which has no full stop, gains one, while a message
// already ending in a full stop is shown unchanged.
TEST_F(ToolkitTest, UncaughtHandlerErrorReachesTheErrorBoxAndTheProgramGoesOn) {
  plat::App().SetTitle("Title now");
  PlainForm form;
  form.edit.OnChange = [] { return plat::StrToInt("12a").GetStatus(); };
  form.edit.UserEdited("12a");
  ASSERT_EQ(W().boxes.size(), 1u);
  EXPECT_EQ(W().boxes[0].kind, plat::BoxKind::Error);
  EXPECT_EQ(W().boxes[0].title, "Title now");
  EXPECT_EQ(W().boxes[0].text, "'12a' is not a valid integer value.");
  form.edit.OnChange = [] { return plat::Status::Error("Ends with a full stop."); };
  // The second handler still runs after the first box, so the form keeps working after an uncaught
  // error.
  form.edit.UserEdited("x");
  EXPECT_EQ(W().boxes[1].text, "Ends with a full stop.");
}

TEST_F(ToolkitTest, WholeNumberConversion) {
  // Leading blanks and a sign are allowed, but trailing blanks are not. "$", "x", "0x" or "0X"
  // start hexadecimal, which may use all 32 bits ($FFFFFFFF is -1) but not a 33rd. Decimal text
  // must fit a signed 32-bit int.
  struct Case {
    const char* text;
    bool ok;
    int value;
  } cases[] = {
      {"12", true, 12},
      {"  -7", true, -7},
      {"+3", true, 3},
      {"$1F", true, 31},
      {"x10", true, 16},
      {"0x10", true, 16},
      {"0X1f", true, 31},
      {"$FFFFFFFF", true, -1},  // hexadecimal fills the 32 bits
      {"-$1", true, -1},
      {"$100000000", false, 0},  // one bit more: refused, not wrapped to 0
      {"$1FFFFFFFF", false, 0},
      {"2147483647", true, 2147483647},
      {"-2147483648", true, -2147483647 - 1},
      {"2147483648", false, 0},
      {"", false, 0},
      {"12a", false, 0},
      {" ", false, 0},
      {"12 ", false, 0},
      {"$", false, 0},
  };
  for (const Case& c : cases) {
    const plat::Result<int> result = plat::StrToInt(c.text);
    ASSERT_EQ(result.Ok(), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(result.Value(), c.value) << c.text;
    } else {
      // A failed conversion's message quotes the text and has no full stop of its own.
      EXPECT_EQ(result.GetStatus().Message(),
                std::string("'") + c.text + "' is not a valid integer value");
    }
  }
}

TEST_F(ToolkitTest, DecimalTextOfWholeNumbers) {
  // Every digit place, zeros inside a number, and both ends of the range.
  const std::pair<std::int64_t, const char*> cases[] = {
      {0, "0"},
      {7, "7"},
      {10, "10"},
      {-1, "-1"},
      {1000000007, "1000000007"},
      {24299596, "24299596"},
      {68719476736, "68719476736"},
      {INT64_MAX, "9223372036854775807"},
      {INT64_MIN, "-9223372036854775808"},
  };
  // Each value's text is compared whole. INT64_MIN is included because its magnitude,
  // 9223372036854775808, is one more than INT64_MAX and so has no positive int64 of its own.
  for (const auto& [value, text] : cases) EXPECT_EQ(plat::IntToStr(value), text) << value;
}

// The Ctrl+X item fires only once the form is shown, and a bare 'X' is not the same shortcut, so
// the count ends at 1.
TEST_F(ToolkitTest, MenuShortcutsActOnlyWhileTheFormIsVisible) {
  PlainForm form;
  plat::PopupMenu menu(form);
  int exits = 0;
  plat::MenuItem exit(menu, "&Exit", plat::Ctrl('X'), [&] { ++exits; });
  EXPECT_FALSE(form.HandleShortcut(plat::Ctrl('X')));
  form.Show();
  EXPECT_TRUE(form.HandleShortcut(plat::Ctrl('X')));
  EXPECT_FALSE(form.HandleShortcut('X'));
  EXPECT_EQ(exits, 1);
  // A Ctrl combination is named Ctrl+ and its letter, Escape is named Esc, and a function key
  // keeps its plain name.
  EXPECT_EQ(plat::ShortcutText(plat::Ctrl('X')), "Ctrl+X");
  EXPECT_EQ(plat::ShortcutText(plat::key::Escape), "Esc");
  EXPECT_EQ(plat::ShortcutText(plat::key::F9), "F9");
}

TEST_F(ToolkitTest, StaticControlsAreMadeFromTheirRowsInTheirParentsAndGoWithTheirOwner) {
  PlainForm form;
  plat::GroupBox left{form, {0, 20, 100, 80}, "Left"};
  plat::GroupBox right{form, {100, 20, 100, 80}, "Right"};
  // Each row's first field indexes the parent list given to StaticControls, so kInLeft is left and
  // kInRight is right. Rows keep their order within a parent, which is why the label comes before
  // the bevel in left.
  enum : std::uint8_t { kInLeft, kInRight };
  static constexpr plat::StaticControl kRows[] = {
      plat::StaticLabel(kInRight, {5, 10, 40, 13}, "megs", plat::Align::Centre),
      plat::StaticLabel(kInLeft, {5, 30, 40, 13}, "Total:", plat::Align::Right),
      plat::StaticBevel(kInLeft, {4, 26, 90, 20}),
  };
  {
    // The controls live only as long as this object: when the block ends they are removed from
    // both group boxes.
    plat::StaticControls parts{{&left, &right}, kRows};
    ASSERT_EQ(right.Children().size(), 1u);
    ASSERT_EQ(left.Children().size(), 2u);
    // The row behind this child is a StaticLabel, which Kind confirms before the Label fields are
    // read.
    const auto* megs = static_cast<const plat::Label*>(right.Children()[0]);
    EXPECT_EQ(megs->Kind(), plat::ControlKind::Label);
    EXPECT_EQ(megs->Text(), "megs");
    EXPECT_EQ(megs->Alignment(), plat::Align::Centre);
    EXPECT_EQ(megs->GetBounds().left, 5);
    EXPECT_EQ(megs->GetBounds().width, 40);
    const auto* total = static_cast<const plat::Label*>(left.Children()[0]);
    EXPECT_EQ(total->Text(), "Total:");
    EXPECT_EQ(total->Alignment(), plat::Align::Right);
    EXPECT_EQ(total->GetBounds().top, 30);
    const plat::Control* bevel = left.Children()[1];
    EXPECT_EQ(bevel->Kind(), plat::ControlKind::Bevel);
    EXPECT_EQ(bevel->GetBounds().height, 20);
  }
  EXPECT_TRUE(left.Children().empty());
  EXPECT_TRUE(right.Children().empty());
}

TEST_F(ToolkitTest, AMenuFromATableRunsEachRowsHandlerAndStartsInItsState) {
  PlainForm form;
  enum : std::uint8_t { kOnShow, kOnExit };
  // Each row gives text, shortcut, the index of its handler and its flags, and "-" makes a
  // separator. Connect binds index 0 to show and index 1 to exit by position in its list.
  static constexpr plat::MenuRow kRows[] = {
      {"&Show", 0, kOnShow, plat::MenuRow::kDefault},
      {"-"},
      {"&Auto", plat::key::F8, kOnShow, plat::MenuRow::kChecked},
      {"&Exit", plat::Ctrl('X'), kOnExit},
  };
  plat::PopupMenu menu(form, kRows);
  int shows = 0;
  int exits = 0;
  const plat::Event show = [&] { ++shows; };
  const plat::Event exit = [&] { ++exits; };
  menu.Connect({&show, &exit});
  ASSERT_EQ(menu.Items().size(), 4u);
  EXPECT_TRUE(menu.Item(0).Default);
  EXPECT_FALSE(menu.Item(0).Checked);
  EXPECT_TRUE(menu.Item(1).IsSeparator());
  EXPECT_TRUE(menu.Item(2).Checked);
  EXPECT_FALSE(menu.Item(3).Default);
  // Clicking the separator runs nothing, so only rows 0 and 2, both bound to kOnShow, count: 2
  // shows.
  menu.Item(0).Click();
  menu.Item(1).Click();
  menu.Item(2).Click();
  EXPECT_EQ(shows, 2);
  form.Show();
  // A shortcut from a table row works like one given to MenuItem directly, once the form is
  // visible.
  EXPECT_TRUE(form.HandleShortcut(plat::Ctrl('X')));
  EXPECT_EQ(exits, 1);
}

}  // namespace
