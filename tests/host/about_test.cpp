// The about box, its link and the link opener; the two dialogs over each other.
#include <string>

#include "tests/host/fixture.h"
#include "ui/about_form.h"
#include "ui/dialogs.h"
#include "ui/link_opener.h"
#include "ui/options_form.h"

namespace qvtest {
namespace {

TEST(LinkOpenerTest, DirectoryIsEverythingUpToTheLastBackslashOrColon) {
  struct Case {
    const char* target;
    const char* directory;
  } cases[] = {
      {"http://example.org/", "http:"},
      {"C:\\Program Files\\Quorvane\\readme.txt", "C:\\Program Files\\Quorvane\\"},
      {"D:readme.txt", "D:"},
      {"readme.txt", ""},
      {"", ""},
      {"\\\\server\\share\\", "\\\\server\\share\\"},
  };
  for (const Case& c : cases) EXPECT_EQ(TargetDirectory(c.target), c.directory) << c.target;
}

class AboutTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    StoreDefaults();
    Boot();
  }
  void OpenAbout(std::function<void(TAboutForm&)> script) {
    world().modalScripts.push_back(
        [script](plat::Form& form) { script(static_cast<TAboutForm&>(form)); });
    ShowAbout();
  }
};

TEST_F(AboutTest, ShowsTheProductAndClosesWithEnterOrEsc) {
  const std::function<void(TAboutForm&)> closers[] = {
      [](TAboutForm& f) { EXPECT_TRUE(f.PressEnter(nullptr)); },
      [](TAboutForm& f) { EXPECT_TRUE(f.PressEscape()); },
      [](TAboutForm& f) { f.OKBtn.Click(); },
      [](TAboutForm& f) { f.CloseRequest(); },
  };
  const std::size_t forms = FormCount();
  for (const auto& close : closers) {
    OpenAbout([&](TAboutForm& f) {
      EXPECT_TRUE(AboutOpen);
      EXPECT_EQ(f.Caption(), "About...");
      EXPECT_EQ(f.Label1.Text(), "Quorvane");
      EXPECT_EQ(f.Label2.Text(), "Version 1.1 - day 8");
      close(f);
    });
    EXPECT_FALSE(AboutOpen);
    EXPECT_EQ(FormCount(), forms) << "freed when closed, not only hidden";
  }
}

TEST_F(AboutTest, TheLinkOpensExactlyWhatTheLabelShows) {
  OpenAbout([&](TAboutForm& f) {
    f.Label6.Click();
    // From the keyboard: the box starts at OK, Tab reaches the link and goes
    // round to OK again; Enter on the link opens it and keeps the box open,
    // OK showing no default frame meanwhile.
    EXPECT_EQ(plat::NextTabStop(f, nullptr, true), &f.OKBtn);
    EXPECT_EQ(plat::NextTabStop(f, &f.OKBtn, true), &f.Label6);
    EXPECT_EQ(plat::NextTabStop(f, &f.Label6, true), &f.OKBtn);
    EXPECT_EQ(f.EnterButton(&f.Label6), nullptr);
    EXPECT_TRUE(f.PressEnter(&f.Label6));
    EXPECT_TRUE(AboutOpen);
    f.Label6.SetText("C:\\docs\\notes.txt");
    f.Label6.Click();
    f.OKBtn.Click();
  });
  ASSERT_EQ(world().shellOpened.size(), 3u);
  for (int i : {0, 1}) {
    EXPECT_EQ(world().shellOpened[i].target, TAboutForm::kWebAddress);
    EXPECT_EQ(world().shellOpened[i].directory, "http:");
  }
  EXPECT_EQ(world().shellOpened[2].target, "C:\\docs\\notes.txt");
  EXPECT_EQ(world().shellOpened[2].directory, "C:\\docs\\");
}

TEST_F(AboutTest, OneBoxAtATimeAndEitherDialogOpensOverTheOther) {
  OpenAbout([&](TAboutForm& about) {
    // The tray menu's "About..." while the box is open raises it.
    main().N21.Click();
    EXPECT_EQ(AboutForm, &about);
    // The options dialog opens on top of the about box ...
    world().modalScripts.push_back([&](plat::Form& options) {
      EXPECT_TRUE(OptionsOpen);
      EXPECT_TRUE(AboutOpen);
      // ... and asking for the about box again keeps the options dialog,
      // which covers it, in front.
      world().raised.clear();
      main().N21.Click();
      EXPECT_EQ(AboutForm, &about);
      EXPECT_EQ(world().raised, std::vector<plat::Form*>{&options});
      static_cast<TOptionsForm&>(options).BitBtn2.Click();
    });
    main().N11.Click();
    EXPECT_FALSE(OptionsOpen);
    about.OKBtn.Click();
  });
  EXPECT_FALSE(AboutOpen);

  // The about box over an open options dialog.
  world().modalScripts.push_back([&](plat::Form& options) {
    world().modalScripts.push_back([&](plat::Form& about) {
      EXPECT_TRUE(OptionsOpen);
      static_cast<TAboutForm&>(about).OKBtn.Click();
    });
    main().N21.Click();
    EXPECT_FALSE(AboutOpen);
    static_cast<TOptionsForm&>(options).BitBtn2.Click();
  });
  ShowOptions();
  EXPECT_FALSE(OptionsOpen);
}

}  // namespace
}  // namespace qvtest
