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

void PopupMenu::Popup(Point at) {
  App().Dispatch(OnPopup);
  if (MenuItem* chosen = TrackMenu(*this, at)) chosen->Click();
}

bool PopupMenu::TriggerShortcut(Shortcut shortcut) {
  for (MenuItem* item : items_) {
    if (item->ShortcutKey == shortcut && shortcut != 0 && !item->IsSeparator()) {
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
    return {};
  }
  return text;
}

}  // namespace plat
