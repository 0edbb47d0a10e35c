#include "ui/main_form.h"

#include <algorithm>

#include "memory/engine.h"
#include "memory/status.h"
#include "memory/triggers.h"
#include "platform/application.h"
#include "platform/boxes.h"
#include "platform/memory_os.h"
#include "platform/shell_os.h"
#include "settings/autorun.h"
#include "settings/settings.h"
#include "settings/store.h"
#include "ui/dialogs.h"
#include "ui/options_form.h"
#include "ui/product.h"
#include "ui/status_display.h"
#include "ui/typed_value.h"

TLBMainForm* LBMainForm = nullptr;

const plat::Font TLBMainForm::kFigureFont{"MS Sans Serif", 11, false, false,
                                          plat::kWindowTextColour};
const plat::Font TLBMainForm::kBoldFigureFont{"MS Sans Serif", 11, true, false,
                                              plat::kWindowTextColour};

TLBMainForm::TLBMainForm()
    : plat::Form(279, 181, "KOLB Main", plat::FrameStyle::FixedSingleNoButtons) {
  LBMainForm = this;
  BorderWidth = 4;
  ContextMenu = &PopupMenu2;

  auto right = [](const plat::Control& c) { return c.GetBounds().left + c.GetBounds().width; };
  // The bevels' sunken edge is one pixel wide.
  SummaryDesign = {std::max(right(Label2), right(Label5)), right(TotalPhysLbl), right(AvailPhysLbl),
                   right(PercentUsedLbl), right(Bevel1) - 1};

  // A handler that several controls and menu items share is made once: each
  // lambda would otherwise bring its own calling function.
  const plat::Event freeNow = [this] { FreeNowBtnClick(); };
  const plat::Event options = [this] { OptionsSBClick(); };
  const plat::Event about = [this] { HelpSBClick(); };
  const plat::Event hide = [this] { MinimizeSBClick(); };
  const plat::Event exit = [this] { ExitSBClick(); };
  const plat::Event autoClean = [this] { AutoCleanMIClick(); };

  FreeNowBtn.OnClick = freeNow;
  Edit1.OnChange = [this] { return Edit1Change(); };
  OptionsSB.OnClick = options;
  HelpSB.OnClick = about;
  MinimizeSB.OnClick = hide;
  ExitSB.OnClick = exit;

  DisplayTimer.OnTimer = [this] { DisplayTimerTimer(); };
  AutoFreeTimer.OnTimer = [this] { AutoFreeTimerTimer(); };
  StartupTimer.OnTimer = [this] { StartupTimerTimer(); };

  TrayIcon.OnLeftClick = [this] { WMTrayNotify(plat::MouseButton::Left); };
  TrayIcon.OnRightClick = [this] { WMTrayNotify(plat::MouseButton::Right); };
  plat::App().OnShowRequest = [this] { AppShowRequest(); };

  const plat::Event show = [this] { ShowMIClick(); };
  PopupMenu1.OnPopup = [this] { PopupMenu1Popup(); };
  PopupMenu2.OnPopup = [this] { PopupMenu2Popup(); };
  // In the order of the handlers' places (kOnOptions...).
  for (plat::PopupMenu* menu : {&PopupMenu1, &PopupMenu2}) {
    menu->Connect({&options, &about, &show, &hide, &autoClean, &freeNow, &exit});
  }
}

TLBMainForm::~TLBMainForm() {
  ConnectStatusLine(nullptr);
  ConnectAutoFreeTimer(nullptr);
  plat::App().OnShowRequest = nullptr;
  LBMainForm = nullptr;
}

void TLBMainForm::FormCreate() {
  ConnectStatusLine(this);
  ConnectAutoFreeTimer(&AutoFreeTimer);
  LoadStatusPictures();
  TrayIcon.Add(IdlePicture(), ProductName);
  StartupTimer.SetInterval(StartupCleanInterval(Settings));
  StartupTimer.SetEnabled(true);
  ApplyIntervals();
  DisplayTimer.SetEnabled(true);
  FreeNowUD.SetPosition(Settings.FreeNowSize);
  FreeNowAtUD.SetPosition(static_cast<std::int16_t>(Settings.FreeNowAt & 0xFFFF));
  MemoryCeilingMB = ComputeMemoryCeilingMB(plat::QueryMemoryStatus().totalPhys);
  // Setting the size above already coloured the box, against a ceiling that
  // was still 0; colour it again against the real one.
  plat::App().ReportError(Edit1Change());
}

