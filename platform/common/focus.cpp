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

TabSheet* PageForAccessKey(Form& form, char letter) {
  const char wanted = AccessKey(std::string("&") + letter);
  if (!wanted) return nullptr;
  for (Control* c : ControlsInTabOrder(form)) {
    if (c->Kind() != ControlKind::PageControl || !c->CanFocus()) continue;
    auto* pages = static_cast<PageControl*>(c);
    for (TabSheet* page : pages->Pages()) {
      if (page != pages->ActivePage() && AccessKey(page->Text()) == wanted) return page;
    }
  }
  return nullptr;
}

}  // namespace plat
