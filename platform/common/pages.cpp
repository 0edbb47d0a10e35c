// Page controls and their tab sheets.
#include <algorithm>

#include "platform/application.h"
#include "platform/controls.h"
#include "platform/peers.h"

namespace plat {

namespace {

// The page area within a page control, below the row of tabs.
constexpr int kPageInset = 4;
constexpr int kTabRowHeight = 24;

Bounds PageArea(const PageControl& pages) {
  const Bounds& outer = pages.GetBounds();
  return Bounds{kPageInset, kTabRowHeight, outer.width - 2 * kPageInset,
                outer.height - kTabRowHeight - kPageInset};
}

}  // namespace

PageControl::PageControl(Control& parent, Place bounds)
    : Control(ControlKind::PageControl, &parent, bounds) {
  CreatePeer();
}

int PageControl::ActivePageIndex() const {
  auto at = std::find(pages_.begin(), pages_.end(), active_);
  return at == pages_.end() ? -1 : static_cast<int>(at - pages_.begin());
}

void PageControl::SetActivePage(TabSheet& page) {
  if (&page.GetPageControl() == this) Activate(&page);
}

void PageControl::SetActivePageIndex(int index) {
  const bool inside = index >= 0 && index < static_cast<int>(pages_.size());
  Activate(inside ? pages_[static_cast<std::size_t>(index)] : nullptr);
}

void PageControl::Activate(TabSheet* page) {
  if (page == active_) return;
  TabSheet* previous = active_;
  active_ = page;
  // Both pages change before anyone hears of it, so that no one sees two
  // pages at once, or the focus moved onto a page that is going.
  if (previous) previous->StoreVisible(false);
  if (page) page->StoreVisible(true);
  Notify(Property::Selection);
  if (previous) previous->NotifyVisibility();
  if (page) page->NotifyVisibility();
}

void PageControl::UserActivate(TabSheet* page) {
  if (!Enabled() || !page || page == active_) return;
  Activate(page);
  App().Dispatch(OnChange);
}

void PageControl::ClickTab(int index) {
  if (index < 0 || index >= static_cast<int>(pages_.size())) return;
  UserActivate(pages_[static_cast<std::size_t>(index)]);
}

void PageControl::SelectNextPage(bool forward) {
  const int count = static_cast<int>(pages_.size());
  if (count == 0) return;
  const int current = ActivePageIndex();
  int next;
  if (current < 0) {
    next = forward ? 0 : count - 1;
  } else {
    next = (current + (forward ? 1 : count - 1)) % count;
  }
  ClickTab(next);
}

TabSheet::TabSheet(PageControl& pages, const char* caption)
    : Control(ControlKind::TabSheet, &pages, PageArea(pages)), pages_(pages) {
  StoreText(caption);
  pages_.pages_.push_back(this);
  const bool first = pages_.active_ == nullptr;
  StoreVisible(first);
  if (first) pages_.active_ = this;
  CreatePeer();
  if (first) pages_.Notify(Property::Selection);
}

TabSheet::~TabSheet() {
  // The backend takes the tab away while it can still find it.
  DestroyPeer();
  const bool wasActive = pages_.active_ == this;
  if (wasActive) pages_.active_ = nullptr;
  auto& pages = pages_.pages_;
  pages.erase(std::remove(pages.begin(), pages.end(), this), pages.end());
  if (wasActive) pages_.Notify(Property::Selection);
}

int TabSheet::PageIndex() const {
  const auto& pages = pages_.Pages();
  return static_cast<int>(std::find(pages.begin(), pages.end(), this) - pages.begin());
}

}  // namespace plat
