/*
 * Implements the base every control shares and the simple control kinds built on it. A control
 * links itself into its parent's child list and copies the parent's font when it is made, and it
 * unlinks itself from the child and tab lists when destroyed. Setters store the new state and pass
 * the changed property to the peer through Notify. Constructors store their text, and a label its
 * font, before calling CreatePeer. Clicks dispatch their events through App(), and the spin
 * helpers parse typed numbers, which may contain the backend's thousands separator, and write
 * positions back to the buddy edit.
 */
#include "platform/controls.h"

#include <algorithm>
#include <cctype>

#include "platform/application.h"
#include "platform/form.h"
#include "platform/peers.h"

namespace plat {

Control::Control(ControlKind kind, Control* parent, Place bounds)
    : kind_(kind), parent_(parent), bounds_(bounds) {
  if (parent_) {
    parent_->children_.push_back(this);
    // The font is copied only here, so a later font change on the parent does not reach children
    // that already exist.
    font_ = parent_->font_;
  }
}

Control::~Control() {
  peer_.reset();
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    // Dropping it from tabOrder_ as well leaves the parent holding no address of the deleted
    // control.
    auto& listed = parent_->tabOrder_;
    listed.erase(std::remove(listed.begin(), listed.end(), this), listed.end());
  }
}

Form& Control::OwnerForm() {
  Control* c = this;
  while (c->parent_) c = c->parent_;
  // The topmost ancestor is cast to Form without a check; of the controls shown, only a Form is
  // made without a parent.
  return static_cast<Form&>(*c);
}

void Control::CreatePeer() {
  // A form gets a form peer made from its Form view; every other kind gets a control peer.
  if (kind_ == ControlKind::Form) {
    peer_ = NewFormPeer(static_cast<Form&>(*this));
  } else {
    peer_ = NewControlPeer(*this);
  }
}

void Control::DestroyPeer() {
  peer_.reset();
}

void Control::Notify(Property what) {
  // Without a peer (before CreatePeer or after DestroyPeer), changes are only stored.
  if (peer_) peer_->Changed(what);
}

void Control::SetFont(const Font& font) {
  // Unlike the other setters, this has no equality check, so an equal font still notifies.
  font_ = font;
  Notify(Property::Font);
}

void Control::SetFontColour(Colour colour) {
  if (font_.colour == colour) return;
  font_.colour = colour;
  Notify(Property::Font);
}

void Control::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  Notify(Property::Enabled);
}

void Control::SetVisible(bool visible) {
  if (visible_ == visible) return;
  visible_ = visible;
  NotifyVisibility();
}

void Control::NotifyVisibility() {
  // The notice goes down the whole subtree because whether a child shows depends on its ancestors;
  // the children's own visible_ flags stay as they are.
  Notify(Property::Visible);
  for (Control* child : children_) child->NotifyVisibility();
}

bool Control::Showing() const {
  // A visible edit on a hidden panel reports false: every ancestor up to the root must be visible.
  for (const Control* c = this; c; c = c->parent_) {
    if (!c->visible_) return false;
  }
  return true;
}

Status Control::SetTabOrder(std::vector<Control*> children) {
  for (Control* child : children) {
    // Every entry is checked before anything is stored, so a rejected list leaves the old order in
    // place.
    if (std::find(children_.begin(), children_.end(), child) == children_.end()) {
      return Status::Error("tab order lists a control that is not a child");
    }
  }
  tabOrder_ = std::move(children);
  // The owner form is notified rather than this control, so the form's peer hears of the change
  // wherever the control sits.
  OwnerForm().Notify(Property::TabOrder);
  return Status();
}

