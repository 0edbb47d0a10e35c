#include "platform/form.h"

#include <algorithm>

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

namespace {

bool IsOpenModal(const Form& form) {
  const std::vector<Form*>& modal = App().ModalForms();
  return std::find(modal.begin(), modal.end(), &form) != modal.end();
}

}  // namespace

void Form::Show() {
  bool first = !shownBefore_;
  shownBefore_ = true;
  StoreVisible(true);
  if (!Peer()) return;
  // A form that an open modal form disables (the main window shown from the
  // notification icon while a dialog is open) goes behind the first modal
  // form, which keeps the activation and the keys.
  const std::vector<Form*>& modal = App().ModalForms();
  if (!modal.empty() && !IsOpenModal(*this)) {
    Peer()->ShowBeneath(*modal.front(), first);
    App().ActivateFront();
    return;
  }
  Peer()->Show(first);
}

void Form::Hide() {
  if (!Visible()) return;
  StoreVisible(false);
  if (!Peer()) return;
  Peer()->Hide();
  // A form that an open modal form disables (the main window hidden from the
  // notification icon while a dialog is open): the click that hid it took
  // the activation away, and nothing would give it back to the dialog.
  if (!App().ModalForms().empty() && !IsOpenModal(*this) && !Enabled()) App().ActivateFront();
}

void Form::SetVisible(bool visible) {
  if (visible) {
    Show();
  } else {
    Hide();
  }
}

void Form::BringToFront() {
  const std::vector<Form*>& modal = App().ModalForms();
  if (!modal.empty() && modal.back() != this) {
    App().ActivateFront();
    return;
  }
  if (Peer()) Peer()->BringToFront();
}

void Form::FocusControl(Control& control) {
  for (Control* c = control.Parent(); c; c = c->Parent()) {
    if (c->Kind() == ControlKind::TabSheet) {
      auto* page = static_cast<TabSheet*>(c);
      page->GetPageControl().SetActivePage(*page);
    }
  }
  if (Peer()) Peer()->Focus(control);
}

void Form::FocusItem(RadioGroup& group, int item) {
  for (Control* c = group.Parent(); c; c = c->Parent()) {
    if (c->Kind() == ControlKind::TabSheet) {
      auto* page = static_cast<TabSheet*>(c);
      page->GetPageControl().SetActivePage(*page);
    }
  }
  if (Peer()) Peer()->FocusItem(group, item);
}

