// The main window: button bar, memory usage summary and "Free up now" box; it
// owns the three timers, both popup menus and the notification-area icon, and
// holds every handler of theirs. It starts hidden; a close request only hides
// it.
#pragma once

#include <cstdint>
#include <string>

#include "memory/status.h"
#include "platform/controls.h"
#include "platform/form.h"
#include "platform/memory_os.h"
#include "platform/menu.h"
#include "platform/notify_icon.h"
#include "platform/static_controls.h"
#include "platform/timer.h"
#include "resources/resource_names.h"
#include "settings/settings.h"
#include "ui/summary_layout.h"

// The notification icon: its identifier, and the message with which the shell
// reports clicks on it (WM_APP + 666).
constexpr std::uint32_t kTrayIconId = 1;
constexpr std::uint32_t WM_TRAYNOTIFY = 0x829A;

// The window is also the status line that the memory work reports to.
class TLBMainForm : public plat::Form, public TStatusLine {
 public:
  TLBMainForm();
  ~TLBMainForm() override;

  // Controls are declared in tab order: the "Free up now" box first, then
  // the button bar, then the summary. Positions are within the parent.
  plat::GroupBox FreeUpNowGB{*this, {0, 132, 279, 49}, "&Free up now"};
  plat::Button FreeNowBtn{FreeUpNowGB, {7, 17, 59, 24}, "&Free"};
  plat::Edit Edit1{FreeUpNowGB, {72, 17, 39, 21}, "16"};
  plat::UpDown FreeNowUD{FreeUpNowGB, {111, 17, 13, 21}, Edit1, 1, 512, 16};
  plat::Edit Edit2{FreeUpNowGB, {169, 17, 33, 21}, "3"};
  plat::UpDown FreeNowAtUD{FreeUpNowGB, {202, 17, 13, 21}, Edit2, 1, 5, 3};

  plat::Panel ButtonsPanel{*this, {0, 0, 279, 41}, plat::Panel::Bevels::RaisedInLoweredOut};
  plat::SpeedButton OptionsSB{ButtonsPanel, {6, 7, 65, 26}, "&Options", res::kOptionsGlyph};
  plat::SpeedButton HelpSB{ButtonsPanel, {71, 7, 65, 26}, "&About...", res::kAboutGlyph};
  plat::SpeedButton MinimizeSB{ButtonsPanel, {136, 7, 65, 26}, "&Minimize", res::kMinimizeGlyph};
  plat::SpeedButton ExitSB{ButtonsPanel, {201, 7, 65, 26}, "Exit", res::kExitGlyph};

  plat::GroupBox MemorySummaryGB{*this, {0, 41, 279, 91}, "Memory usage summary:"};
  plat::Bevel Bevel1{MemorySummaryGB, {7, 36, 260, 20}};
  plat::Label Label2{MemorySummaryGB, {31, 39, 45, 13}, "Physical :", plat::Align::Right};
  plat::Label TotalPhysLbl{
      MemorySummaryGB, {114, 39, 24, 13}, "0000", plat::Align::Right, &kFigureFont};
  plat::Label AvailPhysLbl{
      MemorySummaryGB, {164, 39, 29, 13}, "0000", plat::Align::Right, &kBoldFigureFont};
  plat::Label PercentUsedLbl{
      MemorySummaryGB, {209, 39, 55, 13}, "(100% load)", plat::Align::Right, &kFigureFont};
  plat::Label Label5{MemorySummaryGB, {14, 65, 62, 13}, "Swap space:", plat::Align::Right};
  plat::Label TotalPageLbl{
      MemorySummaryGB, {114, 65, 24, 13}, "0000", plat::Align::Right, &kFigureFont};
  plat::Label AvailPageLbl{
      MemorySummaryGB, {169, 65, 24, 13}, "0000", plat::Align::Right, &kFigureFont};

  // The captions and the frame that nothing changes, made after the controls
  // above; each row names its parent by its place in the list given below.
  enum : std::uint8_t { kInFreeUpNow, kInSummary };
  static constexpr plat::StaticControl kStaticParts[] = {
      plat::StaticLabel(kInFreeUpNow, {130, 20, 34, 13}, "megs  (", plat::Align::Centre),
      plat::StaticLabel(kInFreeUpNow, {221, 20, 43, 13}, "attempts)"),
      plat::StaticLabel(kInSummary, {99, 20, 42, 13}, "Total kb:", plat::Align::Right),
      plat::StaticLabel(kInSummary, {157, 20, 39, 13}, "Free kb:", plat::Align::Right),
      plat::StaticBevel(kInSummary, {7, 62, 260, 20}),
  };
  plat::StaticControls StaticParts{{&FreeUpNowGB, &MemorySummaryGB}, kStaticParts};
  // Where the summary's figures were designed to go, taken before any layout
  // moves them (ui/summary_layout.h).
  TSummaryGeometry SummaryDesign{};

  plat::Timer DisplayTimer{2000};
  plat::Timer AutoFreeTimer{5000};
  plat::Timer StartupTimer{1000};

  plat::NotifyIcon TrayIcon{*this, kTrayIconId, WM_TRAYNOTIFY};