std::vector<Control*> Control::TabOrder() const {
  std::vector<Control*> order;
  for (Control* listed : tabOrder_) {
    // A listed child may have been destroyed since, or listed twice.
    if (std::find(children_.begin(), children_.end(), listed) != children_.end() &&
        std::find(order.begin(), order.end(), listed) == order.end()) {
      order.push_back(listed);
    }
  }
  // Children never listed follow the listed ones in creation order: with children A, B and C and
  // the order {C}, the result is C, A, B.
  for (Control* child : children_) {
    if (std::find(order.begin(), order.end(), child) == order.end()) order.push_back(child);
  }
  return order;
}

void Control::SetText(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  Notify(Property::Text);
  // TextChanged runs after the peer is notified; Edit overrides it to dispatch OnChange.
  TextChanged();
}

Label::Label(Control& parent, Place bounds, const char* caption, Align align,
             const Font* font)
    : Control(ControlKind::Label, &parent, bounds), align_(align) {
  StoreText(caption);
  if (font) SetFont(*font);
  CreatePeer();
}

void Label::Click() {
  if (!Enabled()) return;
  App().Dispatch(OnClick);
}

Panel::Panel(Control& parent, Place bounds, Bevels bevels, Colour colour)
    : Control(ControlKind::Panel, &parent, bounds), bevels_(bevels), colour_(colour) {
  CreatePeer();
}

GroupBox::GroupBox(Control& parent, Place bounds, const char* caption)
    : Control(ControlKind::GroupBox, &parent, bounds) {
  StoreText(caption);
  CreatePeer();
}

Bevel::Bevel(Control& parent, Place bounds) : Control(ControlKind::Bevel, &parent, bounds) {
  CreatePeer();
}

Button::Button(Control& parent, Place bounds, const char* caption, int modalResult)
    : Control(ControlKind::Button, &parent, bounds), modalResult_(modalResult) {
  StoreText(caption);
  CreatePeer();
}

Button::Button(Control& parent, Place bounds, const char* caption, const Event& onClick,
               int modalResult)
    : Button(parent, bounds, caption, modalResult) {
  OnClick = onClick;
}

void Button::Click() {
  if (!Enabled()) return;
  // The result is read before the handler runs, because the handler may destroy this button.
  const int result = modalResult_;
  App().Dispatch(OnClick);
  // The handler's boxes may have seen the program end and this button go.
  if (result != mrNone && !App().Terminated()) OwnerForm().SetModalResult(result);
}

SpeedButton::SpeedButton(Control& parent, Place bounds, const char* caption,
                         const char* glyphResource)
    : Control(ControlKind::SpeedButton, &parent, bounds), glyph_(glyphResource) {
  StoreText(caption);
  CreatePeer();
}

SpeedButton::SpeedButton(Control& parent, Place bounds, const char* caption,
                         const char* glyphResource, const Event& onClick)
    : SpeedButton(parent, bounds, caption, glyphResource) {
  OnClick = onClick;
}

void SpeedButton::Click() {
  if (!Enabled()) return;
  App().Dispatch(OnClick);
}

Edit::Edit(Control& parent, Place bounds, const char* text)
    : Control(ControlKind::Edit, &parent, bounds) {
  StoreText(text);
  CreatePeer();
}

void Edit::TextChanged() {
  App().Dispatch(OnChange);
}

namespace {

// The box whose user edit's change event runs now. Kept outside the box: the
// event's boxes may see the program end and the box destroyed.
const Edit* typingEdit = nullptr;

}  // namespace

void Edit::UserEdited(const std::string& text) {
  // The window already shows the text; only the state and the event follow.
  // Our own writes come back here too, and find the text unchanged.
  if (text == Text()) return;
  StoreText(text);
  // The previous marker is saved and restored, so an edit changed inside another edit's change
  // handler hands the marker back when its own event ends.
  const Edit* outer = typingEdit;
  typingEdit = this;
  TextChanged();
  typingEdit = outer;
}

bool Edit::Typing() const {
  // This is true only during this edit's change event from a user edit, not during one caused by
  // SetText.
  return typingEdit == this;
}

