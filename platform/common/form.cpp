#include "platform/form.h"

#include "platform/application.h"
#include "platform/menu.h"
#include "platform/peers.h"

namespace plat {

Form::Form(int clientWidth, int clientHeight, const char* caption, FrameStyle frame, bool stayOnTop,
           Colour background)
    : Control(ControlKind::Form, nullptr, Bounds{0, 0, clientWidth, clientHeight}),
      frame_(frame),
      stayOnTop_(stayOnTop),
      background_(background) {
  StoreText(caption);
  StoreVisible(false);
  CreatePeer();
}

Form::Form(int clientWidth, int clientHeight, const char* caption, FrameStyle frame,
           const Font& font, bool stayOnTop, Colour background)
    : Form(clientWidth, clientHeight, caption, frame, stayOnTop, background) {
  // Before any control exists: each takes its parent's font when made.
  SetFont(font);
}

Form::~Form() = default;

FormPeer* Form::Peer() const {
  return static_cast<FormPeer*>(Control::Peer());
}

void Form::SetCaption(const std::string& caption) {
  // Handing a window the caption it shows still repaints its caption bar.
  if (caption == Caption()) return;
  StoreText(caption);
  Notify(Property::Text);
}

void Form::Show() {
  bool first = !shownBefore_;
  shownBefore_ = true;
  StoreVisible(true);
  if (Peer()) Peer()->Show(first);
}

void Form::Hide() {
  if (!Visible()) return;
  StoreVisible(false);
  if (Peer()) Peer()->Hide();
}

void Form::SetVisible(bool visible) {
  if (visible) {
    Show();
  } else {
    Hide();
  }
}

void Form::BringToFront() {
  if (Peer()) Peer()->BringToFront();
}

void Form::UpdateNow() {
  if (Peer() && Visible()) Peer()->UpdateNow();
}

void Form::CloseRequest() {
  CloseAction proposed = App().MainForm() == this ? CloseAction::Free : CloseAction::Hide;
  CloseAction action = proposed;
  App().Dispatch([&] { action = FormClose(proposed); });
  if (action == CloseAction::None) return;
  if (inModal_) {
    // Closing a modal form ends its modal loop; the caller frees it.
    if (modalResult_ == mrNone) modalResult_ = mrCancel;
    freeAfterModal_ = action == CloseAction::Free;
    return;
  }
  if (App().MainForm() == this) {
    App().Terminate();
    return;
  }
  if (action == CloseAction::Free) {
    App().Release(*this);  // destroys this form
    return;
  }
  Hide();
}

int Form::ShowModal() {
  modalResult_ = mrNone;
  freeAfterModal_ = false;
  inModal_ = true;
  // The other forms take no input while this one is open. A form opened on
  // top of another modal one finds that one enabled and disables it too; the
  // forms that were disabled already stay so when this one closes.
  std::vector<Form*> disabled;
  for (Form* other : App().Forms()) {
    if (other != this && other->Enabled()) {
      other->SetEnabled(false);
      disabled.push_back(other);
    }
  }
  Show();
  if (Peer()) Peer()->RunModal();
  inModal_ = false;
  // Enabled again before this one hides, so that the window the user came
  // from becomes the active one again.
  for (Form* other : disabled) {
    if (App().Owns(*other)) other->SetEnabled(true);
  }
  Hide();
  return modalResult_;
}

void Form::SetModalResult(int result) {
  modalResult_ = result;
  if (inModal_ && result != mrNone) {
    CloseAction action = CloseAction::Hide;
    App().Dispatch([&] { action = FormClose(CloseAction::Hide); });
    freeAfterModal_ = action == CloseAction::Free;
    if (action == CloseAction::None) modalResult_ = mrNone;
  }
}

bool Form::HandleShortcut(Shortcut shortcut) {
  if (!Visible() || !Enabled()) return false;
  for (PopupMenu* menu : menus_) {
    if (menu->TriggerShortcut(shortcut)) return true;
  }
  return false;
}

namespace {

// The first button, depth first in creation order, whose flag is set.
Button* FindButton(Control& parent, bool Button::*role) {
  for (Control* child : parent.Children()) {
    if (child->Kind() == ControlKind::Button && static_cast<Button*>(child)->*role) {
      return static_cast<Button*>(child);
    }
    if (Button* inside = FindButton(*child, role)) return inside;
  }
  return nullptr;
}

}  // namespace

Button* Form::DefaultButton() {
  return FindButton(*this, &Button::IsDefault);
}

Button* Form::CancelButton() {
  return FindButton(*this, &Button::IsCancel);
}

Button* Form::EnterButton(Control* focused) {
  if (focused && focused->Kind() == ControlKind::Button) return static_cast<Button*>(focused);
  return DefaultButton();
}

bool Form::PressEnter(Control* focused) {
  Button* button = EnterButton(focused);
  if (!button) return false;
  button->Click();
  return true;
}

bool Form::PressEscape() {
  Button* button = CancelButton();
  if (!button) return false;
  button->Click();
  return true;
}

bool Form::ContextMenuRequest(Control* over, Point at) {
  if (!ContextMenu) return false;
  if (over && over->Kind() == ControlKind::Edit) return false;
  ContextMenu->Popup(at);
  return true;
}

void Form::Painted() {
  App().Dispatch([&] { FormPaint(); });
}

}  // namespace plat
