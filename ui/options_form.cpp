#include "ui/options_form.h"

#include "platform/application.h"
#include "settings/autorun.h"
#include "settings/settings.h"
#include "ui/dialogs.h"
// The main window opens this dialog, and the dialog's OK changes how the
// window's timers run and switches its background cleaning: the two call each
// other by design. The dialog only asks; the window changes its own members.
#include "ui/main_form.h"
#include "ui/typed_value.h"

bool OptionsOpen = false;
TOptionsForm* OptionsForm = nullptr;

const plat::Font TOptionsForm::kFormFont{"MS Sans Serif", 10, false, false,
                                         plat::kWindowTextColour};

namespace {

// A spin control shows the low 16 bits of a setting: every range lies within
// 0 to 30000, so no value inside a range is altered.
int Low16(std::int32_t value) {
  return static_cast<std::int16_t>(value & 0xFFFF);
}

// Each spin control and the setting it shows and sets, in the order in which
// the dialog is filled, checked and stored: Tab order, in which the "Check
// every" box comes before the threshold. A setting is held in 32 bits or in
// 16 (the megabyte counts); the range is the control's own (options_form.h).
struct TSpinSetting {
  plat::UpDown TOptionsForm::*spin;
  std::int32_t TSettings::*wide;
  std::uint16_t TSettings::*megabytes;
};

const TSpinSetting kSpinSettings[] = {
    {&TOptionsForm::SplashUD, &TSettings::SplashDelay, nullptr},
    {&TOptionsForm::SUSizeUD, nullptr, &TSettings::SUCleanSize},
    {&TOptionsForm::SUAtUD, &TSettings::SUCleanRetries, nullptr},
    {&TOptionsForm::SUDelayUD, &TSettings::SUCleanDelay, nullptr},
    {&TOptionsForm::ACSizeUD, nullptr, &TSettings::AutoCleanSize},
    {&TOptionsForm::ACAtUD, &TSettings::AutoCleanRetries, nullptr},
    {&TOptionsForm::ACDelayUD, &TSettings::AutoCleanDelay, nullptr},
    {&TOptionsForm::ACMinUD, nullptr, &TSettings::AutoCleanMax},
    {&TOptionsForm::DisplayUD, &TSettings::DisplayDelay, nullptr},
};

}  // namespace

TOptionsForm::TOptionsForm()
    : plat::Form(286, 268, "Options", plat::FrameStyle::FixedDialog, kFormFont) {
  BitBtn1.Glyph = res::kOkGlyph;
  BitBtn1.IsDefault = true;
  BitBtn1.OnClick = [this] { BitBtn1Click(); };
  BitBtn2.Glyph = res::kCancelGlyph;
  BitBtn2.IsCancel = true;
  // "Check every" comes before the threshold, although it stands below it.
  plat::App().ReportError(
      AutoCleanGB.SetTabOrder({&AutoCleanCB, &Edit5, &Edit6, &Edit7, &Edit8, &ErrorRG}));
  Edit2.OnChange = [this] { return Edit2Change(); };
  Edit5.OnChange = [this] { return Edit5Change(); };
  Edit8.OnChange = [this] { return Edit8Change(); };
}

TOptionsForm::~TOptionsForm() {
  // A dialog destroyed without its close (the program ended while it was
  // open) must not be raised later by a timer that runs during the shutdown.
  if (OptionsForm == this) {
    OptionsForm = nullptr;
    OptionsOpen = false;
  }
}

void TOptionsForm::FormCreate() {
  OptionsOpen = true;
  PageControl1.SetActivePage(StartupTS);
  // The entry may have changed since start-up (an administrator, the
  // installer, another copy): the option shows what it does now, so that an
  // OK that leaves the box alone changes nothing.
  Settings.AutoRun = AutoRunStartsThisCopy();
  const TSettings& s = Settings;
  AutoRunCB.SetChecked(s.AutoRun);
  AutoCleanCB.SetChecked(s.AutoCleaning);
  ErrorRG.SetItemIndex(s.AutoError);
  for (const TSpinSetting& pair : kSpinSettings) {
    (this->*pair.spin).SetPosition(Low16(pair.wide ? s.*pair.wide : s.*pair.megabytes));
  }
  // The ceiling may have changed the colours that the design texts left.
  plat::App().ReportError(WarnAboveCeiling(Edit2));
  plat::App().ReportError(WarnAboveCeiling(Edit5));
  plat::App().ReportError(WarnAboveCeiling(Edit8));
}

