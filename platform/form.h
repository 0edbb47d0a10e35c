// Top-level windows of the toolkit.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/controls.h"

namespace plat {

class PopupMenu;
class RadioGroup;
struct FormPeer;

enum class FrameStyle {
  FixedSingleNoButtons,  // single fixed frame, caption bar without any buttons
  FixedDialog,           // dialog frame, caption bar without any buttons
  None,                  // no frame, no caption bar
};

enum class Placement { ScreenCentre };

enum class CloseAction { None, Hide, Free };

enum ModalResult : int { mrNone = 0, mrOk = 1, mrCancel = 2 };

// A place that Alt plus a letter reaches: a control whose caption has that
// access key (item -1), one item of a radio group, or the tab of one page of
// a page control (the page control, with the page's index as item).
struct AccessKeyStop {
  Control* control = nullptr;
  int item = -1;
  bool operator==(const AccessKeyStop& other) const {
    return control == other.control && item == other.item;
  }
};

class Form : public Control {
 public:
  Form(int clientWidth, int clientHeight, const char* caption, FrameStyle frame,
       bool stayOnTop = false, Colour background = kButtonFaceColour);
  // With the font that every control of the form takes unless given its own.
  Form(int clientWidth, int clientHeight, const char* caption, FrameStyle frame, const Font& font,
       bool stayOnTop = false, Colour background = kButtonFaceColour);
  ~Form() override;

  // Controls are placed inside a margin of this many pixels on every side of
  // the client area; the width and height given exclude it.
  int BorderWidth = 0;
  int ClientWidth() const { return GetBounds().width; }
  int ClientHeight() const { return GetBounds().height; }
  FrameStyle Frame() const { return frame_; }
  bool StayOnTop() const { return stayOnTop_; }
  Colour Background() const { return background_; }
  const std::string& Caption() const { return Text(); }
  // A caption equal to the one shown is not handed to the window again.
  void SetCaption(const std::string& caption);

  // Makes the form visible and brings it to the front. The first showing puts
  // it in the middle of the screen; later ones where it was when hidden.
  // While a modal form is open, a form that it disables is shown behind it
  // instead, and the modal form keeps the keys.
  void Show();
  // Hides the form. While a modal form is open, hiding a form that it
  // disables brings the modal form to the front with the keys.
  void Hide();
  void SetVisible(bool visible) override;
  // Raises the form above the others, without moving or resizing it, and
  // makes it the active window. While a newer modal form (or a box over this
  // one) covers it, the front-most window that takes input stays in front
  // and active instead.
  void BringToFront();
  // Carries out a pending repaint at once. A hidden form shows nothing, so
  // there is nothing to do.
  void UpdateNow();

  // A close request (from the system, a taskbar button, Alt+F4): FormClose
  // decides; the default hides a form, and ends the program for the main form.
  void CloseRequest();

  // Shows the form modally and returns its modal result when it closes. The
  // application's other forms are disabled while it is open (and those that
  // were enabled are enabled again afterwards); timers and the notification
  // icon go on working. When it closes, the form that was active when it
  // opened is active again, with the focus on the control that had it. A
  // close request (from the system: Alt+F4) closes it with mrCancel. When
  // FormClose answers CloseAction::Free, the caller releases it after this
  // returns (see ShowModalSingle).
  int ShowModal();
  bool InModal() const { return inModal_; }
  void SetModalResult(int result);
  int GetModalResult() const { return modalResult_; }
  // True when the form's close action asked for it to be destroyed once its
  // modal loop has ended.
  bool FreeAfterModal() const { return freeAfterModal_; }

  // Menus of the form: their shortcut keys act while the form or any control
  // in it has the focus, before the control sees the key. The context menu
  // also opens on a right click (but in edit boxes).
  void AddMenu(PopupMenu& menu) { menus_.push_back(&menu); }
  PopupMenu* ContextMenu = nullptr;
  // True when a menu item took the key (and ran its handler).
  bool HandleShortcut(Shortcut shortcut);

