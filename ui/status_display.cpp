#include "ui/status_display.h"

#include "platform/memory_os.h"
#include "platform/shell_os.h"
#include "resources/resource_names.h"
#include "settings/settings.h"
#include "ui/main_form.h"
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

void ShowStatus(const std::string& text, TStatusIcon kind) {
  LBMainForm->ShowStatusLine(text + " -- " + ProductName,
                             kind == siWorking ? StatusPictures.Working : IdlePicture());
}

void RefreshMemoryInfo() {
  const plat::MemoryStatus status = plat::QueryMemoryStatus();
  ShowStatus(FreeMemoryText(status.availPhys), siIdle);
  LBMainForm->ShowMemoryFigures(status);
}

TStatusLine& MainStatusLine() {
  struct Line : TStatusLine {
    void ShowStatus(const std::string& text, TStatusIcon kind) override {
      ::ShowStatus(text, kind);
    }
    void RefreshMemoryInfo() override { ::RefreshMemoryInfo(); }
  };
  static Line line;
  return line;
}
