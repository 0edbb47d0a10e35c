// Popup menus: a fresh native menu built from the toolkit's items each time.
#include "platform/menu.h"
#include "platform/peers.h"
#include "platform/win32/win32_internal.h"

namespace plat {

MenuItem* TrackMenu(PopupMenu& menu, Point at) {
  const std::vector<MenuItem*>& items = menu.Items();
  HMENU native = CreatePopupMenu();
  if (!native) return nullptr;
  // Command identifiers are the item's index plus one: 0 means nothing chosen.
  for (std::size_t i = 0; i < items.size(); ++i) {
    const MenuItem& item = *items[i];
    const auto id = static_cast<UINT_PTR>(i + 1);
    if (item.IsSeparator()) {
      AppendMenuA(native, MF_SEPARATOR, id, nullptr);
      continue;
    }
    std::string text = item.Caption;
    const std::string keys = ShortcutText(item.ShortcutKey);
    if (item.ShortcutKey != 0 && !keys.empty()) text += "\t" + keys;
    UINT flags = MF_STRING;
    if (item.Checked) flags |= MF_CHECKED;
    if (!item.Enabled) flags |= MF_GRAYED;
    AppendMenuA(native, flags, id, text.c_str());
    if (item.Default) SetMenuDefaultItem(native, static_cast<UINT>(id), FALSE);
  }

  // A modal form disables the program's other forms, the menu's owner among
  // them, and a disabled window cannot be relied on to own a menu: the
  // always-enabled utility window owns it then, and afterwards the modal
  // form becomes the active window again.
  HWND owner = win32::FormHandle(menu.Owner());
  const bool ownerDisabled = !IsWindowEnabled(owner);
  if (ownerDisabled) {
    owner = win32::UtilityWindow();
    win32::SetOwnsMenu(true);
  }
  // Without the owner in the foreground the menu would not close when the
  // user clicks elsewhere; the null message afterwards lets the switch back
  // complete.
  SetForegroundWindow(owner);
  const int chosen = static_cast<int>(TrackPopupMenu(
      native, TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, at.x, at.y, 0, owner, nullptr));
  PostMessageA(owner, WM_NULL, 0, 0);
  DestroyMenu(native);
  if (ownerDisabled) {
    win32::SetOwnsMenu(false);
    if (HWND form = win32::VisibleFormToActivate()) win32::ActivateFrontOf(form);
  }

  if (chosen <= 0 || static_cast<std::size_t>(chosen) > menu.Items().size()) return nullptr;
  return menu.Items()[static_cast<std::size_t>(chosen) - 1];
}

}  // namespace plat
