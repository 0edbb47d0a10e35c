// Shared by the files of the win32 backend only.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/application.h"
#include "platform/common/dpi_scale.h"
#include "platform/controls.h"
#include "platform/form.h"
#include "platform/peers.h"

namespace plat::win32 {

// The window of a form (created with the form).
HWND FormHandle(const Form& form);
// The program's module.
inline HINSTANCE Instance() {
  return GetModuleHandleA(nullptr);
}

// ---- Window classes, the hidden utility window, the message loop ----

extern const char kFormClass[];
extern const char kFrameClass[];  // panels and bevels
// The utility window's class, by which another start finds the running copy.
extern const char kUtilityClass[];
// The window procedure of panels and bevels.
LRESULT CALLBACK FrameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Registers the backend's window classes once.
void RegisterClasses();
// The hidden top-level window that owns every form, carries the timers and the
// application title and receives the session-end broadcasts. Made on first use.
HWND UtilityWindow();
// The program's taskbar button belongs to the utility window (every form is
// owned by it, so no form has a button of its own). It exists while any form
// is visible and shows the application title and icon.
void ShowApplicationButton(bool show);
void UpdateTaskbarButton();
// The form that a click on the taskbar button brings forward, if any.
HWND VisibleFormToActivate();
// A function of a system DLL (already loaded) that older Windows lack; null
// where it is missing. Callers cast it to the function's type.
void* FindSystemFunction(const char* module, const char* name);
// Loads the system's comctl32 (never one beside the program) and registers
// its controls' window classes.
void InitCommonControlsFromSystem();

// ---- The screen's scale (dpi.cpp) ----

// Tells Windows, before the first window, that the program draws its windows
// at the screen's DPI itself (where Windows would otherwise stretch them).
void DeclareDpiAwareness();
// The DPI of the screen as the system has it, and of the screen a window is
// on (the same before per-monitor scaling); 96 for anything unusable
// (platform/common/dpi_scale.h).
int SystemDpi();
int WindowDpi(HWND window);
// AdjustWindowRectEx for a window of that DPI.
void AdjustFrame(RECT& rect, DWORD style, DWORD exStyle, int dpi);
// The messages of per-monitor scaling, which the headers for Windows 95
// leave out: the window's screen changed its DPI, or is about to.
constexpr UINT kDpiChangedMessage = 0x02E0;        // WM_DPICHANGED
constexpr UINT kGetDpiScaledSizeMessage = 0x02E4;  // WM_GETDPISCALEDSIZE

// Makes the window that takes the keys for `form` the foreground window: a
// box or dialog open over it (which disables it), else the form itself.
void ActivateFrontOf(HWND form);
// The registered messages that carry another start's (or an installer's)
// requests to the utility window: a request by number, and the show request
// of its own; and the answer to a number: 1 for a request it took, 0 for a
// number that is none (os_instance.cpp).
UINT CommandMessage();
UINT ShowMessage();
LRESULT AnswerCommandMessage(WPARAM number);
// While the utility window owns a popup menu it keeps the activation it gets
// rather than passing it on to a form.
void SetOwnsMenu(bool owns);
// One message of a message loop: the form's menu shortcuts first, then the
// dialog keys (Tab, Enter, Esc, access keys), then the usual dispatch.
void ProcessMessage(MSG& msg);
// The notification icons' messages to a form's window: the shell's callback
// and its restart broadcast. True when the message was an icon's.
bool RouteNotifyIconMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Takes every notification icon away at once, as the program ends on an
// error that leaves no time for the forms' own shutdown.
void RemoveNotifyIcons();
// The picture of a status icon (LoadResourceIcon) in the small-icon size
// that the system has now, loaded again when that size changed.
HICON SmallIconOf(IconHandle picture);
// True while the program shows the hourglass.
bool BusyCursor();
void SetBusy(bool on);

// True while the toolkit itself moves the keyboard focus. Windows' automatic
// radio buttons choose themselves when they get the focus, and may report
// that as a click: only the user's own click or key chooses an item, so such
// a report is not one.
bool MovingFocus();
// A timer of the utility window ran out.
void FireTimer(UINT_PTR id);
// ---- Colours, brushes and fonts ----

COLORREF ToColorRef(Colour colour);
// A brush of that colour; the backend owns it.
HBRUSH BrushFor(Colour colour);
// The colour that shows behind a control: its nearest panel's or form's.
Colour BackgroundBehind(const Control& control);
// Fonts are shared between controls and deleted when no control uses them.
// A font's height is the design's, at 96 DPI: it is made for `dpi`, and at
// another DPI no taller than `line` pixels a line, when that is given.
HFONT AcquireFont(const Font& font, int dpi, int line = 0);
void ReleaseFont(HFONT font);

// One user's share of a shared font, given back when replaced or destroyed.
class SharedFont {
 public:
  SharedFont() = default;
  SharedFont(const Font& font, int dpi, int line = 0) : handle_(AcquireFont(font, dpi, line)) {}
  ~SharedFont() { ReleaseFont(handle_); }
  SharedFont(SharedFont&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  SharedFont& operator=(SharedFont&& other) noexcept {
    if (this != &other) {
      ReleaseFont(handle_);
      handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
  }
  SharedFont(const SharedFont&) = delete;
  SharedFont& operator=(const SharedFont&) = delete;
  HFONT get() const { return handle_; }

 private:
  HFONT handle_ = nullptr;
};

// ---- Peers ----

// Control identifiers count up from here. Enter and Esc reach a window as the
// commands IDOK (1) and IDCANCEL (2), and a message box's buttons use the
// identifiers up to IDCONTINUE (11): no control may have one of those, or the
// dialog keys would press it. Counting up, the identifiers never reach 0xFFFF,
// the one of statics that take no part (a message box's text).
constexpr int kFirstControlId = 100;

class FormWindow;

// The native window of one control. It is a child of the form's window even
// when the control sits in a group box, a panel or on a page, so that every
// notification reaches the form's window procedure; its place is worked out
// from the control's parents. Some controls have more than one window (a
// radio group: its frame and a button per item); the others are its parts.
class ControlWindow : public ControlPeer {
 public:
  explicit ControlWindow(Control& control);
  ~ControlWindow() override;

  Control& control() const { return control_; }
  HWND hwnd() const { return hwnd_; }
  const std::vector<HWND>& parts() const { return parts_; }
  // Containers (group boxes, panels, bevels, the page control) lie behind
  // the other controls.
  virtual bool IsContainer() const { return false; }
  // The window that takes the keyboard focus for the control.
  virtual HWND FocusWindow() const { return hwnd_; }
  // The window of one item of the control (a radio button); null if none.
  virtual HWND ItemWindow(int item) const {
    (void)item;
    return nullptr;
  }
  // Adds the control's windows to the form's z order, top first: `content`
  // in Tab order, `frames` behind them.
  virtual void StackWindows(std::vector<HWND>& content, std::vector<HWND>& frames) const;
  // True when one of the control's windows has the keyboard focus.
  bool HasFocus() const;
  // Visible up to the form, whose own visibility is its window's.
  bool ShownInForm() const;

  // The control of a child window of a form; null for anything else.
  static ControlWindow* From(HWND hwnd);

  void Changed(Property what) override;
  // Moves the window to the control's place (its bounds made absolute).
  virtual void Place();
  // Applies the public settings a program may have changed after creating
  // the control (such as a button's picture) and places it again.
  virtual void Refresh() { Place(); }
  // The form's DPI changed: the font and pictures are made again for the
  // new one (the form then places every control again).
  virtual void Rescale() { ApplyFont(); }
  // The height of a line that the control's font must keep within at a
  // scale other than the design's (0: none).
  virtual int FontLine() const { return 0; }
  // A push button shows the default button's frame while Enter would press it.
  virtual void ShowAsDefault(bool on) { (void)on; }

  // Messages the form's window procedure passes on. `from` is the window of
  // the control that sent the command (the control's own, or a part).
  virtual void Command(HWND from, int code) {
    (void)from;
    (void)code;
  }
  virtual LRESULT Notify(const NMHDR& header) {
    (void)header;
    return 0;
  }
  // WM_CTLCOLOR*: prepares the DC and returns the background brush, or null
  // for the system's default.
  virtual HBRUSH PrepareDC(UINT msg, HDC dc);
  virtual bool Draw(const DRAWITEMSTRUCT& item) {
    (void)item;
    return false;
  }
  virtual HCURSOR Cursor() const { return nullptr; }

 protected:
  void Create(const char* windowClass, DWORD style, DWORD exStyle, const std::string& text);
  // Another window of the control, with an identifier of its own; the
  // control places it, and it is shown, hidden, enabled and destroyed with
  // the control's window. Its place is given in the form's client area.
  HWND CreatePart(const char* windowClass, DWORD style, const std::string& text, const RECT& at);
  // The control's bounds in the form's client area, on the screen.
  RECT AbsoluteRect() const;
  // A length of the design (a margin, a gap) at the form's DPI.
  int Scaled(int design) const;
  void ApplyFont();
  FormWindow& form() const { return *form_; }
  // Replaces the window procedure; Subclassed() then receives every message.
  void Subclass();
  virtual LRESULT Subclassed(UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT CallOriginal(UINT msg, WPARAM wParam, LPARAM lParam);

 private:
  static LRESULT CALLBACK SubclassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  // The control's own window and its parts.
  std::vector<HWND> AllWindows() const;
  Control& control_;
  FormWindow* form_;
  HWND hwnd_ = nullptr;
  std::vector<HWND> parts_;
  SharedFont font_;
  WNDPROC original_ = nullptr;
};

// The height of a line that a label's font keeps within at `dpi` (see
// ControlWindow::FontLine): a label of one line keeps to the height of its
// box in the design.
int LabelLine(const Label& label, int dpi);

// Where a control's box lies in its form's client area at `dpi`: its place
// in the design, scaled from the form's client area (inside the form's
// margin) or from the page area of the page it lies on, which the tab
// control works out itself.
RECT PixelRect(const Control& control, int dpi);

// Fills a window's client area with the colour behind `control`.
void FillBehind(HWND hwnd, HDC dc, const Control& control);

// The flat picture button (speed_button.cpp).
std::unique_ptr<ControlPeer> NewSpeedButtonWindow(SpeedButton& button);
// Check boxes and radio groups (choice_controls.cpp).
std::unique_ptr<ControlPeer> NewCheckBoxWindow(CheckBox& box);
std::unique_ptr<ControlPeer> NewRadioGroupWindow(RadioGroup& group);
// The tab control and its pages (page_control.cpp).
std::unique_ptr<ControlPeer> NewPageControlWindow(PageControl& pages);
std::unique_ptr<ControlPeer> NewTabSheetWindow(TabSheet& page);
// The page area of a page control, in the page control's own coordinates.
RECT PageArea(const PageControl& pages);

// The top-level window of a form.
class FormWindow : public FormPeer {
 public:
  explicit FormWindow(Form& form);
  ~FormWindow() override;

  Form& form() const { return form_; }
  HWND hwnd() const { return hwnd_; }
  // The DPI the form is drawn at: its screen's.
  int Dpi() const { return dpi_; }

  void Changed(Property what) override;
  void Show(bool firstTime) override;
  void ShowBeneath(Form& above, bool firstTime) override;
  void Hide() override;
  void BringToFront() override;
  void Activate(Control* focus) override;
  void Focus(Control& control) override;
  void FocusItem(RadioGroup& group, int item) override;
  // The form's control that has the keyboard focus, if any.
  Control* FocusedControl() const override;
  void UpdateNow() override;
  void RunModal() override;

  // Control windows register here when created and leave when destroyed;
  // each window gets the next identifier.
  void Adopt(ControlWindow& control);
  int NextId() { return nextId_++; }
  void Forget(ControlWindow& control);
  // Puts a new window in the z order: content windows in creation order, then
  // the containers, inner ones above outer ones. Restack() puts every window
  // in its place after the Tab order, which the dialog keys' search for an
  // access key follows.
  void Stack(HWND window, bool container);
  void Restack();

  // Keyboard focus. FocusControl gives it to a control's window; FocusLost
  // moves it on from a control that can no longer have it; FocusMoved lets
  // the default button's frame follow it.
  void FocusControl(Control& control);
  void FocusLost(Control& control);
  void FocusMoved();
  // Tab, Shift+Tab, Ctrl+Tab, arrow keys in a radio group and the access
  // keys (Alt plus a letter), before the dialog keys see them. True when
  // taken.
  bool NavigationKey(const MSG& msg);

  // The form whose window is `hwnd` or holds it; null for other windows.
  static FormWindow* Containing(HWND hwnd);

  // The window procedure of the form class.
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

 private:
  // One handler per message, from a switch in Handle.
  LRESULT Handle(UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT Default(UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT OnClose();
  LRESULT OnEraseBkgnd(HDC dc);
  LRESULT OnPaint();
  LRESULT OnCommand(WPARAM wParam, LPARAM lParam);
  LRESULT OnNotify(WPARAM wParam, LPARAM lParam);
  LRESULT OnCtlColor(UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT OnDrawItem(WPARAM wParam, LPARAM lParam);
  LRESULT OnSetCursor(WPARAM wParam, LPARAM lParam);
  LRESULT OnContextMenu(WPARAM wParam, LPARAM lParam);
  LRESULT OnActivate(WPARAM wParam);
  LRESULT OnGetDefId();
  LRESULT OnNextDlgCtl(WPARAM wParam, LPARAM lParam);
  LRESULT OnDpiChanged(WPARAM wParam, LPARAM lParam);
  LRESULT OnGetDpiScaledSize(WPARAM wParam, LPARAM lParam);
  LRESULT OnOtherMessage(UINT msg, WPARAM wParam, LPARAM lParam);

  void ApplyLayout();
  // The window's frame around the design's client area and margin at `dpi`.
  RECT FrameAt(int dpi) const;
  void Centre();
  void RestoreFocus();
  void Focus(HWND window);
  // The content window lowest in the z order now.
  HWND LastContentWindow() const;
  DWORD Style() const;
  DWORD ExStyle() const;

  Form& form_;
  HWND hwnd_ = nullptr;
  std::vector<ControlWindow*> controls_;
  HWND lastContent_ = nullptr;
  HWND savedFocus_ = nullptr;
  int appliedBorder_ = -1;
  int dpi_ = kDesignDpi;
  int appliedDpi_ = -1;
  int nextId_ = kFirstControlId;
};

}  // namespace plat::win32
