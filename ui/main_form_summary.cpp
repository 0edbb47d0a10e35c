// The main window's memory usage summary: its figures, and their places for
// the texts they show.
#include <cstring>

#include "memory/status.h"
#include "platform/text_metrics.h"
#include "ui/main_form.h"
#include "ui/summary_layout.h"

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

}  // namespace

void TLBMainForm::ShowMemoryFigures(const plat::MemoryStatus& status) {
  if (!Visible()) return;
  PercentUsedLbl.SetText(LoadText(status.memoryLoad));
  TotalPhysLbl.SetText(KilobyteText(status.totalPhys));
  AvailPhysLbl.SetText(KilobyteText(status.availPhys));
  TotalPageLbl.SetText(KilobyteText(status.totalPageFile));
  AvailPageLbl.SetText(KilobyteText(status.availPageFile));
  ArrangeSummary();
}

// In their designed places while they fit there, otherwise as
// ui/summary_layout.h describes.
void TLBMainForm::ArrangeSummary() {
  const plat::Font& figure = kFigureFont;
  const plat::Font& window = GetFont();
  auto measure = [this](const plat::Font& font) {
    auto width = [&font](const plat::Label& label) {
      return plat::TextWidth(font, label.Text(), label);
    };
    TSummaryTextWidths w;
    w.TotalPhys = width(TotalPhysLbl);
    w.AvailPhys = width(AvailPhysLbl);
    w.Load = width(PercentUsedLbl);
    w.TotalPage = width(TotalPageLbl);
    w.AvailPage = width(AvailPageLbl);
    return w;
  };
  TSummaryWidths widths;
  widths.Figure = measure(figure);
  widths.AvailPhysBold = plat::TextWidth(kBoldFigureFont, AvailPhysLbl.Text(), AvailPhysLbl);
  widths.Window = measure(window);
  const TSummaryLayout layout = LayOutSummary(SummaryDesign, widths);

  const plat::Font& plain = layout.Fonts == TSummaryFonts::WindowFont ? window : figure;
  const plat::Font& free = layout.Fonts == TSummaryFonts::Designed ? kBoldFigureFont : plain;
  PlaceFigure(TotalPhysLbl, plain, layout.TotalRight);
  PlaceFigure(AvailPhysLbl, free, layout.FreeRight);
  PlaceFigure(PercentUsedLbl, plain, layout.LoadRight);
  PlaceFigure(TotalPageLbl, plain, layout.TotalRight);
  PlaceFigure(AvailPageLbl, plain, layout.FreeRight);
}
