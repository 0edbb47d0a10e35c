// Top-level windows of the toolkit.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/controls.h"

namespace plat {

class PopupMenu;
struct FormPeer;

enum class FrameStyle {
  FixedSingleNoButtons,  // single fixed frame, caption bar without any buttons
  FixedDialog,           // dialog frame, caption bar without any buttons
  None,                  // no frame, no caption bar
};

enum class Placement { ScreenCentre };

enum class CloseAction { None, Hide, Free };

enum ModalResult : int { mrNone = 0, mrOk = 1, mrCancel = 2 };

class Form : public Control {
 public:
  Form(int clientWidth, int clientHeight, const std::string& caption, FrameStyle frame,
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
  // The caption is handed to the window on every call, changed or not.
  void SetCaption(const std::string& caption);

  bool Visible() const { return visible_; }
  // Makes the form visible and brings it to the front. The first showing puts
  // it in the middle of the screen; later ones where it was when hidden.
  void Show();
  void Hide();
  void BringToFront();
  // Carries out a pending repaint at once.
  void UpdateNow();

  // A close request (from the system, a taskbar button, Alt+F4): FormClose
  // decides; the default hides a form, and ends the program for the main form.
  void CloseRequest();

  // Shows the form modally and returns its modal result when it closes.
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
  // default button when no push button has it; Esc presses the cancel button.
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
  bool visible_ = false;
  bool shownBefore_ = false;
  bool freeAfterModal_ = false;
  bool inModal_ = false;
  int modalResult_ = mrNone;
  std::vector<PopupMenu*> menus_;
};

}  // namespace plat
