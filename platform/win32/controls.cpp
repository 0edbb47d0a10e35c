// The toolkit's controls as native child windows: labels, group boxes, panels,
// bevels, push buttons, edit boxes, up-down controls and pictures.
#include <algorithm>

#include "platform/application.h"
#include "platform/peers.h"
#include "platform/win32/gdi.h"
#include "platform/win32/glyph.h"
#include "platform/win32/pixels.h"
#include "platform/win32/win32_internal.h"

// After windows.h, which the header above includes.
#include <commctrl.h>

namespace plat::win32 {

namespace {

std::string WindowText(HWND hwnd) {
  std::string text(static_cast<std::size_t>(GetWindowTextLengthA(hwnd)) + 1, '\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextA(hwnd, &text[0], static_cast<int>(text.size()))));
  return text;
}

class LabelWindow : public ControlWindow {
 public:
  explicit LabelWindow(Label& label) : ControlWindow(label), label_(label) {
    Create("STATIC", Style(), 0, label.Text());
    Subclass();
    Place();
  }

  // A static control draws no focus mark: a link that Tab has reached draws
  // the dotted frame round its box itself.
  LRESULT Subclassed(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (msg == WM_SETFOCUS || msg == WM_KILLFOCUS) InvalidateRect(hwnd(), nullptr, TRUE);
    const LRESULT result = CallOriginal(msg, wParam, lParam);
    if (msg == WM_PAINT && GetFocus() == hwnd()) {
      WindowDC dc(hwnd());
      RECT box;
      GetClientRect(hwnd(), &box);
      DrawFocusRect(dc.get(), &box);
    }
    return result;
  }

  void Changed(Property what) override {
    if (what != Property::Text) {
      ControlWindow::Changed(what);
      if (what == Property::Font) Refresh();
      return;
    }
    // The new size first: a static may paint its new text at once, and that
    // painting must not be moved about by a resize afterwards.
    Refresh();
    SetWindowTextA(hwnd(), label_.Text().c_str());
  }

  void Refresh() override {
    const DWORD style = static_cast<DWORD>(GetWindowLongA(hwnd(), GWL_STYLE));
    const DWORD wanted = (style & ~(SS_TYPEMASK | SS_NOPREFIX)) | Style();
    if (wanted != style) {
      SetWindowLongA(hwnd(), GWL_STYLE, static_cast<LONG>(wanted));
      InvalidateRect(hwnd(), nullptr, TRUE);
    }
    Place();
  }

  // Labels fit their text: a right-aligned one keeps its right edge, the
  // others their left edge; a word-wrapping label keeps its box. A link (a
  // label with the hand cursor) keeps its whole box too, growing only where
  // its text is longer: a static control with SS_NOTIFY answers clicks and
  // sets the cursor over its whole window, and the link answers over its box,
  // not only over the letters.
  void Place() override {
    const RECT box = AbsoluteRect();
    RECT at = box;
    if (!label_.WordWrap) {
      const SIZE text = TextSize();
      if (label_.Alignment() == Align::Right) {
        at.left = at.right - text.cx;
      } else {
        at.right = at.left + text.cx;
      }
      at.bottom = at.top + text.cy;
      if (label_.HandCursor) {
        at.left = std::min(at.left, box.left);
        at.right = std::max(at.right, box.right);
        at.bottom = std::max(at.bottom, box.bottom);
      }
    }
    // Nothing of the old picture is kept: right-aligned text moves within
    // the window when its left edge moves.
    SetWindowPos(hwnd(), nullptr, at.left, at.top, at.right - at.left, at.bottom - at.top,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
  }

  void Command(HWND, int code) override {
    if (code == STN_CLICKED) label_.Click();
  }

  int FontLine() const override { return LabelLine(label_, form().Dpi()); }

  HCURSOR Cursor() const override {
    if (!label_.HandCursor) return nullptr;
    // The hand is missing before Windows 98 and 2000: the arrow then.
    HCURSOR hand = LoadCursorA(nullptr, IDC_HAND);
    return hand ? hand : LoadCursorA(nullptr, IDC_ARROW);
  }

 private:
  bool UsesAccessKey() const { return label_.Text().find('&') != std::string::npos; }

  DWORD Style() const {
    DWORD style = SS_NOTIFY;  // clicks and the mouse cursor
    switch (label_.Alignment()) {
      case Align::Left:
        style |= label_.WordWrap ? SS_LEFT : SS_LEFTNOWORDWRAP;
        break;
      case Align::Centre:
        style |= SS_CENTER;
        break;
      case Align::Right:
        style |= SS_RIGHT;
        break;
    }
    if (!UsesAccessKey()) style |= SS_NOPREFIX;
    return style;
  }

  SIZE TextSize() const {
    // An empty label keeps the height of a line.
    const std::string text = label_.Text().empty() ? std::string(" ") : label_.Text();
    WindowDC dc(hwnd());
    SelectedObject font(dc.get(),
                        reinterpret_cast<HGDIOBJ>(SendMessageA(hwnd(), WM_GETFONT, 0, 0)));
    RECT box{0, 0, 0, 0};
    DrawTextA(dc.get(), text.c_str(), -1, &box,
              DT_CALCRECT | DT_EXPANDTABS | (UsesAccessKey() ? 0 : DT_NOPREFIX));
    return SIZE{box.right - box.left, box.bottom - box.top};
  }

  Label& label_;
};

// Panels and bevels: windows of the backend's own frame class.
class FrameWindow : public ControlWindow {
 public:
  explicit FrameWindow(Control& control) : ControlWindow(control) { Create(kFrameClass, 0, 0, ""); }
  bool IsContainer() const override { return true; }

  Colour Background() const {
    if (control().Kind() == ControlKind::Panel) {
      return static_cast<const Panel&>(control()).Background();
    }
    return BackgroundBehind(control());
  }

  void Paint(HDC dc) const {
    RECT box;
    GetClientRect(hwnd(), &box);
    if (control().Kind() == ControlKind::Bevel) {
      DrawEdge(dc, &box, BDR_SUNKENOUTER, BF_RECT);
      return;
    }
    // A panel: an outer lowered bevel around an inner raised one, or two
    // lowered ones.
    const bool loweredBoth =
        static_cast<const Panel&>(control()).GetBevels() == Panel::Bevels::LoweredBoth;
    DrawEdge(dc, &box, BDR_SUNKENOUTER, BF_RECT);
    InflateRect(&box, -1, -1);
    DrawEdge(dc, &box, loweredBoth ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
  }
};

class GroupBoxWindow : public ControlWindow {
 public:
  explicit GroupBoxWindow(GroupBox& box) : ControlWindow(box) {
    Create("BUTTON", BS_GROUPBOX, 0, box.Text());
    Subclass();
  }
  bool IsContainer() const override { return true; }

 protected:
  LRESULT Subclassed(UINT msg, WPARAM wParam, LPARAM lParam) override {
    // A group box leaves its inside unpainted, and the form clips its
    // children out of its own painting: fill it here.
    if (msg == WM_ERASEBKGND) {
      FillBehind(hwnd(), reinterpret_cast<HDC>(wParam), control());
      return 1;
    }
    return CallOriginal(msg, wParam, lParam);
  }
};

// A push button: the native one, or drawn here when it shows a picture.
// Either way it has the default button's frame while Enter would press it.
class ButtonWindow : public ControlWindow {
 public:
  explicit ButtonWindow(Button& button) : ControlWindow(button), button_(button) {
    // The program sets the picture and the default flag after making the
    // button: Refresh applies them before the form shows.
    Create("BUTTON", BS_PUSHBUTTON | WS_TABSTOP, 0, button.Text());
  }

  void Refresh() override {
    // The program names its pictures by constants: a new name is a new pointer.
    if (button_.Glyph != glyphName_) {
      glyphName_ = button_.Glyph;
      LoadGlyph();
    }
    Place();
  }

  void Rescale() override {
    ControlWindow::Rescale();
    LoadGlyph();
  }

  void ShowAsDefault(bool on) override {
    if (framed_ == on) return;
    framed_ = on;
    ApplyStyle();
  }

  void Changed(Property what) override {
    ControlWindow::Changed(what);
    if (glyph_.Loaded()) InvalidateRect(hwnd(), nullptr, FALSE);
  }

  void Command(HWND, int code) override {
    if (code == BN_CLICKED) button_.Click();
  }

  bool Draw(const DRAWITEMSTRUCT& item) override;

 private:
  void LoadGlyph() {
    if (!glyphName_) {
      glyph_ = Glyph();
    } else {
      // A missing picture leaves a plain button.
      glyph_.Load(glyphName_, form().Dpi(), GetSysColor(COLOR_BTNFACE));
    }
    ApplyStyle();
  }

  void ApplyStyle() {
    DWORD wanted = framed_ ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
    if (glyph_.Loaded()) wanted = BS_OWNERDRAW;
    const DWORD type = static_cast<DWORD>(GetWindowLongA(hwnd(), GWL_STYLE)) & BS_TYPEMASK;
    if (type != wanted) SendMessageA(hwnd(), BM_SETSTYLE, wanted, TRUE);
    if (glyph_.Loaded()) InvalidateRect(hwnd(), nullptr, FALSE);
  }

  Button& button_;
  const char* glyphName_ = nullptr;
  Glyph glyph_;
  bool framed_ = false;
};

bool ButtonWindow::Draw(const DRAWITEMSTRUCT& item) {
  // A push button as the system draws one, with the picture left of the
  // caption, the two centred together.
  const int spacing = Scaled(4);      // between the picture and the caption
  const int focusInset = Scaled(3);  // of the focus rectangle, inside the edges
  HDC dc = item.hDC;
  RECT box = item.rcItem;
  const bool enabled = button_.Enabled();
  const bool pressed = (item.itemState & ODS_SELECTED) != 0;
  if (framed_) {
    // The default button's frame: one dark line around it.
    FrameRect(dc, &box, GetSysColorBrush(COLOR_WINDOWFRAME));
    InflateRect(&box, -1, -1);
  }
  if (pressed && framed_) {
    // Pressed with the frame: flat, with a shadow line inside.
    FillRect(dc, &box, GetSysColorBrush(COLOR_BTNFACE));
    FrameRect(dc, &box, GetSysColorBrush(COLOR_BTNSHADOW));
  } else {
    DrawFrameControl(dc, &box, DFC_BUTTON, DFCS_BUTTONPUSH | (pressed ? DFCS_PUSHED : 0));
  }
  const int shift = pressed ? 1 : 0;

  SelectedObject font(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(hwnd(), WM_GETFONT, 0, 0)));
  const std::string& caption = button_.Text();
  const SIZE text = CaptionSize(dc, caption);
  const int width = box.right - box.left;
  const int height = box.bottom - box.top;
  const int gap = caption.empty() ? 0 : spacing;
  int left = box.left + (width - (glyph_.Size() + gap + text.cx)) / 2 + shift;
  glyph_.Draw(dc, left, box.top + (height - glyph_.Size()) / 2 + shift, enabled);
  left += glyph_.Size() + gap;
  if (!caption.empty()) {
    const int top = box.top + (height - text.cy) / 2 + shift;
    const RECT at{left, top, left + text.cx, top + text.cy};
    DrawCaption(dc, caption, at, 0, enabled, GetSysColor(COLOR_BTNTEXT));
  }
  if (item.itemState & ODS_FOCUS) {
    InflateRect(&box, -focusInset, -focusInset);
    DrawFocusRect(dc, &box);
  }
  return true;
}

class EditWindow : public ControlWindow {
 public:
  explicit EditWindow(Edit& edit) : ControlWindow(edit), edit_(edit) {
    Create("EDIT", ES_LEFT | ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE, edit.Text());
  }

  void Changed(Property what) override {
    // Setting the text it shows already would still raise a change.
    if (what == Property::Text && WindowText(hwnd()) == edit_.Text()) return;
    ControlWindow::Changed(what);
  }

  void Command(HWND, int code) override {
    if (code == EN_CHANGE) edit_.UserEdited(WindowText(hwnd()));
  }

  HBRUSH PrepareDC(UINT msg, HDC dc) override {
    if (msg != WM_CTLCOLOREDIT) return nullptr;  // disabled: the system's colours
    SetTextColor(dc, ToColorRef(edit_.GetFont().colour));
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    return GetSysColorBrush(COLOR_WINDOW);
  }

 private:
  Edit& edit_;
};

class UpDownWindow : public ControlWindow {
 public:
  explicit UpDownWindow(UpDown& upDown) : ControlWindow(upDown), upDown_(upDown) {
    // No UDS_SETBUDDYINT: the toolkit writes the buddy's text itself, with
    // or without thousands separators as the native one would.
    Create(UPDOWN_CLASSA, UDS_ARROWKEYS | (upDown.Thousands() ? 0 : UDS_NOTHOUSANDS), 0, "");
    if (auto* buddy = static_cast<ControlWindow*>(upDown.Buddy().Peer())) {
      SendMessageA(hwnd(), UDM_SETBUDDY, reinterpret_cast<WPARAM>(buddy->hwnd()), 0);
    }
    // 16-bit messages: the 32-bit ones are missing on Windows 95. Range first.
    SendMessageA(hwnd(), UDM_SETRANGE, 0,
                 MAKELPARAM(static_cast<WORD>(upDown.Max()), static_cast<WORD>(upDown.Min())));
    // One step, however long an arrow is held, as the toolkit steps.
    UDACCEL step{0, static_cast<UINT>(upDown.Increment())};
    SendMessageA(hwnd(), UDM_SETACCEL, 1, reinterpret_cast<LPARAM>(&step));
    MirrorPosition();
  }

  void Changed(Property what) override {
    if (what == Property::Position) {
      MirrorPosition();
    } else {
      ControlWindow::Changed(what);
    }
  }

  LRESULT Notify(const NMHDR& header) override {
    if (header.code != static_cast<UINT>(UDN_DELTAPOS)) return 0;
    // The native delta is the increment, up or down.
    upDown_.Step(reinterpret_cast<const NMUPDOWN&>(header).iDelta > 0 ? 1 : -1);
    return TRUE;  // the native control changes nothing itself
  }

 private:
  void MirrorPosition() {
    SendMessageA(hwnd(), UDM_SETPOS, 0, MAKELPARAM(static_cast<WORD>(upDown_.StoredPosition()), 0));
  }
  UpDown& upDown_;
};

// A picture at the size of its box on the screen: a bitmap resampled to the
// scaled box, an icon in the size the scaled box asks for (the nearest that
// the icon group holds, which Windows fits to it).
class ImageWindow : public ControlWindow {
 public:
  explicit ImageWindow(Image& image) : ControlWindow(image), image_(image) {
    Create("STATIC", image.GetKind() == Image::Kind::Icon ? SS_ICON : SS_BITMAP, 0, "");
    LoadPicture();
  }
  ~ImageWindow() override { Release(); }

  void Rescale() override { LoadPicture(); }

 private:
  void LoadPicture() {
    const RECT box = AbsoluteRect();
    if (image_.GetKind() == Image::Kind::Icon) {
      HICON icon = static_cast<HICON>(LoadImageA(Instance(), image_.Resource(), IMAGE_ICON,
                                                 box.right - box.left, box.bottom - box.top, 0));
      if (!icon) return;
      Release();
      icon_ = icon;
      SendMessageA(hwnd(), STM_SETICON, reinterpret_cast<WPARAM>(icon_), 0);
      return;
    }
    HBITMAP bitmap = LoadBitmapSized(image_.Resource(), box.right - box.left, box.bottom - box.top);
    if (!bitmap) return;
    Release();
    bitmap_.reset(bitmap);
    SendMessageA(hwnd(), STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap_.get()));
  }

  // The static lets go of the picture before it is deleted.
  void Release() {
    if (bitmap_) {
      SendMessageA(hwnd(), STM_SETIMAGE, IMAGE_BITMAP, 0);
      bitmap_.reset();
    }
    if (icon_) {
      SendMessageA(hwnd(), STM_SETICON, 0, 0);
      DestroyIcon(icon_);
      icon_ = nullptr;
    }
  }

  Image& image_;
  GdiObject<HBITMAP> bitmap_;
  HICON icon_ = nullptr;
};

}  // namespace

int LabelLine(const Label& label, int dpi) {
  return label.WordWrap ? 0 : ScaleToDpi(label.GetBounds().height, dpi);
}

LRESULT CALLBACK FrameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* frame = static_cast<FrameWindow*>(ControlWindow::From(hwnd));
  if (frame && msg == WM_ERASEBKGND) {
    // A panel has a colour of its own; a bevel shows what lies behind it.
    RECT box;
    GetClientRect(hwnd, &box);
    FillRect(reinterpret_cast<HDC>(wParam), &box, BrushFor(frame->Background()));
    return 1;
  }
  if (frame && msg == WM_PAINT) {
    PaintDC dc(hwnd);
    frame->Paint(dc.get());
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace plat::win32

namespace plat {

std::unique_ptr<ControlPeer> NewControlPeer(Control& control) {
  using namespace win32;
  switch (control.Kind()) {
    case ControlKind::Label:
      return std::make_unique<LabelWindow>(static_cast<Label&>(control));
    case ControlKind::Panel:
    case ControlKind::Bevel:
      return std::make_unique<FrameWindow>(control);
    case ControlKind::GroupBox:
      return std::make_unique<GroupBoxWindow>(static_cast<GroupBox&>(control));
    case ControlKind::Button:
      return std::make_unique<ButtonWindow>(static_cast<Button&>(control));
    case ControlKind::SpeedButton:
      return NewSpeedButtonWindow(static_cast<SpeedButton&>(control));
    case ControlKind::Edit:
      return std::make_unique<EditWindow>(static_cast<Edit&>(control));
    case ControlKind::UpDown:
      return std::make_unique<UpDownWindow>(static_cast<UpDown&>(control));
    case ControlKind::Image:
      return std::make_unique<ImageWindow>(static_cast<Image&>(control));
    case ControlKind::CheckBox:
      return NewCheckBoxWindow(static_cast<CheckBox&>(control));
    case ControlKind::RadioGroup:
      return NewRadioGroupWindow(static_cast<RadioGroup&>(control));
    case ControlKind::PageControl:
      return NewPageControlWindow(static_cast<PageControl&>(control));
    case ControlKind::TabSheet:
      return NewTabSheetWindow(static_cast<TabSheet&>(control));
    case ControlKind::Form:
      break;
  }
  return nullptr;
}

}  // namespace plat
