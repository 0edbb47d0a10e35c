// The component toolkit's controls. Each control keeps its state here, in
// memory, and the toolkit rules that the program relies on live in
// platform/common: a backend only mirrors the state onto real windows (the
// win32 backend) or keeps nothing more (the headless one).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/types.h"

namespace plat {

class Form;
class PopupMenu;
struct ControlPeer;

enum class ControlKind {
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
};

// What a backend is told to mirror after the state changed.
enum class Property { Text, Font, Enabled, Visible, Position, Checked };

class Control {
 public:
  Control(ControlKind kind, Control* parent, Bounds bounds);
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

  // Text shown by the control (caption of a label, button or group box, the
  // contents of an edit box). Setting the text it already has changes nothing.
  const std::string& Text() const { return text_; }
  void SetText(const std::string& text);

  ControlPeer* Peer() const { return peer_.get(); }

 protected:
  // Called once the derived object is complete, so the backend sees it whole.
  void CreatePeer();
  void Notify(Property what);
  virtual void TextChanged() {}
  // Stores the text without telling the peer or raising events: for
  // constructors, and for text that the window itself already shows.
  void StoreText(const std::string& text) { text_ = text; }

 private:
  ControlKind kind_;
  Control* parent_;
  Bounds bounds_;
  std::vector<Control*> children_;
  Font font_;
  bool enabled_ = true;
  std::string text_;
  std::unique_ptr<ControlPeer> peer_;
};

class Label : public Control {
 public:
  Label(Control& parent, Bounds bounds, const std::string& caption, Align align = Align::Left,
        const Font* font = nullptr);
  Align Alignment() const { return align_; }
  bool WordWrap = false;
  bool HandCursor = false;
  Event OnClick;
  void Click();  // as if the user clicked it

 private:
  Align align_;
};

// A raised or lowered frame holding other controls.
class Panel : public Control {
 public:
  enum class Bevels { RaisedInLoweredOut, LoweredBoth };
  Panel(Control& parent, Bounds bounds, Bevels bevels, Colour colour = kButtonFaceColour);
  Bevels GetBevels() const { return bevels_; }
  Colour Background() const { return colour_; }

 private:
  Bevels bevels_;
  Colour colour_;
};

class GroupBox : public Control {
 public:
  GroupBox(Control& parent, Bounds bounds, const std::string& caption);
};

// A sunken box drawn around other controls.
class Bevel : public Control {
 public:
  Bevel(Control& parent, Bounds bounds);
};

class Button : public Control {
 public:
  // modalResult: closes a modal form with that result when pressed (0: none).
  Button(Control& parent, Bounds bounds, const std::string& caption, Event onClick = {},
         int modalResult = 0);
  bool IsDefault = false;
  bool IsCancel = false;
  int ModalResult() const { return modalResult_; }
  Event OnClick;
  void Click();  // as if the user pressed it

 private:
  int modalResult_;
};

// A flat button with a 16x16 picture (two states: normal, disabled) left of its caption.
class SpeedButton : public Control {
 public:
  SpeedButton(Control& parent, Bounds bounds, const std::string& caption,
              const std::string& glyphResource, Event onClick = {});
  const std::string& Glyph() const { return glyph_; }
  Event OnClick;
  void Click();

 private:
  std::string glyph_;
};

class Edit : public Control {
 public:
  Edit(Control& parent, Bounds bounds, const std::string& text);
  Event OnChange;
  // The user changed the text (typing, pasting): the change event follows.
  void UserEdited(const std::string& text);

 protected:
  void TextChanged() override;
};

// An up-down spin control bound to an edit box. It writes its position into the
// edit as decimal text whenever the position changes; when its position is read
// it first takes over the edit's text if that is a whole number within range,
// otherwise it keeps its last position. Positions are signed 16-bit.
class UpDown : public Control {
 public:
  UpDown(Control& parent, Bounds bounds, Edit& buddy, int min, int max, int position,
         int increment = 1, bool thousands = false);
  int Min() const { return min_; }
  int Max() const { return max_; }
  Edit& Buddy() const { return buddy_; }

  std::int16_t Position();  // takes the buddy's text first, as described above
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
  Image(Control& parent, Bounds bounds, const std::string& bitmapResource);
  const std::string& Resource() const { return resource_; }

 private:
  std::string resource_;
};

// Whole-number conversion of a text, as the spin control reads its edit box:
// optional leading blanks, optional sign, decimal digits, thousands separators
// ignored. False for anything else.
bool ParseSpinText(const std::string& text, long long* value);

}  // namespace plat