plat::CloseAction TOptionsForm::FormClose(plat::CloseAction) {
  OptionsOpen = false;
  return plat::CloseAction::Free;
}

bool TOptionsForm::TypedValuesTaken() {
  for (const TSpinSetting& pair : kSpinSettings) {
    if (!TypedValueTaken(*this, this->*pair.spin)) return false;
  }
  return true;
}

void TOptionsForm::BitBtn1Click() {
  // A value the spin control cannot take would be dropped without a word:
  // the dialog stays open on it instead.
  if (!TypedValuesTaken()) return;
  TSettings& s = Settings;
  if (AutoRunCB.Checked() != s.AutoRun) ChooseAutoRun(AutoRunCB.Checked());
  for (const TSpinSetting& pair : kSpinSettings) {
    const int position = (this->*pair.spin).Position();
    if (pair.wide) {
      s.*pair.wide = position;
    } else {
      s.*pair.megabytes = static_cast<std::uint16_t>(position);
    }
  }
  LBMainForm->ApplyIntervals();
  if (AutoCleanCB.Checked() != s.AutoCleaning) {
    if (AutoCleanCB.Checked()) {
      EnableAutoClean();
    } else {
      DisableAutoClean();
    }
  }
  s.AutoError = static_cast<std::uint8_t>(ErrorRG.ItemIndex());
  SaveProgramSettings();
  // A box of the save may have seen the program end, and this dialog with it.
  if (!plat::App().Terminated()) SetModalResult(plat::mrOk);
}

void TOptionsForm::WarnAboveCeiling(plat::Edit& edit, int megabytes) {
  edit.SetFontColour(megabytes > MemoryCeilingMB ? plat::kRed : plat::kWindowTextColour);
}

// The boxes are read as their spin controls read them, so that the colour and
// the coupling see the number that OK would store: a text that is not a whole
// number fails here, the application's error box shows it, and the colour
// stays as it was.
plat::Status TOptionsForm::WarnAboveCeiling(plat::Edit& edit) {
  const plat::Result<int> megabytes = plat::SpinTextToInt(edit.Text());
  if (!megabytes.Ok()) return megabytes.GetStatus();
  WarnAboveCeiling(edit, megabytes.Value());
  return plat::Status();
}

plat::Status TOptionsForm::Edit2Change() {
  return WarnAboveCeiling(Edit2);
}

// The background size never falls below the threshold. After a spin step,
// the dialog's filling or a write of this coupling, the value just written
// wins and the other box follows it to the same value. Typing passes through
// values on its way (16 typed over 8 is 1 first): the other box then follows
// from what it held when the user began to change this box, as far as the
// rule needs and no further, so it goes back as the typed value grows.
// Writing the text a box already holds raises no change, so the echo stops
// after one round. A box that holds no number stops the handler where it is
// met: the edited box first.
plat::Status TOptionsForm::FollowEdited(plat::Edit& edited, plat::Edit& other) {
  if (edited.Typing()) {
    if (typedBox_ != &edited) {
      typedBox_ = &edited;
      otherBefore_ = other.Text();
    }
  } else if (!other.Typing()) {
    typedBox_ = nullptr;  // the next keys start afresh from what both boxes hold
  }
  const plat::Result<int> editedValue = plat::SpinTextToInt(edited.Text());
  if (!editedValue.Ok()) return editedValue.GetStatus();
  WarnAboveCeiling(edited, editedValue.Value());
  // The echo of the write below, while the user types in the other box.
  if (other.Typing()) return plat::Status();
  const std::string from = edited.Typing() ? otherBefore_ : other.Text();
  const plat::Result<int> otherValue = plat::SpinTextToInt(from);
  if (!otherValue.Ok()) return otherValue.GetStatus();
  const bool sizeEdited = &edited == &Edit5;
  const int size = sizeEdited ? editedValue.Value() : otherValue.Value();
  const int threshold = sizeEdited ? otherValue.Value() : editedValue.Value();
  // Last: the write runs the other box's handler, whose boxes may see the
  // program end and this dialog go.
  other.SetText(size <= threshold ? edited.Text() : from);
  return plat::Status();
}

plat::Status TOptionsForm::Edit5Change() {
  return FollowEdited(Edit5, Edit8);
}

plat::Status TOptionsForm::Edit8Change() {
  return FollowEdited(Edit8, Edit5);
}

void ShowOptions() {
  plat::ShowModalSingle(OptionsOpen, OptionsForm);
}