int Form::AccessKeyStopAtFocus(const std::vector<AccessKeyStop>& stops) {
  Control* focused = FocusedControl();
  if (!focused) return -1;
  // Where the last press put the focus, if it is still there: a radio item
  // that has the focus unchosen cannot be told from the group otherwise.
  if (accessKeyFocus_ == focused) {
    const auto at = std::find(stops.begin(), stops.end(), accessKeyStop_);
    if (at != stops.end()) return static_cast<int>(at - stops.begin());
  }
  for (std::size_t i = 0; i < stops.size(); ++i) {
    const AccessKeyStop& stop = stops[i];
    if (stop.control->Kind() == ControlKind::RadioGroup && stop.item >= 0) {
      // Tab and the arrow keys leave the focus on the chosen item.
      if (focused == stop.control &&
          static_cast<RadioGroup*>(stop.control)->ItemIndex() == stop.item) {
        return static_cast<int>(i);
      }
    } else if (stop.control->Kind() != ControlKind::PageControl &&
               AccessKeyLanding(*this, stop) == focused) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

bool Form::PressAccessKey(char letter) {
  const std::vector<AccessKeyStop> stops = AccessKeyStops(*this, letter);
  if (stops.empty()) return false;
  // A key of one place acts there; a shared one goes on from the place the
  // focus is at, or to the first.
  const bool acts = stops.size() == 1;
  const AccessKeyStop stop =
      acts ? stops.front()
           : stops[static_cast<std::size_t>(AccessKeyStopAtFocus(stops) + 1) % stops.size()];
  Control& c = *stop.control;
  if (c.Kind() == ControlKind::PageControl) {
    // Going to a tab is going to its page, shared or not.
    static_cast<PageControl&>(c).ClickTab(stop.item);
    FocusControl(c);
  } else if (c.Kind() == ControlKind::RadioGroup && stop.item >= 0) {
    FocusItem(static_cast<RadioGroup&>(c), stop.item);
  } else if (Control* landing = AccessKeyLanding(*this, stop)) {
    FocusControl(*landing);
  }
  accessKeyStop_ = stop;
  accessKeyFocus_ = acts ? nullptr : FocusedControl();
  if (!acts) return true;
  // As a click there would. Its handler may close this form: nothing of it
  // is touched after.
  switch (c.Kind()) {
    case ControlKind::Button:
      static_cast<Button&>(c).Click();
      break;
    case ControlKind::SpeedButton:
      static_cast<SpeedButton&>(c).Click();
      break;
    case ControlKind::CheckBox:
      static_cast<CheckBox&>(c).Click();
      break;
    case ControlKind::RadioGroup:
      static_cast<RadioGroup&>(c).ClickItem(stop.item);
      break;
    default:
      break;
  }
  return true;
}

Control* Form::FocusedControl() const {
  return Peer() ? Peer()->FocusedControl() : nullptr;
}

void Form::UpdateNow() {
  if (Peer() && Visible()) Peer()->UpdateNow();
}

void Form::CloseRequest() {
  CloseAction proposed = App().MainForm() == this ? CloseAction::Free : CloseAction::Hide;
  CloseAction action = FormClose(proposed);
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
  // Where the user came from, given back when this form has hidden: Windows
  // would activate whichever window lies next (Wine only a second later),
  // and the focus would start again at the first control.
  Form* cameFrom = backend::ActiveForm();
  Control* cameFromFocus = cameFrom ? cameFrom->FocusedControl() : nullptr;
  modalResult_ = mrNone;
  freeAfterModal_ = false;
  inModal_ = true;
  App().modal_.push_back(this);
  // The other forms take no input while this one is open. A form opened on
  // top of another modal one finds that one enabled and disables it too; the
  // forms that were disabled already stay so when this one closes.
  std::vector<Form*> disabled;
  for (const auto& form : App().forms_) {
    Form* other = form.get();
    if (other != this && other->Enabled()) {
      other->SetEnabled(false);
      disabled.push_back(other);
    }
  }
  Show();
  if (Peer()) Peer()->RunModal();
  inModal_ = false;
  // Modal forms close in the reverse order of their opening.
  std::vector<Form*>& modal = App().modal_;
  if (!modal.empty() && modal.back() == this) modal.pop_back();
  // Enabled again before this one hides, so that Windows never finds only
  // disabled windows to pass the activation to.
  for (Form* other : disabled) {
    if (App().Owns(*other)) other->SetEnabled(true);
  }
  Hide();
  const bool backThere =
      cameFrom && App().Owns(*cameFrom) && cameFrom->Visible() && cameFrom->Enabled();
  if (!backThere) {
    // Opened from the notification icon, or that form is gone: the newest
    // form the user can see and use, as Windows itself would pick it.
    cameFrom = nullptr;
    cameFromFocus = nullptr;
    const auto& forms = App().forms_;
    for (auto it = forms.rbegin(); it != forms.rend() && !cameFrom; ++it) {
      if ((*it)->Visible() && (*it)->Enabled()) cameFrom = it->get();
    }
  }
  if (cameFrom && cameFrom->Peer()) cameFrom->Peer()->Activate(cameFromFocus);
  return modalResult_;
}

void Form::SetModalResult(int result) {
  modalResult_ = result;
  if (inModal_ && result != mrNone) {
    CloseAction action = FormClose(CloseAction::Hide);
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
  if (focused && focused->Kind() == ControlKind::Label) return nullptr;
  return DefaultButton();
}

bool Form::PressEnter(Control* focused) {
  // A link with the focus opens, as links in dialogs do.
  if (focused && focused->Kind() == ControlKind::Label) {
    static_cast<Label*>(focused)->Click();
    return true;
  }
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
  FormPaint();
}

}  // namespace plat
