// The component toolkit's controls. Each control keeps its state here, in
// memory, and the toolkit rules that the program relies on live in
// platform/common: a backend only mirrors the state onto real windows (the
// win32 backend) or keeps nothing more (the headless one).
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/types.h"

namespace plat {

class Form;
class PopupMenu;
class PageControl;
struct ControlPeer;

enum class ControlKind : std::uint8_t {
  Form,
  Label,
  Panel,
  GroupBox,
  Bevel,
  Button,
  SpeedButton,
  Edit,
  UpDown,
  Image,
  CheckBox,
  RadioGroup,
  PageControl,
  TabSheet,
};

// What a backend is told to mirror after the state changed. Visible reaches
// every control inside the one whose visibility changed; TabOrder reaches
// the form.
enum class Property { Text, Font, Enabled, Visible, Position, Checked, Selection, TabOrder };

class Control {
 public:
  Control(ControlKind kind, Control* parent, Place bounds);
  virtual ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  ControlKind Kind() const { return kind_; }
  Control* Parent() const { return parent_; }
  Form& OwnerForm();
  const Bounds& GetBounds() const { return bounds_; }
  // Moves the control within its parent (a label then fits its text again
  // from the new place). Setting the bounds it has changes nothing. The
  // backend is told with Property::Position.
  void SetBounds(const Bounds& bounds);
  const std::vector<Control*>& Children() const { return children_; }

  const Font& GetFont() const { return font_; }
  void SetFont(const Font& font);
  void SetFontColour(Colour colour);

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);

  // A control is visible from its creation (a form only once shown); a
  // hidden control hides every control inside it.
  bool Visible() const { return visible_; }
  virtual void SetVisible(bool visible);
  // Visible, inside parents that are all visible, in a form that is shown:
  // what the user can see and reach.
  bool Showing() const;

  // Keyboard focus. Focusable: the kind of control that takes the focus
  // (buttons, edit boxes, check boxes, a radio group with items, the page
  // control); speed buttons, labels and containers do not. CanFocus: it may
  // have the focus now, being focusable, showing and enabled.
  virtual bool Focusable() const { return false; }
  bool CanFocus() const { return Focusable() && Showing() && Enabled(); }

  // The order in which Tab visits this control's direct children: the ones
  // listed, in that order, then any others in creation order. Without a list,
  // creation order. A list naming a control that is not a direct child is
  // refused, and the order stays as it was.
  Status SetTabOrder(std::vector<Control*> children);
  std::vector<Control*> TabOrder() const;

  // Text shown by the control (caption of a label, button or group box, the
  // contents of an edit box). Setting the text it already has changes nothing.
  const std::string& Text() const { return text_; }
  void SetText(const std::string& text);

  ControlPeer* Peer() const { return peer_.get(); }

 protected:
  // Called once the derived object is complete, so the backend sees it whole.
  void CreatePeer();
  // For a destructor whose peer must go while the derived object is whole.
  void DestroyPeer();
  void Notify(Property what);
  virtual void TextChanged() {}
  // Stores the text without telling the peer or raising events: for
  // constructors, and for text that the window itself already shows.
  void StoreText(const std::string& text) { text_ = text; }
  // Changes the visibility without telling anyone (for constructors), or
  // telling this control's peer and those of every control inside it.
  void StoreVisible(bool visible) { visible_ = visible; }
  void NotifyVisibility();

 private:
  ControlKind kind_;
  Control* parent_;
  Bounds bounds_;
  std::vector<Control*> children_;
  std::vector<Control*> tabOrder_;
  Font font_;
  bool enabled_ = true;
  bool visible_ = true;
  std::string text_;
  std::unique_ptr<ControlPeer> peer_;
};

// The letter that Alt plus it chooses in a caption: the one after a single
// "&" ("&&" shows an ampersand), upper-cased; 0 when there is none.
char AccessKey(const std::string& caption);

class Label : public Control {
 public:
  Label(Control& parent, Place bounds, const char* caption, Align align = Align::Left,
        const Font* font = nullptr);
  Align Alignment() const { return align_; }
  bool WordWrap = false;
  // A link: the hand-shaped mouse pointer, over the whole box (a label
  // otherwise fits its box to its text).
  bool HandCursor = false;
  Event OnClick;
  void Click();  // as if the user clicked it
  // A link is a stop of Tab, and Enter or Space opens it (Form::PressEnter).
  bool Focusable() const override { return HandCursor; }

