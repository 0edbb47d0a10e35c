#include "ui/status_display.h"

#include "platform/application.h"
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
  const std::string s = text + " -- " + ProductName;
  // The caption is repainted at once, so the status shows even while a
  // free-up keeps the message loop from running.
  LBMainForm->SetCaption(s);
  LBMainForm->UpdateNow();
  plat::App().SetTitle(s);
  LBMainForm->TrayIcon.Modify(kind == siWorking ? StatusPictures.Working : IdlePicture(), s);
}

void RefreshMemoryInfo() {
  const plat::MemoryStatus status = plat::QueryMemoryStatus();
  const std::string freeKb = KilobyteText(status.availPhys);
  ShowStatus("[" + freeKb + " kb free]", siIdle);
  if (!LBMainForm->Visible()) return;
  LBMainForm->PercentUsedLbl.SetText(LoadText(status.memoryLoad));
  LBMainForm->TotalPhysLbl.SetText(KilobyteText(status.totalPhys));
  LBMainForm->AvailPhysLbl.SetText(freeKb);
  LBMainForm->TotalPageLbl.SetText(KilobyteText(status.totalPageFile));
  LBMainForm->AvailPageLbl.SetText(KilobyteText(status.availPageFile));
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
