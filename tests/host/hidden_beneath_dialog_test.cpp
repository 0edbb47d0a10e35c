// The main window hidden from the notification icon while the options dialog
// is open over it: the dialog gets the activation and keeps its focus.
#include <functional>

#include "tests/host/fixture.h"
#include "ui/options_form.h"

namespace qvtest {
namespace {

class HiddenBeneathDialogTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    StoreDefaults();
    Boot();
  }
};

TEST_F(HiddenBeneathDialogTest, TheDialogTakesTheActivationBack) {
  struct Case {
    const char* what;
    std::function<void(HiddenBeneathDialogTest&)> hide;
  } cases[] = {
      {"a left click on the icon", [](auto& t) { t.main().TrayIcon.MouseMessage(kLeftUp); }},
      {"the tray menu's Hide",
       [](auto& t) {
         t.world().menuChoices.push_back([](plat::PopupMenu& menu) -> plat::MenuItem* {
           for (plat::MenuItem* item : menu.Items())
             if (item->Caption == "&Hide") return item;
           return nullptr;
         });
         t.main().TrayIcon.MouseMessage(kRightUp);
       }},
  };
  for (const Case& c : cases) {
    main().TrayIcon.MouseMessage(kLeftUp);
    ASSERT_TRUE(main().Visible()) << c.what;
    ASSERT_EQ(world().active, &main()) << c.what;
    world().modalScripts.push_back([&](plat::Form& form) {
      auto& dialog = static_cast<TOptionsForm&>(form);
      dialog.FocusControl(dialog.Edit7);
      // A click on the taskbar's icon takes the activation from the program.
      world().active = nullptr;
      c.hide(*this);
      EXPECT_FALSE(main().Visible()) << c.what;
      EXPECT_EQ(world().active, &form) << c.what;
      EXPECT_EQ(form.FocusedControl(), &dialog.Edit7) << c.what;
      dialog.BitBtn2.Click();
    });
    EXPECT_TRUE(main().HandleShortcut(plat::key::F2)) << c.what;
    EXPECT_FALSE(OptionsOpen) << c.what;
  }
}

TEST_F(HiddenBeneathDialogTest, HidingWithNoDialogOpenActivatesNothing) {
  main().TrayIcon.MouseMessage(kLeftUp);
  world().active = nullptr;
  world().raised.clear();
  main().TrayIcon.MouseMessage(kLeftUp);
  EXPECT_FALSE(main().Visible());
  EXPECT_EQ(world().active, nullptr);
  EXPECT_TRUE(world().raised.empty());
}

}  // namespace
}  // namespace qvtest