  // What the menus' items do: the place of each handler in the list that
  // the constructor connects both menus to.
  enum : std::uint8_t { kOnOptions, kOnAbout, kOnShow, kOnHide, kOnAutoClean, kOnFreeNow, kOnExit };

  // The tray menu.
  static constexpr plat::MenuRow kTrayMenu[] = {
      {"&Options", 0, kOnOptions},
      {"A&bout...", 0, kOnAbout},
      {"-"},
      {"&Show", 0, kOnShow},
      {"&Hide", 0, kOnHide},
      {"-"},
      {"&Auto clean", 0, kOnAutoClean, plat::MenuRow::kChecked},
      {"&Free now", 0, kOnFreeNow, plat::MenuRow::kDefault},
      {"-"},
      {"&Exit", 0, kOnExit},
  };
  plat::PopupMenu PopupMenu1{*this, kTrayMenu};
  // The items that the code reads or changes, or a test clicks.
  plat::MenuItem& N11{PopupMenu1.Item(0)};
  plat::MenuItem& N21{PopupMenu1.Item(1)};
  plat::MenuItem& ShowMI{PopupMenu1.Item(3)};
  plat::MenuItem& HideMI{PopupMenu1.Item(4)};
  plat::MenuItem& AutoCleanMI{PopupMenu1.Item(6)};
  plat::MenuItem& FreeNowMI{PopupMenu1.Item(7)};
  plat::MenuItem& N31{PopupMenu1.Item(9)};

  // The window's context menu, with the shortcut keys.
  static constexpr plat::MenuRow kContextMenu[] = {
      {"&Options", plat::key::F2, kOnOptions},
      {"A&bout...", plat::key::F1, kOnAbout},
      {"-"},
      {"&Hide", plat::key::Escape, kOnHide},
      {"-"},
      {"&Auto clean", plat::key::F8, kOnAutoClean, plat::MenuRow::kChecked},
      {"&Free now", plat::key::F9, kOnFreeNow, plat::MenuRow::kDefault},
      {"-"},
      {"&Exit", plat::Ctrl('X'), kOnExit},
  };
  plat::PopupMenu PopupMenu2{*this, kContextMenu};
  // The items that the code reads or changes, or a test clicks.
  plat::MenuItem& MenuItem1{PopupMenu2.Item(0)};
  plat::MenuItem& AutoCleanMI2{PopupMenu2.Item(5)};
  plat::MenuItem& FreeNowMI2{PopupMenu2.Item(6)};

  void FormCreate() override;
  void FormDestroy() override;
  void FormPaint() override;
  plat::CloseAction FormClose(plat::CloseAction proposed) override;

  // A click on the notification icon.
  void WMTrayNotify(plat::MouseButton button);
  // Another start of the program asked this copy to show itself.
  void AppShowRequest();
  void PopupMenu1Popup();
  void PopupMenu2Popup();
  void ShowMIClick();
  void OptionsSBClick();
  void HelpSBClick();
  void MinimizeSBClick();
  plat::Status Edit1Change();
  void ExitSBClick();
  // The Free button and both "Free now" items.
  void FreeNowBtnClick();
  bool FreeNowValuesTaken();
  // Both boxes hold numbers their spin controls take.
  bool FreeNowBoxesTaken() const;
  // "Free now" with the size Free would free now.
  std::string FreeNowCaption();
  // Both "Auto clean" items.
  void AutoCleanMIClick();
  void DisplayTimerTimer();
  void StartupTimerTimer();
  void AutoFreeTimerTimer();

  // Showing means visible and in front; the first showing centres the window.
  void ShowWindow();

  // What the window's neighbours ask of it; only this window's own files
  // change its members.
  // The display and background-check timers take their intervals from the
  // settings: at the window's creation and after the options dialog's OK.
  void ApplyIntervals();
  // What the options dialog's OK handed back becomes the settings: the
  // timers re-armed, background cleaning switched when it changed, and saved.
  void ApplyOptions(const TSettings& chosen);
  // The status line: a status text, with " -- " and the product name after
  // it, and its picture; and the memory measured, shown as "[N kb free]" and
  // in the summary.
  void ShowStatus(const std::string& text, TStatusIcon kind) override;
  void RefreshMemoryInfo() override;
  // One status line: the caption, repainted at once, the application's
  // title, and the notification icon's tip and picture.
  void ShowStatusLine(const std::string& line, plat::IconHandle picture);
  // The summary's figures, laid out for their texts; nothing while hidden.
  void ShowMemoryFigures(const plat::MemoryStatus& status);

  // The summary's figures: a character height of 11 pixels, the free
  // physical memory in bold.
  static const plat::Font kFigureFont;
  static const plat::Font kBoldFigureFont;

 private:
  // Lays the summary's figures out for the texts they show now.
  void ArrangeSummary();
};

extern TLBMainForm* LBMainForm;

// Background cleaning on or off: the setting, the timer and the picture.
void EnableAutoClean();
void DisableAutoClean();
// Saves the settings with the "Free up now" box's two values in them.
void SaveProgramSettings();
