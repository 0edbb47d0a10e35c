// Popup menus with access keys, check marks, a default item and shortcut keys.
#pragma once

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

class PopupMenu {
 public:
  explicit PopupMenu(Form& owner);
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
  Form& owner_;
  std::vector<MenuItem*> items_;
};

// Text shown right of a caption for a shortcut: "F2", "Esc", "Ctrl+X".
std::string ShortcutText(Shortcut shortcut);

}  // namespace plat
