// A program that shows the toolkit's controls on a settings dialog like the
// program's own, for the end-to-end tests to drive under Wine and for people
// to look at. It knows nothing of the program's logic.
#include <cstdint>
#include <string>

#include "platform/application.h"
#include "platform/controls.h"
#include "platform/form.h"
#include "platform/menu.h"
#include "platform/notify_icon.h"
#include "platform/shell_os.h"
#include "platform/timer.h"
#include "resources/resource_names.h"

namespace {

// The message that the notification icon's callback would post to the main
// window, as the program's is; a right-button release in it opens the menu.
// The tests post it themselves: the gallery has no icon.
constexpr std::uint32_t kTrayCallback = 0x829A;

const plat::Font kDialogFont{"MS Sans Serif", 10};

// Made by a static constructor before main runs (a std::string cannot be made
// at compile time): the gallery starts at the program's own entry point, and
// "Say hello" shows that the constructors ran.
const std::string kHelloPrefix = std::string("menu: ") + "hello ";

void ShowResult(int modalResult);

class SettingsDialog : public plat::Form {
 public:
  static bool open;
  static SettingsDialog* instance;

  SettingsDialog() : plat::Form(286, 268, "Settings", plat::FrameStyle::FixedDialog, kDialogFont) {
    ok.IsDefault = true;
    ok.Glyph = res::kOkGlyph;
    cancel.IsCancel = true;
    cancel.Glyph = res::kExitGlyph;
    plat::App().ReportError(SetTabOrder({&ok, &pages, &cancel}));
    plat::App().ReportError(
        work.SetTabOrder({&enable, &size, &attempts, &every, &threshold, &errors}));
  }

  void FormCreate() override {
    open = true;
    pages.SetActivePage(startup);
    splashUD.SetPosition(1500);
    everyUD.SetPosition(2000);
    displayUD.SetPosition(2000);
    errors.SetItemIndex(7);  // past the last item: the last one
  }
  plat::CloseAction FormClose(plat::CloseAction) override {
    open = false;
    // A close command from the system comes before the result is set: it
    // closes with Cancel.
    ShowResult(GetModalResult() == plat::mrNone ? plat::mrCancel : GetModalResult());
    return plat::CloseAction::Free;
  }

  plat::PageControl pages{*this, {0, 0, 286, 225}};

  plat::TabSheet startup{pages, "&Startup"};
  plat::GroupBox autoLoad{startup, {0, 0, 278, 46}, "Auto &load"};
  plat::CheckBox autoRun{autoLoad, {8, 18, 260, 17}, "Start automatically with &Windows"};
  plat::GroupBox splash{startup, {0, 46, 278, 71}, "&Splash screen"};
  plat::Label splashLbl{splash, {8, 30, 110, 13}, "Show splash screen for"};
  plat::Edit splashEdit{splash, {122, 26, 57, 21}, ""};
  plat::UpDown splashUD{splash, {179, 26, 15, 21}, splashEdit, 0, 30000, 0, 100};
  plat::Label splashUnit{splash, {200, 30, 30, 13}, "msec."};
  plat::GroupBox freeOnStart{startup, {0, 117, 278, 80}, "&Free memory on startup "};
  plat::Label startLbl{freeOnStart, {8, 24, 40, 13}, "Free up"};
  plat::Edit startSize{freeOnStart, {50, 20, 40, 21}, "8"};

  plat::TabSheet background{pages, "&Background work"};
  plat::GroupBox work{background, {0, 0, 278, 197}, "&Auto clean options"};
  plat::CheckBox enable{work, {8, 16, 150, 17}, "&Enable Auto clean:"};
  plat::Edit size{work, {50, 36, 40, 21}, "8"};
  plat::Edit attempts{work, {150, 36, 30, 21}, "2"};
  plat::Edit threshold{work, {150, 84, 40, 21}, "1"};
  plat::Edit every{work, {70, 60, 57, 21}, ""};
  plat::UpDown everyUD{work, {127, 60, 15, 21}, every, 2000, 30000, 2000, 1000};
  plat::RadioGroup errors{
      work,
      {2, 115, 274, 75},
      "On &errors",
      {"&Nothing (NOT RECOMMENDED)", "&Disable without warning", "&Show message"}};

  plat::TabSheet display{pages, "&Display"};
  plat::GroupBox displayBox{display, {0, 0, 278, 197}, "&Display"};
  plat::Label displayLbl{displayBox, {8, 20, 200, 13}, "Update memory information every"};
  plat::Edit displayEdit{displayBox, {8, 40, 57, 21}, ""};
  plat::UpDown displayUD{displayBox, {65, 40, 15, 21}, displayEdit, 100, 10000, 100, 100};

  plat::Button ok{*this, {134, 235, 72, 27}, "OK", plat::mrOk};
  plat::Button cancel{*this, {211, 235, 71, 27}, "Cancel", plat::mrCancel};
};
bool SettingsDialog::open = false;
SettingsDialog* SettingsDialog::instance = nullptr;

void ShowSettings() {
  plat::ShowModalSingle(SettingsDialog::open, SettingsDialog::instance);
}

class GalleryForm : public plat::Form {
 public:
  GalleryForm() : plat::Form(300, 100, "Gallery", plat::FrameStyle::FixedSingleNoButtons) {
    BorderWidth = 4;
    ticker.OnTimer = [this] { tickLbl.SetText("ticks: " + std::to_string(++ticks_)); };
    ticker.SetEnabled(true);
    trayIcon.OnRightClick = [this] { menu.Popup(plat::CursorPos()); };
  }

  // Never added to the shell: the test posts the callback to this window.
  plat::NotifyIcon trayIcon{*this, 1, kTrayCallback};

  plat::Button settingsBtn{*this, {0, 0, 100, 25}, "&Settings...", ShowSettings};
  plat::Label tickLbl{*this, {0, 35, 150, 13}, "ticks: 0"};
  plat::Label menuLbl{*this, {0, 55, 250, 13}, "menu: nothing chosen"};
  plat::Label closedLbl{*this, {0, 75, 250, 13}, "closed: never"};
  plat::Timer ticker{500};
  plat::PopupMenu menu{*this};
  plat::MenuItem settingsMI{menu, "&Settings", 0, ShowSettings};
  plat::MenuItem helloMI{menu, "Say &hello", 0,
                         [this] { menuLbl.SetText(kHelloPrefix + std::to_string(++hellos_)); }};
  // A standard string misused, as a fault in the program would: the runtime
  // library's error, which ends the program with its box.
  plat::MenuItem faultMI{menu, "&Fault", 0, [this] {
                           menuLbl.SetText(std::string("gallery").substr(
                               static_cast<std::size_t>(tickLbl.Text().size()) + 90));
                         }};
  plat::MenuItem exitMI{menu, "E&xit", 0, [] { plat::App().Terminate(); }};

 private:
  int ticks_ = 0;
  int hellos_ = 0;
};

GalleryForm* gallery = nullptr;

void ShowResult(int modalResult) {
  gallery->closedLbl.SetText(modalResult == plat::mrOk ? "closed: OK" : "closed: Cancel");
}

}  // namespace

int main() {
  plat::App().Initialize();
  plat::App().SetTitle("Gallery");
  gallery = &plat::App().CreateForm<GalleryForm>();
  plat::App().Run();
  plat::App().DestroyForms();
  return 0;
}
