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

// A window with something to focus.
struct Editor : plat::Form {
  Editor() : plat::Form(100, 100, "Editor", plat::FrameStyle::FixedSingleNoButtons) {}
  plat::Button first{*this, {0, 0, 50, 25}, "First"};
  plat::Edit text{*this, {0, 30, 50, 21}, ""};
};

using Op = plat::headless::World::FormOp;
using Event = plat::headless::World::FormEvent;

// The events recorded from `from` on.
std::vector<Event> EventsSince(std::size_t from) {
  const auto& all = W().formEvents;
  return {all.begin() + static_cast<std::ptrdiff_t>(from), all.end()};
}

TEST_F(ModalTest, ClosingEnablesTheOthersThenHidesThenGivesTheActivationBack) {
  auto& main = plat::App().CreateForm<Editor>();
  main.Show();
  main.FocusControl(main.text);
  auto& dialog = plat::App().CreateForm<Single>();
  std::size_t closedAt = 0;
  W().modalScripts.push_back([&](plat::Form& form) {
    EXPECT_EQ(W().active, &form);
    form.FocusControl(static_cast<Single&>(form).typed);
    closedAt = W().formEvents.size();
    static_cast<Single&>(form).cancel.Click();
  });
  dialog.ShowModal();
  // Enabled before the hide, so that Windows never finds only disabled
  // windows; activated after it, with the focus where it was.
  EXPECT_EQ(EventsSince(closedAt), (std::vector<Event>{{Op::Enable, &main, nullptr},
                                                       {Op::Hide, &dialog, nullptr},
                                                       {Op::Activate, &main, nullptr}}));
  EXPECT_EQ(W().active, &main);
  EXPECT_EQ(main.FocusedControl(), &main.text);
}

TEST_F(ModalTest, AFormShownWhileAModalFormIsOpenStaysBehindIt) {
  auto& main = plat::App().CreateForm<Editor>();
  auto& dialog = plat::App().CreateForm<Single>();
  W().modalScripts.push_back([&](plat::Form& form) {
    auto& single = static_cast<Single&>(form);
    form.FocusControl(single.typed);
    const std::size_t before = W().formEvents.size();
    main.Show();  // the notification icon's click or the tray menu's Show
    EXPECT_TRUE(main.Visible());
    EXPECT_EQ(EventsSince(before), (std::vector<Event>{{Op::ShowBeneath, &main, &dialog},
                                                       {Op::BringToFront, &dialog, nullptr}}));
    EXPECT_EQ(W().active, &form) << "the dialog keeps the keys";
    EXPECT_EQ(form.FocusedControl(), &single.typed);
    single.ok.Click();
  });
  dialog.ShowModal();
  EXPECT_EQ(W().active, &main) << "shown meanwhile: the window to go back to";
}

TEST_F(ModalTest, NestedModalFormsGiveTheActivationBackInBothOrders) {
  // The outer form is raised again (ShowModalSingle, from the tray menu or a
  // timer) while the inner one is open: the inner one stays in front.
  for (bool singleOutside : {true, false}) {
    plat::App().Reset();
    W().Reset();
    Single::open = false;
    Single::instance = nullptr;
    plat::App().CreateForm<Editor>().Show();
    auto& editor = plat::App().CreateForm<Editor>();  // the other dialog
    auto openEditor = [&] { editor.ShowModal(); };
    auto raiseOuter = [&] {
      if (singleOutside) {
        ShowSingle();
      } else {
        editor.BringToFront();
      }
    };
    W().modalScripts.push_back([&](plat::Form& outer) {
      plat::Control* focus = singleOutside
                                 ? static_cast<plat::Control*>(&static_cast<Single&>(outer).typed)
                                 : &editor.text;
      outer.FocusControl(*focus);
      W().modalScripts.push_back([&](plat::Form& inner) {
        EXPECT_EQ(W().active, &inner);
        W().raised.clear();
        raiseOuter();
        EXPECT_EQ(W().raised, std::vector<plat::Form*>{&inner}) << singleOutside;
        EXPECT_EQ(W().active, &inner);
        inner.SetModalResult(plat::mrOk);
      });
      if (singleOutside) {
        openEditor();
      } else {
        ShowSingle();
      }
      EXPECT_EQ(W().active, &outer) << singleOutside;
      EXPECT_EQ(outer.FocusedControl(), focus) << singleOutside;
      outer.SetModalResult(plat::mrCancel);
    });
    if (singleOutside) {
      ShowSingle();
    } else {
      openEditor();
    }
  }
}

// Two dialogs open, the second over the first (the about box over the
// options dialog): the window shown from the notification icon goes beneath
// the first, and when the second closes the first is the only modal one left,
// so a later showing still goes beneath it and it keeps the keys.
TEST_F(ModalTest, AFormShownDuringTwoNestingsGoesBeneathTheOldestOpenOne) {
  auto& main = plat::App().CreateForm<Editor>();
  auto& outer = plat::App().CreateForm<Single>();
  auto& inner = plat::App().CreateForm<Editor>();
  W().modalScripts.push_back([&](plat::Form&) {
    W().modalScripts.push_back([&](plat::Form&) {
      std::size_t before = W().formEvents.size();
      main.Show();
      EXPECT_EQ(EventsSince(before), (std::vector<Event>{{Op::ShowBeneath, &main, &outer},
                                                         {Op::BringToFront, &inner, nullptr}}));
      main.Hide();
      inner.SetModalResult(plat::mrOk);
    });
    inner.ShowModal();
    EXPECT_EQ(plat::App().ModalForms(), std::vector<plat::Form*>{&outer});
    EXPECT_EQ(W().active, &outer);
    const std::size_t before = W().formEvents.size();
    main.Show();
    EXPECT_EQ(EventsSince(before), (std::vector<Event>{{Op::ShowBeneath, &main, &outer},
                                                       {Op::BringToFront, &outer, nullptr}}));
    EXPECT_EQ(W().active, &outer) << "the open dialog keeps the keys";
    outer.SetModalResult(plat::mrOk);
  });
  outer.ShowModal();
  EXPECT_TRUE(plat::App().ModalForms().empty());
  EXPECT_EQ(W().active, &main);
}

// A dialog opened from the notification icon, whose click took the
// activation away, gives it back on closing to the newest form the user can
// see: the main window, not the splash screen made before it.
TEST_F(ModalTest, ADialogOpenedFromOutsideActivatesTheNewestVisibleFormOnClosing) {
  auto& splash = plat::App().CreateForm<Window>();
  auto& main = plat::App().CreateForm<Editor>();
  auto& dialog = plat::App().CreateForm<Single>();
  splash.Show();
  main.Show();
  W().active = nullptr;  // the notification area has it
  W().modalScripts.push_back([](plat::Form& form) { form.SetModalResult(plat::mrOk); });
  dialog.ShowModal();
  EXPECT_EQ(W().active, &main);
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
