#include "memory/status.h"

#include "platform/application.h"
#include "platform/memory_os.h"
#include "platform/shell_os.h"
#include "settings/settings.h"
#include "ui/main_form.h"
#include "ui/tray_icon.h"

TStatusPictures StatusPictures;
const char* const ProductName = "Quorvane";

void LoadStatusPictures() {
  StatusPictures.Default = plat::LoadResourceIcon("TRAYDEFAULT");
  StatusPictures.Disabled = plat::LoadResourceIcon("TRAYDISABLED");
  StatusPictures.Working = plat::LoadResourceIcon("TRAYWORKING");
}

plat::IconHandle IdlePicture() {
  return Settings.AutoCleaning ? StatusPictures.Default : StatusPictures.Disabled;
}

std::string KilobyteText(std::uint64_t bytes) {
  return std::to_string(bytes >> 10);
}

std::string FreeMemoryText(std::uint64_t availBytes) {
  return "[" + KilobyteText(availBytes) + " kb free]";
}

std::string LoadText(std::uint32_t percent) {
  return "(" + std::to_string(percent) + "% load)";
}

void ShowStatus(const std::string& text, TStatusIcon kind) {
  const std::string s = text + " -- " + ProductName;
  // The caption is repainted at once, so the status shows even while a
  // free-up keeps the message loop from running.
  LBMainForm->SetCaption(s);
  LBMainForm->UpdateNow();
  plat::App().SetTitle(s);
  ModifyTrayIcon(kind == siWorking ? StatusPictures.Working : IdlePicture(), s);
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
