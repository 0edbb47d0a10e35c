// Popup menus with access keys, check marks, a default item and shortcut keys.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/types.h"

namespace plat {

class Form;
class PopupMenu;

class MenuItem {
 public:
  // A caption of "-" makes a separator.
  MenuItem(PopupMenu& menu, const char* caption, Shortcut shortcut = 0);
  MenuItem(PopupMenu& menu, const char* caption, Shortcut shortcut, const Event& onClick);
  std::string Caption;
  Shortcut ShortcutKey;
  bool Checked = false;
  bool Enabled = true;
  bool Default = false;
  Event OnClick;
  bool IsSeparator() const { return Caption == "-"; }
  void Click();

 private:
  PopupMenu& menu_;
};

// One item of a menu as a form's table states it. `handler` is the place of
// the item's click handler in the list that the menu is connected to (see
// PopupMenu::Connect); a separator has none.
struct MenuRow {
  enum State : std::uint8_t { kPlain = 0, kChecked = 1, kDefault = 2 };
  const char* caption;  // "-": a separator
  Shortcut shortcut = 0;
  std::uint8_t handler = 0;
  State state = kPlain;
};

class PopupMenu {
 public:
  explicit PopupMenu(Form& owner);
  // A menu of the items of a table, made in its order and owned by the menu,
  // which takes no other items.
  template <std::size_t N>
  PopupMenu(Form& owner, const MenuRow (&rows)[N]) : PopupMenu(owner, rows, N) {}
  ~PopupMenu();
  PopupMenu(const PopupMenu&) = delete;
  PopupMenu& operator=(const PopupMenu&) = delete;
  MenuItem& Item(std::size_t index) const { return *items_[index]; }
  // Gives each item of the table its row's handler from `handlers`.
  void Connect(std::initializer_list<const Event*> handlers);
  Form& Owner() const { return owner_; }
  const std::vector<MenuItem*>& Items() const { return items_; }
  Event OnPopup;

  // Runs OnPopup, shows the menu with its top-left corner at `at` and runs the
  // chosen item's click handler.
  void Popup(Point at);
  // The item with this shortcut, enabled, is clicked; true if there was one.
  bool TriggerShortcut(Shortcut shortcut);

 private:
  friend class MenuItem;
  PopupMenu(Form& owner, const MenuRow* rows, std::size_t count);
  Form& owner_;
  std::vector<MenuItem*> items_;
  // The table the items were made from; null for a menu of member items.
  const MenuRow* rows_ = nullptr;
};

// Text shown right of a caption for a shortcut: "F2", "Esc", "Ctrl+X".
std::string ShortcutText(Shortcut shortcut);

}  // namespace plat
