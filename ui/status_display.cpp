#include "ui/status_display.h"

#include <cstring>

#include "platform/application.h"
#include "platform/memory_os.h"
#include "platform/shell_os.h"
#include "platform/text_metrics.h"
#include "resources/resource_names.h"
#include "settings/settings.h"
#include "ui/main_form.h"
#include "ui/product.h"
#include "ui/summary_layout.h"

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

namespace {

bool SameFont(const plat::Font& a, const plat::Font& b) {
  return std::strcmp(a.face, b.face) == 0 && a.height == b.height && a.bold == b.bold &&
         a.underline == b.underline && a.colour == b.colour;
}

// A figure in its font, its right edge where the layout puts it, as wide as
// its text. A label given the font and place it has already stays as it is,
// so a refresh that changes nothing repaints nothing.
void PlaceFigure(plat::Label& label, const plat::Font& font, int right) {
  if (!SameFont(label.GetFont(), font)) label.SetFont(font);
  const int width = plat::TextWidth(font, label.Text(), label);
  const plat::Bounds& now = label.GetBounds();
  label.SetBounds({right - width, now.top, width, now.height});
}

// Lays the summary's figures out for the texts they show now: in their
// designed places while they fit there, otherwise as ui/summary_layout.h
// describes.
void ArrangeSummary(TLBMainForm& form) {
  const plat::Font& figure = TLBMainForm::kFigureFont;
  const plat::Font& window = form.GetFont();
  auto measure = [&form](const plat::Font& font) {
    auto width = [&font](const plat::Label& label) {
      return plat::TextWidth(font, label.Text(), label);
    };
    TSummaryTextWidths w;
    w.TotalPhys = width(form.TotalPhysLbl);
    w.AvailPhys = width(form.AvailPhysLbl);
    w.Load = width(form.PercentUsedLbl);
    w.TotalPage = width(form.TotalPageLbl);
    w.AvailPage = width(form.AvailPageLbl);
    return w;
  };
  TSummaryWidths widths;
  widths.Figure = measure(figure);
  widths.AvailPhysBold =
      plat::TextWidth(TLBMainForm::kBoldFigureFont, form.AvailPhysLbl.Text(), form.AvailPhysLbl);
  widths.Window = measure(window);
  const TSummaryLayout layout = LayOutSummary(form.SummaryDesign, widths);

  const plat::Font& plain = layout.Fonts == TSummaryFonts::WindowFont ? window : figure;
  const plat::Font& free =
      layout.Fonts == TSummaryFonts::Designed ? TLBMainForm::kBoldFigureFont : plain;
  PlaceFigure(form.TotalPhysLbl, plain, layout.TotalRight);
  PlaceFigure(form.AvailPhysLbl, free, layout.FreeRight);
  PlaceFigure(form.PercentUsedLbl, plain, layout.LoadRight);
  PlaceFigure(form.TotalPageLbl, plain, layout.TotalRight);
  PlaceFigure(form.AvailPageLbl, plain, layout.FreeRight);
}

}  // namespace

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
  ArrangeSummary(*LBMainForm);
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