 private:
  Align align_;
};

// A raised or lowered frame holding other controls.
class Panel : public Control {
 public:
  enum class Bevels { RaisedInLoweredOut, LoweredBoth };
  Panel(Control& parent, Place bounds, Bevels bevels, Colour colour = kButtonFaceColour);
  Bevels GetBevels() const { return bevels_; }
  Colour Background() const { return colour_; }

 private:
  Bevels bevels_;
  Colour colour_;
};

class GroupBox : public Control {
 public:
  GroupBox(Control& parent, Place bounds, const char* caption);
};

// A sunken box drawn around other controls.
class Bevel : public Control {
 public:
  Bevel(Control& parent, Place bounds);
};

// A push button. Enter presses the default button, Esc the cancel button
// (one button may be both); see Form::EnterButton.
class Button : public Control {
 public:
  // modalResult: closes a modal form with that result when pressed (0: none).
  Button(Control& parent, Place bounds, const char* caption, int modalResult = 0);
  Button(Control& parent, Place bounds, const char* caption, const Event& onClick,
         int modalResult = 0);
  bool IsDefault = false;
  bool IsCancel = false;
  // A bitmap resource drawn left of the caption: two square states side by
  // side, normal then disabled (18x18 each); the colour of its bottom-left
  // pixel is transparent. The name must outlive the button (one of the
  // program's resource names). Null: a plain button.
  const char* Glyph = nullptr;
  int ModalResult() const { return modalResult_; }
  Event OnClick;
  void Click();  // as if the user pressed it (nothing while disabled)
  bool Focusable() const override { return true; }

 private:
  int modalResult_;
};

// A flat button with a 16x16 picture (two states: normal, disabled) left of its caption.
class SpeedButton : public Control {
 public:
  // glyphResource: the name of a bitmap resource, which must outlive the
  // button (one of the program's resource names).
  SpeedButton(Control& parent, Place bounds, const char* caption, const char* glyphResource);
  SpeedButton(Control& parent, Place bounds, const char* caption, const char* glyphResource,
              const Event& onClick);
  const char* Glyph() const { return glyph_; }
  Event OnClick;
  void Click();

 private:
  const char* glyph_;
};

class Edit : public Control {
 public:
  Edit(Control& parent, Place bounds, const char* text);
  bool Focusable() const override { return true; }
  Event OnChange;
  // The user changed the text (typing, pasting): the change event follows.
  void UserEdited(const std::string& text);
  // True while the change event of such an edit of this box runs, false
  // during the one of a write by the program (a spin step, a handler's).
  bool Typing() const;

 protected:
  void TextChanged() override;
};

// An up-down spin control bound to an edit box. It writes its position into the
// edit as decimal text whenever the position changes, grouped from 1000 upwards
// with the user's thousands separator when `thousands` is set; when its
// position is read it first takes over the edit's text if that is a whole
// number within range (separators allowed), otherwise it keeps its last
// position. Positions are signed 16-bit. An arrow click or arrow key moves it
// by `increment`, without wrapping round at either end.
class UpDown : public Control {
 public:
  UpDown(Control& parent, Place bounds, Edit& buddy, int min, int max, int position,
         int increment = 1, bool thousands = true);
  int Min() const { return min_; }
  int Max() const { return max_; }
  int Increment() const { return increment_; }
  bool Thousands() const { return thousands_; }
  Edit& Buddy() const { return buddy_; }

  std::int16_t Position();  // takes the buddy's text first, as described above
  // True when the control would take `text` as its position: a whole number
  // as ParseSpinText reads it, within the range.
  bool CanTake(const std::string& text) const;
  // A value as the control writes it into its edit box: grouped with the
  // locale's thousands separator when the control groups.
  std::string TextFor(int value) const;
  // The position as last set or taken over, without reading the buddy (for a
  // backend mirroring it while the buddy's text is about to change).
  int StoredPosition() const { return position_; }
  // Values outside the range are brought into it, as the native control does.
  void SetPosition(int position);
  // An arrow click or arrow key: delta steps of the increment, no wrap-around.
  void Step(int delta);

