// The size and threshold of background cleaning while the user types: the box
// that follows moves only as far as the rule (threshold never above size)
// needs, from what it held when the typing began, and no typed intermediate
// value is left behind in it.
#include <string>
#include <vector>

#include "tests/host/fixture.h"
#include "ui/dialogs.h"
#include "ui/options_form.h"

namespace qvtest {
namespace {

class OptionsTypingTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    StoreDefaults();
    Boot();
  }
};

// One thing the user does in the dialog, and what both boxes show after it.
struct Act {
  char box;          // 's' size, 't' threshold: typed; 'S', 'T': one spin step up
  const char* text;  // what the typed box holds after the key
  const char* size;
  const char* threshold;
};

struct Case {
  const char* what;
  int size, threshold;  // when the typing begins
  std::vector<Act> acts;
};

TEST_F(OptionsTypingTest, TheFollowingBoxKeepsWhatTheUserDidNotTouch) {
  const Case cases[] = {
      {"16 typed over the size 8", 8, 8, {{'s', "1", "1", "1"}, {'s', "16", "16", "8"}}},
      {"4 typed over the size 8", 8, 8, {{'s', "4", "4", "4"}}},
      {"the size's digit deleted, then 1 and 6",
       8,
       4,
       {{'s', "", "", "4"}, {'s', "1", "1", "1"}, {'s', "16", "16", "4"}}},
      {"30 typed into the threshold, then a digit taken back",
       8,
       4,
       {{'t', "3", "8", "3"}, {'t', "30", "30", "30"}, {'t', "3", "8", "3"}}},
      {"typing in the other box starts from what it shows now",
       8,
       8,
       {{'s', "1", "1", "1"}, {'t', "5", "5", "5"}, {'s', "16", "16", "5"}}},
      {"a spin step ends the typing",
       8,
       8,
       {{'s', "1", "1", "1"}, {'S', nullptr, "2", "1"}, {'s', "25", "25", "1"}}},
      {"a spin step pushes the size as it always did",
       8,
       8,
       {{'T', nullptr, "9", "9"}, {'s', "1", "1", "1"}, {'s', "12", "12", "9"}}},
  };
  for (const Case& c : cases) {
    std::string last[2];
    world().modalScripts.push_back([&](plat::Form& form) {
      auto& f = static_cast<TOptionsForm&>(form);
      f.ACMinUD.SetPosition(1);
      f.ACSizeUD.SetPosition(c.size);
      f.ACMinUD.SetPosition(c.threshold);
      for (const Act& act : c.acts) {
        switch (act.box) {
          case 's':
            f.Edit5.UserEdited(act.text);
            break;
          case 't':
            f.Edit8.UserEdited(act.text);
            break;
          case 'S':
            f.ACSizeUD.Step(1);
            break;
          case 'T':
            f.ACMinUD.Step(1);
            break;
        }
        EXPECT_EQ(f.Edit5.Text(), act.size) << c.what << ", after " << act.box;
        EXPECT_EQ(f.Edit8.Text(), act.threshold) << c.what << ", after " << act.box;
      }
      last[0] = f.Edit5.Text();
      last[1] = f.Edit8.Text();
      f.BitBtn1.Click();
    });
    ShowOptions();
    ASSERT_FALSE(OptionsOpen) << c.what << ": OK refused " << last[0] << "/" << last[1];
    EXPECT_EQ(plat::IntToStr(Settings.AutoCleanSize), last[0]) << c.what;
    EXPECT_EQ(plat::IntToStr(Settings.AutoCleanMax), last[1]) << c.what;
  }
}

}  // namespace
}  // namespace qvtest