Image::Image(Control& parent, Place bounds, const char* resource, Kind kind)
    : Control(ControlKind::Image, &parent, bounds), resource_(resource), kind_(kind) {
  CreatePeer();
}

// "&File" gives 'F', "A&&B" gives 0, and "Fish && &chips" gives 'C'; a trailing '&' has no
// character after it and gives 0.
char AccessKey(const std::string& caption) {
  for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') continue;
    if (caption[i + 1] != '&') {
      return static_cast<char>(std::toupper(static_cast<unsigned char>(caption[i + 1])));
    }
    ++i;  // "&&": an ampersand shown as such
  }
  return 0;
}

bool ParseSpinText(const std::string& text, long long* value) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  // The sign may come only after the leading blanks; any trailing blank makes the parse fail.
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  const std::string separator = backend::ThousandsSeparator();
  long long v = 0;
  int digits = 0;
  while (i < text.size()) {
    char c = text[i];
    if (std::isdigit(static_cast<unsigned char>(c))) {
      v = v * 10 + (c - '0');
      // Values above 2147483647 fail at once, so v cannot overflow and the result fits an int with
      // either sign.
      if (v > 0x7FFFFFFF) return false;
      ++digits;
      ++i;
    } else if (digits > 0 && !separator.empty() &&
               text.compare(i, separator.size(), separator) == 0) {
      i += separator.size();
    } else {
      return false;
    }
  }
  // Blank text, or a lone sign, fails.
  if (digits == 0) return false;
  *value = negative ? -v : v;
  return true;
}

Result<int> SpinTextToInt(const std::string& text) {
  long long value = 0;
  if (!ParseSpinText(text, &value)) return NotAnInteger(text);
  return static_cast<int>(value);
}

UpDown::UpDown(Control& parent, Place bounds, Edit& buddy, int min, int max, int position,
               int increment, bool thousands)
    : Control(ControlKind::UpDown, &parent, bounds),
      buddy_(buddy),
      min_(min),
      max_(max),
      increment_(increment),
      thousands_(thousands),
      position_(std::clamp(position, min, max)) {
  CreatePeer();
}

std::int16_t UpDown::Position() {
  long long typed = 0;
  // A number typed in the buddy wins when it parses and lies in range; otherwise the last stored
  // position stays. The result is narrowed to 16 bits.
  if (ParseSpinText(buddy_.Text(), &typed) && typed >= min_ && typed <= max_) {
    position_ = static_cast<int>(typed);
  }
  return static_cast<std::int16_t>(position_);
}

bool UpDown::CanTake(const std::string& text) const {
  long long typed = 0;
  return ParseSpinText(text, &typed) && typed >= min_ && typed <= max_;
}

void UpDown::SetPosition(int position) {
  position_ = std::clamp(position, min_, max_);
  Notify(Property::Position);
  WriteBuddy();
}

void UpDown::Step(int delta) {
  // This picks up typed text first, so the step starts from what the buddy shows.
  Position();
  // The sum is computed in 64 bits and then clamped: position 30000, delta 1, increment 5000 and
  // max 32767 give 32767.
  long long next = static_cast<long long>(position_) + static_cast<long long>(delta) * increment_;
  SetPosition(static_cast<int>(std::clamp<long long>(next, min_, max_)));
}

std::string UpDown::TextFor(int value) const {
  // The negation is done in 64 bits, so the lowest int still has a magnitude that can be
  // represented.
  std::string digits = IntToStr(value < 0 ? -static_cast<std::int64_t>(value) : value);
  if (thousands_) {
    const std::string separator = backend::ThousandsSeparator();
    // Separators go in every three digits from the right: with ",", 1234567 becomes "1234,567" and
    // then "1,234,567".
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
      digits.insert(at, separator);
  }
  return value < 0 ? "-" + digits : digits;
}

void UpDown::WriteBuddy() {
  buddy_.SetText(TextFor(position_));
}

}  // namespace plat