 private:
  void WriteBuddy();
  Edit& buddy_;
  int min_, max_, increment_;
  bool thousands_;
  int position_;
};

// A picture from the program's resources (a bitmap), drawn at its own size.
class Image : public Control {
 public:
  // A bitmap, or an icon group drawn at 32x32.
  enum class Kind { Bitmap, Icon };
  // resource: a resource name that outlives the image (one of the program's).
  Image(Control& parent, Place bounds, const char* resource, Kind kind = Kind::Bitmap);
  const char* Resource() const { return resource_; }
  Kind GetKind() const { return kind_; }

 private:
  const char* resource_;
  Kind kind_;
};

// A check box. Setting its state raises no event; a click does.
class CheckBox : public Control {
 public:
  CheckBox(Control& parent, Place bounds, const char* caption);
  bool Checked() const { return checked_; }
  void SetChecked(bool checked);
  bool Focusable() const override { return true; }
  Event OnClick;
  // As if the user clicked it (or pressed Space or its access key): the
  // state turns over, then OnClick runs. Nothing while disabled.
  void Click();

 private:
  bool checked_ = false;
};

// A framed group of radio buttons in one column, of which one or none is
// chosen. Tab enters the group at its chosen item (the first when none is),
// and the arrow keys move within it.
class RadioGroup : public Control {
 public:
  RadioGroup(Control& parent, Place bounds, const char* caption,
             std::initializer_list<const char*> items);
  const std::vector<std::string>& Items() const { return items_; }
  int ItemIndex() const { return index_; }
  // -1 chooses none; an index past the last item chooses the last one, one
  // below -1 none. Raises no event.
  void SetItemIndex(int index);
  bool Focusable() const override { return !items_.empty(); }
  // The user chose another item.
  Event OnClick;
  // As if the user clicked item `index`.
  void ClickItem(int index);
  // An arrow key: the next or the previous item, round from the last to the
  // first and back (from none: the first, or the last).
  void MoveSelection(bool forward);

 private:
  std::vector<std::string> items_;
  int index_ = -1;
};

class TabSheet;

// Pages on tabs. Only the active page shows, with everything on it; the first
// page added becomes the active one. The page control itself takes the focus
// (the arrow keys then move between its tabs).
class PageControl : public Control {
 public:
  PageControl(Control& parent, Place bounds);
  const std::vector<TabSheet*>& Pages() const { return pages_; }
  TabSheet* ActivePage() const { return active_; }
  int ActivePageIndex() const;  // -1: no page
  void SetActivePage(TabSheet& page);
  // An index outside the pages leaves no page active. Neither raises OnChange.
  void SetActivePageIndex(int index);
  bool Focusable() const override { return true; }

  // The user turned to another page.
  Event OnChange;
  // As if the user clicked tab `index`.
  void ClickTab(int index);
  // Ctrl+Tab (forward) and Ctrl+Shift+Tab: the next or previous page, round
  // from the last to the first and back.
  void SelectNextPage(bool forward);

 private:
  friend class TabSheet;
  void Activate(TabSheet* page);
  void UserActivate(TabSheet* page);
  std::vector<TabSheet*> pages_;
  TabSheet* active_ = nullptr;
};

// One page of a page control, holding the controls placed on it. Its caption
// is the tab's text, with an access key. Its bounds are the page area of its
// page control as laid out with the standard tab height (4 pixels in from the
// sides and the bottom, 24 from the top); a backend places the page's
// controls within its own page area.
class TabSheet : public Control {
 public:
  TabSheet(PageControl& pages, const char* caption);
  ~TabSheet() override;
  PageControl& GetPageControl() const { return pages_; }
  int PageIndex() const;

 private:
  friend class PageControl;
  PageControl& pages_;
};

// Whole-number conversion of a text, as the spin control reads its edit box:
// optional leading blanks, optional sign, decimal digits, thousands separators
// ignored. False for anything else.
bool ParseSpinText(const std::string& text, long long* value);

// The number in a spin control's edit box, read as the control reads it, for
// handlers that compare what the boxes hold: fails with "'text' is not a
// valid integer value" for a text the control could never take.
Result<int> SpinTextToInt(const std::string& text);

}  // namespace plat
