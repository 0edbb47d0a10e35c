// The form's keyboard and mouse rules that every backend follows: Enter and
// Esc, clicks on labels, the context menu, the titles of the message boxes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/boxes.h"
#include "platform/controls.h"
#include "platform/form.h"
#include "platform/headless/headless.h"
#include "platform/menu.h"
#include "tests/host/toolkit_fixture.h"

namespace {

using plat::headless::W;

// Every test here runs under qvtest::ToolkitFixture; the empty subclass only gives the suite its
// own name.
class DialogKeysTest : public qvtest::ToolkitFixture {};

// A dialog whose buttons record which one was pressed.
struct Dialog : plat::Form {
  // OK takes Enter and Cancel takes Esc; Other sits inside the group box, so Enter has to find
  // push buttons below the form's top level.
  Dialog() : plat::Form(200, 100, "Dialog", plat::FrameStyle::FixedDialog) {
    ok.IsDefault = true;
    cancel.IsCancel = true;
  }
  std::vector<std::string> pressed;
  plat::Edit edit{*this, {0, 0, 40, 20}, ""};
  plat::GroupBox box{*this, {0, 30, 200, 40}, "Box"};
  plat::Button other{box, {5, 10, 50, 20}, "Other", [this] { pressed.push_back("Other"); }};
  plat::Button ok{*this, {60, 75, 50, 20}, "OK", [this] { pressed.push_back("OK"); }};
  plat::Button cancel{*this, {120, 75, 50, 20}, "Cancel", [this] { pressed.push_back("Cancel"); }};
};

// Enter goes to the default button when the focus is on nothing, on an edit or on a group box.
// When a push button has focus, that button is pressed instead, even Cancel.
TEST_F(DialogKeysTest, EnterPressesTheFocusedPushButtonElseTheDefaultOne) {
  Dialog dialog;
  struct Case {
    plat::Control* focused;
    const char* pressed;
  } cases[] = {
      {nullptr, "OK"},    {&dialog.edit, "OK"},       {&dialog.box, "OK"},
      {&dialog.ok, "OK"}, {&dialog.cancel, "Cancel"}, {&dialog.other, "Other"},
  };
  for (const Case& c : cases) {
    dialog.pressed.clear();
    // PressEnter returns true when a button took the key.
    EXPECT_TRUE(dialog.PressEnter(c.focused));
    EXPECT_EQ(dialog.pressed, std::vector<std::string>{c.pressed})
        << "focus on " << (c.focused ? c.focused->Text() : "nothing");
  }
}

// Esc always goes to the cancel button, whatever has focus.
TEST_F(DialogKeysTest, EscPressesTheCancelButtonWhereverTheFocusIs) {
  Dialog dialog;
  EXPECT_EQ(dialog.CancelButton(), &dialog.cancel);
  EXPECT_TRUE(dialog.PressEscape());
  EXPECT_EQ(dialog.pressed, std::vector<std::string>{"Cancel"});
}

// One button holding both roles is clicked once by Enter and once by Esc, giving 2 clicks.
TEST_F(DialogKeysTest, OneButtonCanBeBothDefaultAndCancel) {
  struct Box : plat::Form {
    Box() : plat::Form(100, 50, "About", plat::FrameStyle::FixedDialog) {
      ok.IsDefault = true;
      ok.IsCancel = true;
    }
    int clicks = 0;
    plat::Edit edit{*this, {0, 0, 40, 20}, ""};
    plat::Button ok{*this, {0, 25, 50, 20}, "OK", [this] { ++clicks; }};
  } box;
  box.PressEnter(&box.edit);
  box.PressEscape();
  EXPECT_EQ(box.clicks, 2);
}

// With no default or cancel button the keys are not taken, so both calls return false.
TEST_F(DialogKeysTest, KeysWithoutTheirButtonOrWithItDisabled) {
  struct Bare : plat::Form {
    Bare() : plat::Form(100, 50, "Bare", plat::FrameStyle::FixedDialog) {}
    plat::Edit edit{*this, {0, 0, 40, 20}, ""};
  } bare;
  EXPECT_FALSE(bare.PressEnter(&bare.edit));
  EXPECT_FALSE(bare.PressEscape());

  Dialog dialog;
  dialog.ok.SetEnabled(false);
  dialog.cancel.SetEnabled(false);
  // The keys belong to the buttons still, which do nothing while disabled.
  EXPECT_TRUE(dialog.PressEnter(&dialog.edit));
  EXPECT_TRUE(dialog.PressEscape());
  EXPECT_TRUE(dialog.pressed.empty());
}

// A label's OnClick returns a Status; an error status is shown in a box, with a full stop added to
// its text: "No browser" is shown as "No browser.".
TEST_F(DialogKeysTest, ClickOnALabelRunsItsHandlerUnderTheErrorBox) {
  Dialog dialog;
  plat::Label link(dialog, {0, 0, 60, 13}, "a link");
  int clicks = 0;
  link.OnClick = [&] {
    ++clicks;
    return plat::Status::Error("No browser");
  };
  link.Click();
  EXPECT_EQ(clicks, 1);
  ASSERT_EQ(W().boxes.size(), 1u);
  EXPECT_EQ(W().boxes[0].text, "No browser.");

  // A disabled label ignores the click, so the handler does not run and the count stays at 1.
  link.SetEnabled(false);
  link.Click();
  EXPECT_EQ(clicks, 1);
}

// Without a menu, or over an edit box, the request is refused and nothing is shown. Over a group
// box or over no control, the menu opens at the given point.
TEST_F(DialogKeysTest, ContextMenuOpensOverTheFormButNotOverAnEditBox) {
  Dialog dialog;
  EXPECT_FALSE(dialog.ContextMenuRequest(nullptr, {5, 5})) << "no menu yet";

  plat::PopupMenu menu(dialog);
  plat::MenuItem item(menu, "&Hide");
  dialog.ContextMenu = &menu;
  EXPECT_FALSE(dialog.ContextMenuRequest(&dialog.edit, {5, 5}));
  EXPECT_TRUE(W().menusShown.empty());

  EXPECT_TRUE(dialog.ContextMenuRequest(&dialog.box, {30, 40}));
  EXPECT_TRUE(dialog.ContextMenuRequest(nullptr, {50, 60}));
  ASSERT_EQ(W().menusShown.size(), 2u);
  EXPECT_EQ(W().menusShown[0].at.x, 30);
  EXPECT_EQ(W().menusShown[1].at.y, 60);
}

// Each ShowBox call adds one record, so boxes.back() is the box just shown.
TEST_F(DialogKeysTest, EachBoxKindHasItsStandardTitle) {
  const std::pair<plat::BoxKind, const char*> kinds[] = {
      {plat::BoxKind::Confirm, "Confirm"},
      {plat::BoxKind::Information, "Information"},
      {plat::BoxKind::Warning, "Warning"},
      {plat::BoxKind::Error, "Error"},
  };
  for (const auto& [kind, title] : kinds) {
    plat::ShowBox(kind, "text");
    EXPECT_EQ(W().boxes.back().title, title);
  }
}

}  // namespace