void TLBMainForm::ApplyIntervals() {
  DisplayTimer.SetInterval(DisplayInterval(Settings));
  AutoFreeTimer.SetInterval(AutoCleanInterval(Settings));
}

void TLBMainForm::FormDestroy() {
  TrayIcon.Delete();
  SaveProgramSettings();
}

void TLBMainForm::FormPaint() {
  RefreshMemoryInfo();
}

void TLBMainForm::ApplyOptions(const TSettings& chosen) {
  // In this order: the values first, so that the timers and the refresh see
  // them, then the timers, background cleaning when it changed, and the save.
  TSettings& s = Settings;
  // The Run entry changes only when the user changed the option; the next
  // save carries that out.
  if (chosen.AutoRun != s.AutoRun) ChooseAutoRun(chosen.AutoRun);
  s.SplashDelay = chosen.SplashDelay;
  s.SUCleanSize = chosen.SUCleanSize;
  s.SUCleanRetries = chosen.SUCleanRetries;
  s.SUCleanDelay = chosen.SUCleanDelay;
  s.AutoCleanSize = chosen.AutoCleanSize;
  s.AutoCleanRetries = chosen.AutoCleanRetries;
  s.AutoCleanDelay = chosen.AutoCleanDelay;
  s.AutoCleanMax = chosen.AutoCleanMax;
  s.DisplayDelay = chosen.DisplayDelay;
  ApplyIntervals();
  if (chosen.AutoCleaning != s.AutoCleaning) {
    if (chosen.AutoCleaning) {
      EnableAutoClean();
    } else {
      DisableAutoClean();
    }
  }
  s.AutoError = chosen.AutoError;
  SaveProgramSettings();
}

plat::CloseAction TLBMainForm::FormClose(plat::CloseAction) {
  // Not the application's main form: a close request only hides it.
  return plat::CloseAction::Hide;
}

void TLBMainForm::WMTrayNotify(plat::MouseButton button) {
  if (button == plat::MouseButton::Left) {
    if (Visible()) {
      Hide();
    } else {
      ShowWindow();
    }
  } else {
    PopupMenu1.Popup(plat::CursorPos());
  }
}

void TLBMainForm::AppShowRequest() {
  // What a left click on the icon does for a hidden window; a shown one is
  // only brought to the front, never hidden.
  if (Visible()) {
    BringToFront();
  } else {
    ShowWindow();
  }
}

// The size that Free would free now; no size when Free would refuse a box.
std::string TLBMainForm::FreeNowCaption() {
  if (!FreeNowBoxesTaken()) return "&Free now";
  return "&Free now (" + plat::IntToStr(FreeNowUD.Position()) + " mb)";
}

void TLBMainForm::PopupMenu1Popup() {
  ShowMI.Enabled = !Visible();
  HideMI.Enabled = Visible();
  FreeNowMI.Caption = FreeNowCaption();
  // A refused box is shown with the focus in it, which a dialog open over the
  // window does not allow: the item cannot be chosen then.
  FreeNowMI.Enabled = Enabled() || FreeNowBoxesTaken();
  AutoCleanMI.Checked = Settings.AutoCleaning;
}

void TLBMainForm::PopupMenu2Popup() {
  FreeNowMI2.Caption = FreeNowCaption();
  AutoCleanMI2.Checked = Settings.AutoCleaning;
}

void TLBMainForm::ShowWindow() {
  Show();
}

void TLBMainForm::ShowStatus(const std::string& text, TStatusIcon kind) {
  ShowStatusLine(StatusLineText(text), StatusPicture(kind));
}

void TLBMainForm::RefreshMemoryInfo() {
  const plat::MemoryStatus status = plat::QueryMemoryStatus();
  ShowStatus(FreeMemoryText(status.availPhys), siIdle);
  ShowMemoryFigures(status);
}

void TLBMainForm::ShowStatusLine(const std::string& line, plat::IconHandle picture) {
  // The caption is repainted at once, so the status shows even while a
  // free-up keeps the message loop from running.
  SetCaption(line);
  UpdateNow();
  plat::App().SetTitle(line);
  TrayIcon.Modify(picture, line);
}

void TLBMainForm::ShowMIClick() {
  ShowWindow();
}

void TLBMainForm::OptionsSBClick() {
  ShowOptions();
}

void TLBMainForm::HelpSBClick() {
  ShowAbout();
}

