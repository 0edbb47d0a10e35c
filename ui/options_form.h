// The options dialog: every setting but the "Free up now" box's two, on three
// pages. It is filled from a settings record when it opens; OK, once every box
// holds a value its spin control takes, copies every control back into that
// record and closes; Cancel changes nothing. It changes nothing else itself:
// the caller applies what it hands back. Opened only through ChooseOptions,
// one at a time.
#pragma once

#include "platform/controls.h"
#include "platform/form.h"
#include "platform/static_controls.h"
#include "resources/resource_names.h"
#include "settings/settings.h"

class TOptionsForm : public plat::Form {
 public:
  TOptionsForm();
  ~TOptionsForm() override;

  // Tab order of the form: OK, the pages, Cancel. OK closes the dialog
  // itself, once every box holds a value it can take.
  plat::Button BitBtn1{*this, {131, 234, 72, 27}, "OK", plat::mrNone};
  plat::PageControl PageControl1{*this, {0, 0, 286, 225}};
  plat::Button BitBtn2{*this, {208, 234, 71, 27}, "Cancel", plat::mrCancel};

  plat::TabSheet StartupTS{PageControl1, "&Startup"};
  plat::GroupBox AutoLoadGB{StartupTS, {0, 0, 278, 46}, "Auto &load"};
  plat::CheckBox AutoRunCB{AutoLoadGB, {12, 20, 250, 17}, "Start automatically with &Windows"};
  plat::GroupBox SplashGB{StartupTS, {0, 48, 278, 67}, "&Splash screen"};
  plat::Edit Edit1{SplashGB, {132, 26, 52, 21}, "1,500"};
  plat::UpDown SplashUD{SplashGB, {184, 26, 15, 21}, Edit1, 100, 10000, 1500, 100, true};
  plat::GroupBox SUCleanGB{StartupTS, {0, 117, 278, 80}, "&Free memory on startup "};
  plat::Edit Edit2{SUCleanGB, {56, 22, 40, 21}, "8"};
  plat::UpDown SUSizeUD{SUCleanGB, {96, 22, 15, 21}, Edit2, 0, 512, 8, 1, true};
  plat::Edit Edit3{SUCleanGB, {170, 22, 30, 21}, "2"};
  plat::UpDown SUAtUD{SUCleanGB, {200, 22, 15, 21}, Edit3, 1, 5, 2, 1, true};
  plat::Edit Edit4{SUCleanGB, {56, 50, 52, 21}, "2,000"};
  plat::UpDown SUDelayUD{SUCleanGB, {108, 50, 15, 21}, Edit4, 0, 30000, 2000, 100, true};

  plat::TabSheet OptionsTS{PageControl1, "&Background work"};
  plat::GroupBox AutoCleanGB{OptionsTS, {0, 0, 278, 197}, "&Auto clean options"};
  plat::CheckBox AutoCleanCB{AutoCleanGB, {12, 20, 150, 17}, "&Enable Auto clean:"};
  plat::Edit Edit5{AutoCleanGB, {56, 44, 40, 21}, "8"};
  plat::UpDown ACSizeUD{AutoCleanGB, {96, 44, 15, 21}, Edit5, 1, 512, 8, 1, true};
  plat::Edit Edit6{AutoCleanGB, {170, 44, 30, 21}, "2"};
  plat::UpDown ACAtUD{AutoCleanGB, {200, 44, 15, 21}, Edit6, 1, 5, 2, 1, true};
  plat::Edit Edit8{AutoCleanGB, {150, 72, 40, 21}, "1"};
  plat::UpDown ACMinUD{AutoCleanGB, {190, 72, 15, 21}, Edit8, 1, 512, 1, 1, true};
  plat::Edit Edit7{AutoCleanGB, {76, 100, 52, 21}, "5,000"};
  plat::UpDown ACDelayUD{
      AutoCleanGB, {128, 100, 15, 21}, Edit7, MinAutoCleanDelay, 30000, 5000, 1000, true};
  plat::RadioGroup ErrorRG{
      AutoCleanGB,
      {2, 118, 274, 75},
      "On &errors",
      {"&Nothing (NOT RECOMMENDED)", "&Disable without warning", "&Show message"}};