  // The dialog keys. Enter presses the push button that has the focus, or the
  // default button when no push button has it; a link with the focus opens
  // instead (Space too); Esc presses the cancel button.
  // The first button with the flag counts. `focused` is the control with the
  // keyboard focus, null when none of the form's has it.
  Button* DefaultButton();
  Button* CancelButton();
  Button* EnterButton(Control* focused);
  // True when there was a button for the key (it is pressed if enabled).
  bool PressEnter(Control* focused);
  bool PressEscape();

  // The user asked for the context menu over `over` (null: the form itself)
  // at the screen point `at`. An edit box keeps its own menu of editing
  // commands. True when the form's menu opened.
  bool ContextMenuRequest(Control* over, Point at);

  // Alt plus `letter`, at the places AccessKeyStops lists. A key that one
  // place alone has acts there as a click would: it presses a button, turns
  // a check box over, chooses a radio item or turns to a page, and the focus
  // goes there. A key that several share only moves the focus, as dialogs
  // do: the first press to the first place; a press while the focus is at
  // one of them to the next after it, and round again. A tab among them
  // still turns to its page; nothing is pressed, turned over or chosen. True
  // when some place has the key.
  bool PressAccessKey(char letter);

  // Turns the pages that hold `control` to the front and gives it the
  // keyboard focus (an edit box selects its text).
  void FocusControl(Control& control);
  // Gives the focus to one item of a radio group without choosing it.
  void FocusItem(RadioGroup& group, int item);
  // The control of this form that has the keyboard focus, or null.
  Control* FocusedControl() const;

  FormPeer* Peer() const;

  // Events, in the toolkit's order.
  virtual void FormCreate() {}
  virtual void FormDestroy() {}
  virtual void FormPaint() {}
  virtual CloseAction FormClose(CloseAction proposed) { return proposed; }

  // For the backends: the window was painted / moved by the user.
  void Painted();

 private:
  friend class AppObject;
  FrameStyle frame_;
  bool stayOnTop_;
  Colour background_;
  bool shownBefore_ = false;
  bool freeAfterModal_ = false;
  bool inModal_ = false;
  int modalResult_ = mrNone;
  std::vector<PopupMenu*> menus_;
  // The place among `stops` that the focus is at; -1 when none.
  int AccessKeyStopAtFocus(const std::vector<AccessKeyStop>& stops);
  // Where the last press of a shared access key went, and the control that
  // had the focus after it.
  AccessKeyStop accessKeyStop_;
  Control* accessKeyFocus_ = nullptr;
};

// Every control inside `root`, depth first, each parent before its children,
// children in their parent's tab order.
std::vector<Control*> ControlsInTabOrder(const Control& root);

// Where Tab (forward) or Shift+Tab moves the focus from `from` (null: from
// outside any control, so to the first or the last stop): the controls are
// visited depth first, each parent before its children, children in their
// parent's tab order; a stop is a control that can have the focus now
// (Control::CanFocus), so hidden pages, hidden or disabled controls are
// passed over. After the last stop comes the first again. Null when the form
// has no stop at all.
Control* NextTabStop(Form& form, Control* from, bool forward);

// Where the focus goes when the control that had it can no longer have it
// (hidden, disabled): to the page control whose page was turned away from
// under it, else on to the next stop.
Control* FocusAfterLoss(Form& form, Control& lost);

// The page control that Ctrl+Tab turns: the one holding the focus (on itself
// or on one of its pages), else the form's first that can have the focus.
PageControl* PagesForCtrlTab(Form& form, Control* focused);

// The places that have `letter` as access key, in the order that its presses
// visit them: first the controls that show and are enabled (the active pages'
// included), depth first in Tab order: buttons, speed buttons, check boxes,
// labels, group boxes and radio groups by their captions, and each radio
// item; then the tabs of pages that are not active, of page controls that
// can have the focus. A caption that only leads the focus on (a label or a
// group box to the next stop, a radio group's caption to the group) is left
// out when another place leads to the same control: "&Free" on a button in
// the group box "&Free up now" is that button's key alone.
std::vector<AccessKeyStop> AccessKeyStops(Form& form, char letter);

// The control that has the focus once Alt has gone to `stop`: the control
// itself, the radio group of an item or of its caption, the page control of
// a tab, the next stop after a label or group box (its first control); null
// for a speed button, which never has the focus.
Control* AccessKeyLanding(Form& form, const AccessKeyStop& stop);

}  // namespace plat
