// Check boxes and radio groups.
#include <algorithm>

#include "platform/application.h"
#include "platform/controls.h"
#include "platform/peers.h"

namespace plat {

CheckBox::CheckBox(Control& parent, Place bounds, const char* caption)
    : Control(ControlKind::CheckBox, &parent, bounds) {
  StoreText(caption);
  CreatePeer();
}

void CheckBox::SetChecked(bool checked) {
  if (checked_ == checked) return;
  checked_ = checked;
  Notify(Property::Checked);
}

void CheckBox::Click() {
  if (!Enabled()) return;
  // The box toggles before OnClick is dispatched, so the handler sees the new state.
  SetChecked(!checked_);
  App().Dispatch(OnClick);
}

RadioGroup::RadioGroup(Control& parent, Place bounds, const char* caption,
                       std::initializer_list<const char*> items)
    : Control(ControlKind::RadioGroup, &parent, bounds), items_(items.begin(), items.end()) {
  StoreText(caption);
  CreatePeer();
}

void RadioGroup::SetItemIndex(int index) {
  const int last = static_cast<int>(items_.size()) - 1;
  // The index is clamped into -1..last, where -1 means nothing is chosen. With three items, 7
  // becomes 2 and -5 becomes -1; with no items every index becomes -1.
  index = index < -1 ? -1 : std::min(index, last);
  if (index_ == index) return;
  index_ = index;
  Notify(Property::Selection);
}

void RadioGroup::ClickItem(int index) {
  if (!Enabled() || index < 0 || index >= static_cast<int>(items_.size())) return;
  if (index == index_) return;  // a chosen radio button stays chosen: no change
  SetItemIndex(index);
  App().Dispatch(OnClick);
}

void RadioGroup::MoveSelection(bool forward) {
  const int count = static_cast<int>(items_.size());
  if (count == 0) return;
  int next;
  if (index_ < 0) {
    // With nothing chosen, forward starts at the first item and backward at the last.
    next = forward ? 0 : count - 1;
  } else {
    // Adding count-1 modulo count steps back without going negative: with 4 items, backward from 0
    // gives 3, and forward from 3 gives 0.
    next = (index_ + (forward ? 1 : count - 1)) % count;
  }
  ClickItem(next);
}

}  // namespace plat
