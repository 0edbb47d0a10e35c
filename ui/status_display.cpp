/*
 * Loads the notification icon's three pictures, picks one from the status kind and the background
 * cleaning setting, builds status texts that end in the product name, and passes shows and
 * refreshes to the connected status line, doing nothing while none is connected.
 */
#include "ui/status_display.h"

#include "platform/shell_os.h"
#include "resources/resource_names.h"
#include "settings/settings.h"
#include "ui/product.h"

TStatusPictures StatusPictures;

void LoadStatusPictures() {
  StatusPictures.Default = plat::LoadResourceIcon(res::kTrayDefaultIcon);
  StatusPictures.Disabled = plat::LoadResourceIcon(res::kTrayDisabledIcon);
  StatusPictures.Working = plat::LoadResourceIcon(res::kTrayWorkingIcon);
}

plat::IconHandle IdlePicture() {
  return Settings.AutoCleaning ? StatusPictures.Default : StatusPictures.Disabled;
}

std::string StatusLineText(const std::string& text) {
  // For example, "Ready" becomes "Ready -- Quorvane".
  return text + " -- " + ProductName;
}

plat::IconHandle StatusPicture(TStatusIcon kind) {
  // Every kind but siWorking gets the idle picture. It reads Settings.AutoCleaning at the moment
  // of this call.
  return kind == siWorking ? StatusPictures.Working : IdlePicture();
}

void ShowStatus(const std::string& text, TStatusIcon kind) {
  if (TStatusLine* line = StatusLine()) line->ShowStatus(text, kind);
}

void RefreshMemoryInfo() {
  if (TStatusLine* line = StatusLine()) line->RefreshMemoryInfo();
}
