// The flat picture button: an owner-drawn BUTTON that shows a 16x16 picture
// left of its caption, raised while the mouse is over it, sunken while pressed.
#include <algorithm>

#include "platform/win32/gdi.h"
#include "platform/win32/win32_internal.h"

namespace plat::win32 {

namespace {

// Windows 95 has no TrackMouseEvent: while the mouse is over the button a
// short timer watches for it to leave.
constexpr UINT_PTR kHoverTimer = 0x5142;
constexpr UINT kHoverCheckMs = 50;
constexpr int kSpacing = 4;  // between the picture and the caption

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

  void Command(int code) override {
    if (code == BN_CLICKED) button_.Click();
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

  // The picture holds its states side by side, normal first, then disabled.
  // Its bottom-left pixel has the colour that is transparent.
  void LoadGlyph() {
    if (button_.Glyph().empty()) return;
    glyph_.reset(LoadBitmapA(Instance(), button_.Glyph().c_str()));
    if (!glyph_) return;
    BITMAP info{};
    GetObjectA(glyph_.get(), sizeof info, &info);
    glyphSize_ = info.bmHeight;
    glyphCount_ = std::max(1, static_cast<int>(info.bmWidth / std::max(1L, info.bmHeight)));

    // The mask has 1 where the picture shows the transparent colour.
    mask_.reset(CreateBitmap(info.bmWidth, info.bmHeight, 1, 1, nullptr));
    WindowDC screen(nullptr);
    MemoryDC picture(screen.get());
    MemoryDC mask(screen.get());
    SelectedObject pictureIn(picture.get(), glyph_.get());
    SelectedObject maskIn(mask.get(), mask_.get());
    SetBkColor(picture.get(), GetPixel(picture.get(), 0, info.bmHeight - 1));
    BitBlt(mask.get(), 0, 0, info.bmWidth, info.bmHeight, picture.get(), 0, 0, SRCCOPY);
  }

  void DrawGlyph(HDC dc, int x, int y, bool enabled) const {
    const int source = (!enabled && glyphCount_ > 1 ? 1 : 0) * glyphSize_;
    MemoryDC picture(dc);
    MemoryDC mask(dc);
    SelectedObject pictureIn(picture.get(), glyph_.get());
    SelectedObject maskIn(mask.get(), mask_.get());
    // dest = ((dest ^ picture) & mask) ^ picture: the picture where the mask
    // is 0, the background where it is 1. Mask bits become the DC's colours.
    const COLORREF oldBack = SetBkColor(dc, RGB(255, 255, 255));
    const COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0));
    BitBlt(dc, x, y, glyphSize_, glyphSize_, picture.get(), source, 0, SRCINVERT);
    BitBlt(dc, x, y, glyphSize_, glyphSize_, mask.get(), source, 0, SRCAND);
    BitBlt(dc, x, y, glyphSize_, glyphSize_, picture.get(), source, 0, SRCINVERT);
    SetTextColor(dc, oldText);
    SetBkColor(dc, oldBack);
  }

  SpeedButton& button_;
  GdiObject<HBITMAP> glyph_;
  GdiObject<HBITMAP> mask_;
  int glyphSize_ = 0;
  int glyphCount_ = 0;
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
  RECT text{0, 0, 0, 0};
  if (!caption.empty()) DrawTextA(dc, caption.c_str(), -1, &text, DT_CALCRECT | DT_SINGLELINE);
  const int picture = glyph_ ? glyphSize_ : 0;
  const int spacing = glyph_ && !caption.empty() ? kSpacing : 0;
  int left = (width - (picture + spacing + text.right)) / 2 + shift;
  if (glyph_) {
    DrawGlyph(dc, left, (height - glyphSize_) / 2 + shift, enabled);
    left += picture + spacing;
  }
  if (!caption.empty()) {
    const int top = (height - text.bottom) / 2 + shift;
    RECT at{left, top, left + text.right, top + text.bottom};
    SetBkMode(dc, TRANSPARENT);
    if (enabled) {
      SetTextColor(dc, ToColorRef(button_.GetFont().colour));
      DrawTextA(dc, caption.c_str(), -1, &at, DT_SINGLELINE);
    } else {
      // Engraved: a highlight one pixel down and right under the shadow.
      OffsetRect(&at, 1, 1);
      SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
      DrawTextA(dc, caption.c_str(), -1, &at, DT_SINGLELINE);
      OffsetRect(&at, -1, -1);
      SetTextColor(dc, GetSysColor(COLOR_BTNSHADOW));
      DrawTextA(dc, caption.c_str(), -1, &at, DT_SINGLELINE);
    }
  }

  BitBlt(item.hDC, item.rcItem.left, item.rcItem.top, width, height, dc, 0, 0, SRCCOPY);
  return true;
}

}  // namespace

std::unique_ptr<ControlPeer> NewSpeedButtonWindow(SpeedButton& button) {
  return std::make_unique<SpeedButtonWindow>(button);
}

}  // namespace plat::win32
