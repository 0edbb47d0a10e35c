// Modal forms and the dialogs of which only one may be open.
#include <gtest/gtest.h>

#include <vector>

#include "platform/application.h"
#include "platform/controls.h"
#include "platform/form.h"
#include "platform/headless/headless.h"
#include "platform/timer.h"
#include "tests/host/toolkit_fixture.h"

namespace {

using plat::headless::W;

struct Window : plat::Form {
  Window() : plat::Form(100, 100, "Window", plat::FrameStyle::FixedSingleNoButtons) {}
};

// A dialog as a program opens it: its creation sets the open flag, its close
// clears it and frees it.
struct Single : plat::Form {
  static bool open;
  static Single* instance;
  static int created, destroyed;
  Single() : plat::Form(100, 80, "Single", plat::FrameStyle::FixedDialog) {
    ok.IsDefault = true;
    cancel.IsCancel = true;
  }
  void FormCreate() override {
    open = true;
    ++created;
  }
  plat::CloseAction FormClose(plat::CloseAction) override {
    open = false;
    return plat::CloseAction::Free;
  }
  void FormDestroy() override { ++destroyed; }
  plat::Edit typed{*this, {0, 0, 50, 21}, ""};
  plat::Button ok{*this, {0, 30, 50, 25}, "OK", plat::mrOk};
  plat::Button cancel{*this, {50, 30, 50, 25}, "Cancel", plat::mrCancel};
};
bool Single::open = false;
Single* Single::instance = nullptr;
int Single::created = 0;
int Single::destroyed = 0;

void ShowSingle() {
  plat::ShowModalSingle(Single::open, Single::instance);
}

class ModalTest : public qvtest::ToolkitFixture {
 protected:
  void SetUp() override {
    ToolkitFixture::SetUp();
    Single::open = false;
    Single::instance = nullptr;
    Single::created = Single::destroyed = 0;
  }
};

TEST_F(ModalTest, OtherFormsAreDisabledWhileTheModalFormIsOpen) {
  auto& main = plat::App().CreateForm<Window>();
  auto& disabledBefore = plat::App().CreateForm<Window>();
  disabledBefore.SetEnabled(false);
  auto& dialog = plat::App().CreateForm<Single>();
  int ticks = 0;
  plat::Timer timer(100, [&] { ++ticks; });
  timer.SetEnabled(true);
  W().modalScripts.push_back([&](plat::Form& form) {
    EXPECT_FALSE(main.Enabled());
    EXPECT_TRUE(form.Enabled());
    W().Advance(250);  // timers go on while it is open
    EXPECT_TRUE(form.PressEnter(&static_cast<Single&>(form).typed));
  });
  EXPECT_EQ(dialog.ShowModal(), plat::mrOk);
  EXPECT_EQ(ticks, 2);
  EXPECT_TRUE(main.Enabled());
  EXPECT_FALSE(disabledBefore.Enabled()) << "it was disabled before; it stays so";
  EXPECT_FALSE(dialog.Visible());
}

TEST_F(ModalTest, EscAndTheSystemCloseCommandBothCancel) {
  using Answer = void (*)(plat::Form&);
  const Answer answers[] = {
      [](plat::Form& form) { form.PressEscape(); }, [](plat::Form& form) { form.CloseRequest(); },
      [](plat::Form&) {},  // closed by the system without a word
  };
  for (Answer answer : answers) {
    auto& dialog = plat::App().CreateForm<Single>();
    W().modalScripts.push_back(answer);
    EXPECT_EQ(dialog.ShowModal(), plat::mrCancel);
    EXPECT_TRUE(dialog.FreeAfterModal());
    plat::App().Release(dialog);
  }
}

TEST_F(ModalTest, NestedModalFormsDisableAndEnableInTurn) {
  auto& main = plat::App().CreateForm<Window>();
  auto& outer = plat::App().CreateForm<Single>();
  auto& inner = plat::App().CreateForm<Window>();
  W().modalScripts.push_back([&](plat::Form& form) {
    W().modalScripts.push_back([&](plat::Form& innerForm) {
      EXPECT_FALSE(outer.Enabled());
      EXPECT_FALSE(main.Enabled());
      innerForm.SetModalResult(plat::mrOk);
    });
    inner.ShowModal();
    EXPECT_TRUE(outer.Enabled()) << "the dialog below takes the keys again";
    EXPECT_FALSE(main.Enabled()) << "until the dialog below closes";
    form.SetModalResult(plat::mrOk);
  });
  outer.ShowModal();
  EXPECT_TRUE(main.Enabled());
}

TEST_F(ModalTest, SingleInstanceDialogIsRaisedWhenOpenAndFreedWhenClosed) {
  plat::App().CreateForm<Window>();
  W().modalScripts.push_back([](plat::Form& form) {
    auto& dialog = static_cast<Single&>(form);
    dialog.typed.UserEdited("typed");
    ShowSingle();  // again while open: from the tray menu, or a timer
    EXPECT_EQ(W().raised, std::vector<plat::Form*>{&dialog});
    EXPECT_EQ(plat::App().Forms().size(), 2u) << "no second dialog";
    EXPECT_EQ(dialog.typed.Text(), "typed") << "nothing reloaded";
    dialog.ok.Click();
  });
  ShowSingle();
  EXPECT_EQ(Single::created, 1);
  EXPECT_EQ(Single::destroyed, 1);
  EXPECT_FALSE(Single::open);
  EXPECT_EQ(Single::instance, nullptr);
  EXPECT_EQ(plat::App().Forms().size(), 1u);

  W().modalScripts.push_back([](plat::Form& form) {
    EXPECT_EQ(static_cast<Single&>(form).typed.Text(), "") << "a fresh dialog";
  });
  ShowSingle();
  EXPECT_EQ(Single::created, 2);
  EXPECT_EQ(Single::destroyed, 2);
}

TEST_F(ModalTest, DialogThatOnlyHidesOnCloseIsKept) {
  auto& dialog = plat::App().CreateForm<Window>();
  Window* instance = &dialog;
  bool open = false;
  // Not open by its flag: a new one is made; the old one is still there.
  plat::ShowModalSingle(open, instance);
  EXPECT_NE(instance, &dialog);
  EXPECT_TRUE(plat::App().Owns(*instance)) << "its close action only hid it";
}

}  // namespace
