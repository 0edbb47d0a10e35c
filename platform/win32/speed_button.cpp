// The flat picture button: an owner-drawn BUTTON that shows a 16x16 picture
// left of its caption, raised while the mouse is over it, sunken while pressed.
#include "platform/win32/gdi.h"
#include "platform/win32/glyph.h"
#include "platform/win32/win32_internal.h"

namespace plat::win32 {

namespace {

// Windows 95 has no TrackMouseEvent: while the mouse is over the button a
// short timer watches for it to leave.
constexpr UINT_PTR kHoverTimer = 0x5142;
constexpr UINT kHoverCheckMs = 50;
constexpr int kSpacing = 4;  // between the picture and the caption, in the design

class SpeedButtonWindow : public ControlWindow {
 public:
  explicit SpeedButtonWindow(SpeedButton& button) : ControlWindow(button), button_(button) {
    LoadGlyph();
    Create("BUTTON", BS_OWNERDRAW, 0, button.Text());
    Subclass();
  }
  ~SpeedButtonWindow() override {
    if (hovering_) KillTimer(hwnd(), kHoverTimer);
  }

  void Changed(Property what) override {
    ControlWindow::Changed(what);
    InvalidateRect(hwnd(), nullptr, FALSE);
  }

  void Command(HWND, int code) override {
    if (code == BN_CLICKED) button_.Click();
  }

  void Rescale() override {
    ControlWindow::Rescale();
    LoadGlyph();
  }

  bool Draw(const DRAWITEMSTRUCT& item) override;

 protected:
  LRESULT Subclassed(UINT msg, WPARAM wParam, LPARAM lParam) override {
    switch (msg) {
      case WM_MOUSEMOVE:
        if (!hovering_) SetHover(true);
        break;
      case WM_TIMER:
        if (wParam != kHoverTimer) break;
        if (!MouseInside()) SetHover(false);
        return 0;
      case WM_LBUTTONDOWN:
      case WM_LBUTTONDBLCLK: {
        // A speed button never keeps the keyboard focus: the button control
        // takes it on the press, and it goes back when the click is over.
        HWND focus = GetFocus();
        if (focus != hwnd()) focusBefore_ = focus;
        // A quick second click is a click, not a double click.
        return CallOriginal(WM_LBUTTONDOWN, wParam, lParam);
      }
      case WM_LBUTTONUP: {
        const LRESULT result = CallOriginal(msg, wParam, lParam);
        if (GetFocus() == hwnd()) {
          HWND back = focusBefore_ && IsWindow(focusBefore_) ? focusBefore_ : GetParent(hwnd());
          SetFocus(back);
        }
        focusBefore_ = nullptr;
        return result;
      }
      default:
        break;
    }
    return CallOriginal(msg, wParam, lParam);
  }

 private:
  HWND focusBefore_ = nullptr;

  void LoadGlyph() {
    if (button_.Glyph()) {
      glyph_.Load(button_.Glyph(), form().Dpi(), ToColorRef(BackgroundBehind(control())));
    }
  }

  bool MouseInside() const {
    POINT at;
    GetCursorPos(&at);
    return WindowFromPoint(at) == hwnd();
  }

  void SetHover(bool on) {
    hovering_ = on;
    if (on) {
      SetTimer(hwnd(), kHoverTimer, kHoverCheckMs, nullptr);
    } else {
      KillTimer(hwnd(), kHoverTimer);
    }
    InvalidateRect(hwnd(), nullptr, FALSE);
  }

  SpeedButton& button_;
  Glyph glyph_;
  bool hovering_ = false;
};

bool SpeedButtonWindow::Draw(const DRAWITEMSTRUCT& item) {
  const int width = item.rcItem.right - item.rcItem.left;
  const int height = item.rcItem.bottom - item.rcItem.top;
  // Drawn off screen first, so that hovering does not flicker.
  GdiObject<HBITMAP> canvas(CreateCompatibleBitmap(item.hDC, width, height));
  MemoryDC offScreen(item.hDC);
  HDC dc = offScreen.get();
  SelectedObject canvasIn(dc, canvas.get());

  RECT box{0, 0, width, height};
  FillRect(dc, &box, BrushFor(BackgroundBehind(control())));
  const bool enabled = button_.Enabled();
  const bool pressed = enabled && (item.itemState & ODS_SELECTED);
  if (pressed) {
    DrawEdge(dc, &box, BDR_SUNKENOUTER, BF_RECT);
  } else if (enabled && hovering_) {
    DrawEdge(dc, &box, BDR_RAISEDINNER, BF_RECT);
  }
  const int shift = pressed ? 1 : 0;

  SelectedObject font(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(hwnd(), WM_GETFONT, 0, 0)));
  const std::string& caption = button_.Text();
  const SIZE text = CaptionSize(dc, caption);
  const int picture = glyph_.Loaded() ? glyph_.Size() : 0;
  const int spacing = glyph_.Loaded() && !caption.empty() ? Scaled(kSpacing) : 0;
  int left = (width - (picture + spacing + text.cx)) / 2 + shift;
  if (glyph_.Loaded()) {
    glyph_.Draw(dc, left, (height - picture) / 2 + shift, enabled);
    left += picture + spacing;
  }
  if (!caption.empty()) {
    const int top = (height - text.cy) / 2 + shift;
    const RECT at{left, top, left + text.cx, top + text.cy};
    DrawCaption(dc, caption, at, 0, enabled, ToColorRef(button_.GetFont().colour));
  }

  BitBlt(item.hDC, item.rcItem.left, item.rcItem.top, width, height, dc, 0, 0, SRCCOPY);
  return true;
}

}  // namespace

std::unique_ptr<ControlPeer> NewSpeedButtonWindow(SpeedButton& button) {
  return std::make_unique<SpeedButtonWindow>(button);
}

}  // namespace plat::win32
