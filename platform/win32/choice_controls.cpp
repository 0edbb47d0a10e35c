// Check boxes and radio groups as native buttons. The toolkit's state is the
// one that counts: the native check marks follow it, and a click reaches it
// as a click of the control.
#include <algorithm>

#include "platform/win32/gdi.h"
#include "platform/win32/win32_internal.h"

namespace plat::win32 {

namespace {

WPARAM CheckState(bool checked) {
  return checked ? BST_CHECKED : BST_UNCHECKED;
}

class CheckBoxWindow : public ControlWindow {
 public:
  explicit CheckBoxWindow(CheckBox& box) : ControlWindow(box), box_(box) {
    Create("BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP, 0, box.Text());
    MirrorCheck();
  }

  void Changed(Property what) override {
    if (what == Property::Checked) {
      MirrorCheck();
    } else {
      ControlWindow::Changed(what);
    }
  }

  void Command(HWND, int code) override {
    if (code != BN_CLICKED) return;
    // The native box has turned over already; the toolkit's state turns with
    // it and the click handler runs.
    box_.Click();
    MirrorCheck();
  }

 private:
  void MirrorCheck() { SendMessageA(hwnd(), BM_SETCHECK, CheckState(box_.Checked()), 0); }
  CheckBox& box_;
};

// A group box with a radio button per item in one column, placed as the
// toolkit it stands in for places them: below the caption, each an equal
// share of the height.
class RadioGroupWindow : public ControlWindow {
 public:
  explicit RadioGroupWindow(RadioGroup& group) : ControlWindow(group), group_(group) {
    Create("BUTTON", BS_GROUPBOX, 0, group.Text());
    Subclass();
    const auto& items = group.Items();
    for (std::size_t i = 0; i < items.size(); ++i) {
      // The first item starts the group that the auto radio buttons keep to
      // one check mark.
      const DWORD style = BS_AUTORADIOBUTTON | WS_TABSTOP | (i == 0 ? WS_GROUP : 0);
      CreatePart("BUTTON", style, items[i], RECT{});
    }
    Place();
    MirrorChoice();
  }

  bool IsContainer() const override { return true; }

  HWND FocusWindow() const override {
    if (parts().empty()) return hwnd();
    const int index = std::max(0, group_.ItemIndex());
    return parts()[static_cast<std::size_t>(index)];
  }

  HWND ItemWindow(int item) const override {
    if (item < 0 || item >= static_cast<int>(parts().size())) return nullptr;
    return parts()[static_cast<std::size_t>(item)];
  }

  void StackWindows(std::vector<HWND>& content, std::vector<HWND>& frames) const override {
    content.insert(content.end(), parts().begin(), parts().end());
    frames.push_back(hwnd());
  }

  void Place() override {
    ControlWindow::Place();
    const RECT box = AbsoluteRect();
    const int count = static_cast<int>(parts().size());
    if (count == 0) return;
    // As the toolkit it stands in for: 8 pixels in from the left, the whole
    // width but 10, the height under the caption line shared out.
    // (In the design's pixels, scaled like the rest.)
    const int left = Scaled(8);
    const int widthLess = Scaled(10);
    const int belowCaption = Scaled(5);
    const int line = CaptionLineHeight();
    const int room = (box.bottom - box.top) - line - belowCaption;
    const int height = room / count;
    const int top = box.top + line + 1 + (room % count) / 2;
    for (int i = 0; i < count; ++i) {
      SetWindowPos(parts()[static_cast<std::size_t>(i)], nullptr, box.left + left,
                   top + i * height, (box.right - box.left) - widthLess, height,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }

  void Changed(Property what) override {
    if (what == Property::Selection) {
      MirrorChoice();
      return;
    }
    ControlWindow::Changed(what);
    if (what == Property::Font) Place();
  }

  void Command(HWND from, int code) override {
    if (code != BN_CLICKED) return;
    const auto at = std::find(parts().begin(), parts().end(), from);
    if (at == parts().end()) return;
    if (MovingFocus()) {
      MirrorChoice();  // the focus alone chooses nothing
      return;
    }
    group_.ClickItem(static_cast<int>(at - parts().begin()));
    MirrorChoice();
  }

 protected:
  LRESULT Subclassed(UINT msg, WPARAM wParam, LPARAM lParam) override {
    // A group box leaves its inside unpainted: fill it (see GroupBoxWindow).
    if (msg == WM_ERASEBKGND) {
      FillBehind(hwnd(), reinterpret_cast<HDC>(wParam), control());
      return 1;
    }
    return CallOriginal(msg, wParam, lParam);
  }

 private:
  void MirrorChoice() {
    for (std::size_t i = 0; i < parts().size(); ++i) {
      SendMessageA(parts()[i], BM_SETCHECK, CheckState(static_cast<int>(i) == group_.ItemIndex()),
                   0);
    }
  }

  int CaptionLineHeight() const {
    WindowDC dc(hwnd());
    SelectedObject font(dc.get(),
                        reinterpret_cast<HGDIOBJ>(SendMessageA(hwnd(), WM_GETFONT, 0, 0)));
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc.get(), &metrics);
    return metrics.tmHeight;
  }

  RadioGroup& group_;
};

}  // namespace

std::unique_ptr<ControlPeer> NewCheckBoxWindow(CheckBox& box) {
  return std::make_unique<CheckBoxWindow>(box);
}

std::unique_ptr<ControlPeer> NewRadioGroupWindow(RadioGroup& group) {
  return std::make_unique<RadioGroupWindow>(group);
}

}  // namespace plat::win32
