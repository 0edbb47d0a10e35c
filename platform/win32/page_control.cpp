// The page control as a native tab control (comctl32, as on Windows 95). Its
// pages have no window of their own: their controls are windows of the form
// placed in the tab control's page area, shown while their page is active.
#include "platform/win32/win32_internal.h"

// After windows.h, which the header above includes.
#include <commctrl.h>

namespace plat::win32 {

namespace {

class PageControlWindow : public ControlWindow {
 public:
  explicit PageControlWindow(PageControl& pages) : ControlWindow(pages), pages_(pages) {
    Create(WC_TABCONTROLA, WS_TABSTOP, 0, "");
  }

  bool IsContainer() const override { return true; }

  void Changed(Property what) override {
    if (what == Property::Selection) {
      MirrorSelection();
    } else {
      ControlWindow::Changed(what);
    }
  }

  LRESULT Notify(const NMHDR& header) override {
    if (header.code == static_cast<UINT>(TCN_SELCHANGE)) {
      // The user clicked a tab or moved along them with the arrow keys.
      pages_.ClickTab(static_cast<int>(SendMessageA(hwnd(), TCM_GETCURSEL, 0, 0)));
      MirrorSelection();
    }
    return FALSE;  // TCN_SELCHANGING: the page may change
  }

  void InsertTab(int index, const std::string& caption) {
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<char*>(caption.c_str());
    SendMessageA(hwnd(), TCM_INSERTITEMA, static_cast<WPARAM>(index),
                 reinterpret_cast<LPARAM>(&item));
  }

  void SetTabText(int index, const std::string& caption) {
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<char*>(caption.c_str());
    SendMessageA(hwnd(), TCM_SETITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
  }

  void RemoveTab(int index) { SendMessageA(hwnd(), TCM_DELETEITEM, static_cast<WPARAM>(index), 0); }

  RECT Area() const {
    RECT area;
    GetClientRect(hwnd(), &area);
    SendMessageA(hwnd(), TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
    return area;
  }

 private:
  void MirrorSelection() {
    SendMessageA(hwnd(), TCM_SETCURSEL, static_cast<WPARAM>(pages_.ActivePageIndex()), 0);
  }

  PageControl& pages_;
};

PageControlWindow* WindowOf(const PageControl& pages) {
  return static_cast<PageControlWindow*>(pages.Peer());
}

// A page: its tab of the tab control.
class TabSheetWindow : public ControlWindow {
 public:
  explicit TabSheetWindow(TabSheet& page) : ControlWindow(page), page_(page) {
    if (auto* pages = WindowOf(page.GetPageControl()))
      pages->InsertTab(page.PageIndex(), page.Text());
  }
  ~TabSheetWindow() override {
    if (auto* pages = WindowOf(page_.GetPageControl())) pages->RemoveTab(page_.PageIndex());
  }

  void Changed(Property what) override {
    if (what != Property::Text) {
      ControlWindow::Changed(what);
      return;
    }
    if (auto* pages = WindowOf(page_.GetPageControl())) {
      pages->SetTabText(page_.PageIndex(), page_.Text());
    }
  }

 private:
  TabSheet& page_;
};

}  // namespace

RECT PageArea(const PageControl& pages) {
  if (auto* window = WindowOf(pages); window && window->hwnd()) return window->Area();
  const Bounds& outer = pages.GetBounds();
  return RECT{0, 0, outer.width, outer.height};
}

std::unique_ptr<ControlPeer> NewPageControlWindow(PageControl& pages) {
  return std::make_unique<PageControlWindow>(pages);
}

std::unique_ptr<ControlPeer> NewTabSheetWindow(TabSheet& page) {
  return std::make_unique<TabSheetWindow>(page);
}

}  // namespace plat::win32
