/*
 * Popup menus and their items: each item appends itself to its menu when constructed, so item
 * order is creation order. Clicks from tracking and from shortcuts both end in MenuItem::Click,
 * which skips disabled items and separators.
 */
#include "platform/menu.h"

#include "platform/application.h"
#include "platform/form.h"
#include "platform/peers.h"

namespace plat {

MenuItem::MenuItem(PopupMenu& menu, const char* caption, Shortcut shortcut)
    : Caption(caption), ShortcutKey(shortcut), menu_(menu) {
  menu_.items_.push_back(this);
}

MenuItem::MenuItem(PopupMenu& menu, const char* caption, Shortcut shortcut, const Event& onClick)
    : MenuItem(menu, caption, shortcut) {
  OnClick = onClick;
}

void MenuItem::Click() {
  if (!Enabled || IsSeparator()) return;
  App().Dispatch(OnClick);
}

PopupMenu::PopupMenu(Form& owner) : owner_(owner) {
  owner.AddMenu(*this);
}

// Items are made in row order, so items_[i] matches rows_[i], which Connect relies on.
PopupMenu::PopupMenu(Form& owner, const MenuRow* rows, std::size_t count)
    : PopupMenu(owner) {
  rows_ = rows;
  for (const MenuRow* row = rows; row != rows + count; ++row) {
    MenuItem* item = new MenuItem(*this, row->caption, row->shortcut);
    item->Checked = (row->state & MenuRow::kChecked) != 0;
    item->Default = (row->state & MenuRow::kDefault) != 0;
  }
}

PopupMenu::~PopupMenu() {
  // Only a menu built from rows allocated its items, so only that menu deletes them.
  if (rows_) {
    for (MenuItem* item : items_) delete item;
  }
}

void PopupMenu::Connect(std::initializer_list<const Event*> handlers) {
  for (std::size_t i = 0; i < items_.size(); ++i) {
    // rows_[i].handler indexes the list. Rows with handlers 0, 1, 0 and the list {&save, &quit}
    // give items 0 and 2 save's event, and item 1 quit's.
    if (!items_[i]->IsSeparator()) items_[i]->OnClick = *handlers.begin()[rows_[i].handler];
  }
}

void PopupMenu::Popup(Point at) {
  App().Dispatch(OnPopup);
  if (MenuItem* chosen = TrackMenu(*this, at)) chosen->Click();
}

bool PopupMenu::TriggerShortcut(Shortcut shortcut) {
  for (MenuItem* item : items_) {
    if (item->ShortcutKey == shortcut && shortcut != 0 && !item->IsSeparator()) {
      // The first matching item decides. A disabled one ends the search, so a later item with the
      // same shortcut is not tried.
      if (!item->Enabled) return false;
      item->Click();
      return true;
    }
  }
  return false;
}

std::string ShortcutText(Shortcut shortcut) {
  std::string text;
  if (shortcut & kShiftFlag) text += "Shift+";
  if (shortcut & kCtrlFlag) text += "Ctrl+";
  if (shortcut & kAltFlag) text += "Alt+";
  unsigned key = shortcut & kShortcutKeyMask;
  if (key >= key::F1 && key < key::F1 + 24) {
    text += "F" + IntToStr(key - key::F1 + 1);
  } else if (key == key::Escape) {
    text += "Esc";
  } else if (key == key::Return) {
    text += "Enter";
  } else if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) {
    text += static_cast<char>(key);
  } else {
    // Any other key gives an empty text, even with modifiers. Ctrl with 'S' gives "Ctrl+S", and F1
    // + 2 gives "F3".
    return {};
  }
  return text;
}

}  // namespace plat