  plat::TabSheet TabSheet1{PageControl1, "&Display"};
  plat::GroupBox DisplayGB{TabSheet1, {0, 0, 278, 197}, "&Display"};
  plat::Edit Edit9{DisplayGB, {12, 46, 52, 21}, "2,000"};
  plat::UpDown DisplayUD{DisplayGB, {64, 46, 15, 21}, Edit9, MinDisplayDelay, 10000, 2000, 100,
                         true};

  // The captions that nothing changes, made after the controls above; each
  // row names its parent by its place in the list given below.
  enum : std::uint8_t { kInSplash, kInStartupClean, kInAutoClean, kInDisplay };
  static constexpr plat::StaticControl kStaticParts[] = {
      plat::StaticLabel(kInSplash, {12, 30, 118, 13}, "Show splash screen for"),
      plat::StaticLabel(kInSplash, {204, 30, 40, 13}, "msec."),
      plat::StaticLabel(kInStartupClean, {12, 26, 40, 13}, "Free up"),
      plat::StaticLabel(kInStartupClean, {116, 26, 52, 13}, "mb   with"),
      plat::StaticLabel(kInStartupClean, {220, 26, 50, 13}, "attempts"),
      plat::StaticLabel(kInStartupClean, {12, 54, 40, 13}, "after"),
      plat::StaticLabel(kInStartupClean, {128, 54, 70, 13}, "msec delay."),
      plat::StaticLabel(kInAutoClean, {12, 48, 40, 13}, "Free up"),
      plat::StaticLabel(kInAutoClean, {116, 48, 52, 13}, "mb   with"),
      plat::StaticLabel(kInAutoClean, {220, 48, 50, 13}, "attempts"),
      plat::StaticLabel(kInAutoClean, {12, 76, 136, 13}, "if free memory is less than"),
      plat::StaticLabel(kInAutoClean, {210, 76, 20, 13}, "mb."),
      plat::StaticLabel(kInAutoClean, {12, 104, 62, 13}, "Check every"),
      plat::StaticLabel(kInAutoClean, {148, 104, 40, 13}, "msec."),
      plat::StaticLabel(kInDisplay, {12, 26, 250, 13}, "Update memory information every"),
      plat::StaticLabel(kInDisplay, {84, 50, 40, 13}, "msec."),
  };
  plat::StaticControls StaticParts{{&SplashGB, &SUCleanGB, &AutoCleanGB, &DisplayGB},
                                   kStaticParts};

  void FormCreate() override;
  plat::CloseAction FormClose(plat::CloseAction proposed) override;
  void BitBtn1Click();
  plat::Status Edit2Change();
  plat::Status Edit5Change();
  plat::Status Edit8Change();

 private:
  // The red warning of a megabyte box whose number exceeds the machine's
  // memory less the reserve.
  static void WarnAboveCeiling(plat::Edit& edit, int megabytes);
  // Colours a box by the number its spin control would read from it; fails,
  // leaving the colour, when its text is no number.
  static plat::Status WarnAboveCeiling(plat::Edit& edit);
  // The coupling of the background size (Edit5) and threshold (Edit8).
  plat::Status FollowEdited(plat::Edit& edited, plat::Edit& other);
  // The box of the pair that the user is typing in (null after any other
  // change of the pair), and the other box's text before the typing began.
  plat::Edit* typedBox_ = nullptr;
  std::string otherBefore_;
  // Checks the boxes in Tab order, all pages; the first whose spin control
  // cannot take its text gets an error box naming the range, then the
  // focus with its text selected on its page. True when every box is good.
  bool TypedValuesTaken();
  static const plat::Font kFormFont;
};

// Opens the dialog filled from `settings` and waits for it to close. True when
// the user accepted it with OK: `settings` then holds the dialog's values.
// False, `settings` untouched, for Cancel, Esc or a close, when the program
// ended meanwhile, and when a dialog was already open (it is brought to the
// front instead).
bool ChooseOptions(TSettings& settings);

// True from the dialog's creation to its close: the single-instance guard.
extern bool OptionsOpen;
// The most recently created dialog; used only while OptionsOpen is true.
extern TOptionsForm* OptionsForm;
