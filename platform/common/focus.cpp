// Where the keyboard focus goes: Tab order, the focus after a control is
// hidden, and the keys that turn pages.
#include <algorithm>

#include "platform/controls.h"
#include "platform/form.h"

namespace plat {

namespace {

void Flatten(const Control& parent, std::vector<Control*>& out) {
  for (Control* child : parent.TabOrder()) {
    out.push_back(child);
    Flatten(*child, out);
  }
}

}  // namespace

std::vector<Control*> ControlsInTabOrder(const Control& root) {
  std::vector<Control*> order;
  Flatten(root, order);
  return order;
}

Control* NextTabStop(Form& form, Control* from, bool forward) {
  const std::vector<Control*> order = ControlsInTabOrder(form);
  const int count = static_cast<int>(order.size());
  if (count == 0) return nullptr;
  const int at = static_cast<int>(std::find(order.begin(), order.end(), from) - order.begin());
  // From outside any control: as if from just before the first or just after
  // the last. Every other control is looked at once, `from` itself last.
  int index = at < count ? at : (forward ? -1 : count);
  for (int step = 0; step < count; ++step) {
    index = (index + (forward ? 1 : -1) + count) % count;
    if (order[static_cast<std::size_t>(index)]->CanFocus()) {
      return order[static_cast<std::size_t>(index)];
    }
  }
  return nullptr;
}

Control* FocusAfterLoss(Form& form, Control& lost) {
  for (Control* c = lost.Parent(); c; c = c->Parent()) {
    if (c->Kind() != ControlKind::TabSheet || c->Visible()) continue;
    PageControl& pages = static_cast<TabSheet*>(c)->GetPageControl();
    if (pages.CanFocus()) return &pages;
  }
  return NextTabStop(form, &lost, true);
}

PageControl* PagesForCtrlTab(Form& form, Control* focused) {
  for (Control* c = focused; c; c = c->Parent()) {
    if (c->Kind() == ControlKind::PageControl && c->CanFocus()) return static_cast<PageControl*>(c);
  }
  for (Control* c : ControlsInTabOrder(form)) {
    if (c->Kind() == ControlKind::PageControl && c->CanFocus()) return static_cast<PageControl*>(c);
  }
  return nullptr;
}

namespace {

// Kinds whose caption carries an access key; an edit box's text is its
// contents, and pages are reached by their tabs.
bool HasCaptionKey(const Control& c) {
  switch (c.Kind()) {
    case ControlKind::Label:
    case ControlKind::GroupBox:
    case ControlKind::Button:
    case ControlKind::SpeedButton:
    case ControlKind::CheckBox:
    case ControlKind::RadioGroup:
      return true;
    default:
      return false;
  }
}

// A label's or group box's key, or a radio group's caption, only leads the
// focus on: nothing is pressed there.
bool OnlyLeadsOn(const AccessKeyStop& stop) {
  const ControlKind kind = stop.control->Kind();
  return stop.item < 0 && (kind == ControlKind::Label || kind == ControlKind::GroupBox ||
                           kind == ControlKind::RadioGroup);
}

}  // namespace

Control* AccessKeyLanding(Form& form, const AccessKeyStop& stop) {
  Control& c = *stop.control;
  switch (c.Kind()) {
    case ControlKind::SpeedButton:
      return nullptr;
    case ControlKind::Label:
    case ControlKind::GroupBox:
      return NextTabStop(form, &c, true);
    default:
      return c.CanFocus() ? &c : nullptr;
  }
}

std::vector<AccessKeyStop> AccessKeyStops(Form& form, char letter) {
  std::vector<AccessKeyStop> stops;
  const char wanted = AccessKey(std::string("&") + letter);
  if (!wanted) return stops;
  const std::vector<Control*> order = ControlsInTabOrder(form);
  for (Control* c : order) {
    if (!HasCaptionKey(*c) || !c->Showing() || !c->Enabled()) continue;
    if (AccessKey(c->Text()) == wanted) stops.push_back({c, -1});
    if (c->Kind() != ControlKind::RadioGroup) continue;
    const std::vector<std::string>& items = static_cast<RadioGroup*>(c)->Items();
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (AccessKey(items[i]) == wanted) stops.push_back({c, static_cast<int>(i)});
    }
  }
  for (Control* c : order) {
    if (c->Kind() != ControlKind::PageControl || !c->CanFocus()) continue;
    auto* pages = static_cast<PageControl*>(c);
    for (TabSheet* page : pages->Pages()) {
      if (page != pages->ActivePage() && AccessKey(page->Text()) == wanted) {
        stops.push_back({pages, page->PageIndex()});
      }
    }
  }
  // A caption that leads where another place of the key leads too adds
  // nothing but a press that seems lost.
  std::vector<AccessKeyStop> kept;
  for (const AccessKeyStop& stop : stops) {
    Control* const landing = OnlyLeadsOn(stop) ? AccessKeyLanding(form, stop) : nullptr;
    bool doubled = false;
    for (const AccessKeyStop& other : stops) {
      if (landing && !OnlyLeadsOn(other) && AccessKeyLanding(form, other) == landing) {
        doubled = true;
      }
    }
    if (!doubled) kept.push_back(stop);
  }
  return kept;
}

}  // namespace plat