void TLBMainForm::MinimizeSBClick() {
  Hide();
}

plat::Status TLBMainForm::Edit1Change() {
  // A text that is not a whole number fails here and reaches the
  // application's error box; the colour then stays as it was.
  const plat::Result<int> value = plat::StrToInt(Edit1.Text());
  if (!value.Ok()) return value.GetStatus();
  Edit1.SetFontColour(value.Value() > MemoryCeilingMB ? plat::kRed : plat::kWindowTextColour);
  return plat::Status();
}

void TLBMainForm::ExitSBClick() {
  if (plat::ShowBox(plat::BoxKind::Confirm, "Do you really want to unload Quorvane?") ==
      plat::BoxResult::Yes) {
    plat::App().Terminate();
  }
}

bool TLBMainForm::FreeNowBoxesTaken() const {
  return FreeNowUD.CanTake(Edit1.Text()) && FreeNowAtUD.CanTake(Edit2.Text());
}

// True when both boxes hold numbers their spin controls take. A box that does
// not would have the last valid value freed instead of the one the user
// typed: it gets the range's error box and the focus instead (the window is
// shown for it when the tray menu asked), and nothing is freed or stored.
// While a dialog holds the window disabled the box can be neither seen nor
// focused, so no box speaks of it.
bool TLBMainForm::FreeNowValuesTaken() {
  for (plat::UpDown* spin : {&FreeNowUD, &FreeNowAtUD}) {
    if (spin->CanTake(spin->Buddy().Text())) continue;
    if (!Enabled()) return false;
    if (!Visible()) ShowWindow();
    return TypedValueTaken(*this, *spin);
  }
  return true;
}

void TLBMainForm::FreeNowBtnClick() {
  if (!FreeNowValuesTaken()) return;
  plat::App().SetBusyCursor(true);
  // The engine has already explained any failure.
  FreeUpMemory(MegabytesToBytes(static_cast<std::uint16_t>(FreeNowUD.Position())),
               FreeNowAtUD.Position(), emShowMessage);
  plat::App().SetBusyCursor(false);
  Settings.FreeNowSize = static_cast<std::uint16_t>(FreeNowUD.Position());
  Settings.FreeNowAt = FreeNowAtUD.Position();
}

void TLBMainForm::AutoCleanMIClick() {
  if (Settings.AutoCleaning) {
    DisableAutoClean();
  } else {
    EnableAutoClean();
  }
}

void ShowOptions() {
  // The entry may have changed since start-up (an administrator, the
  // installer, another copy): the option shows what it does now, so that an
  // OK that leaves the box alone changes nothing.
  Settings.AutoRun = AutoRunStartsThisCopy();
  TSettings chosen = Settings;
  // The program may have ended while the dialog was open.
  if (ChooseOptions(chosen) && LBMainForm) LBMainForm->ApplyOptions(chosen);
}

void TLBMainForm::DisplayTimerTimer() {
  RefreshMemoryInfo();
}

void TLBMainForm::StartupTimerTimer() {
  StartupTimer.SetEnabled(false);
  StartupClean();
  if (Settings.AutoCleaning) AutoFreeTimer.SetEnabled(true);
}

void TLBMainForm::AutoFreeTimerTimer() {
  const TAfterCheck after = BackgroundCheck();
  if (after == TAfterCheck::KeepOn) return;
  DisableAutoClean();
  if (after == TAfterCheck::SwitchOffAndAsk) {
    TellAutoCleanSwitchedOff();
    ShowOptions();
  }
}

void EnableAutoClean() {
  Settings.AutoCleaning = true;
  LBMainForm->AutoFreeTimer.SetEnabled(true);
  RefreshMemoryInfo();
}

void DisableAutoClean() {
  Settings.AutoCleaning = false;
  LBMainForm->AutoFreeTimer.SetEnabled(false);
  RefreshMemoryInfo();
}

void SaveProgramSettings() {
  // The box's values are stored with the rest, and are the settings from then
  // on; a save that could not write the key leaves the settings as they were.
  TSettings saved = Settings;
  saved.FreeNowSize = static_cast<std::uint16_t>(LBMainForm->FreeNowUD.Position());
  saved.FreeNowAt = LBMainForm->FreeNowAtUD.Position();
  if (SaveSettings(saved)) {
    Settings.FreeNowSize = saved.FreeNowSize;
    Settings.FreeNowAt = saved.FreeNowAt;
  }
}
