#include "ui/summary_layout.h"

#include <algorithm>
#include <array>
#include <optional>

namespace {

// The three columns, left to right: total, free, load.
constexpr int kColumns = 3;
using Edges = std::array<int, kColumns>;

// The right edges nearest the designed ones for columns of the given widths,
// or nothing when they do not fit between the row labels and the bevel.
std::optional<Edges> PlaceColumns(const TSummaryGeometry& g, const Edges& width) {
  const Edges designed{g.TotalRight, g.FreeRight, g.LoadRight};
  // Tries every largest move `d`, smallest first. lo and hi bound each right
  // edge: within d of its designed place, and leaving room for the columns
  // on its left (down to the row labels) and on its right (up to the bevel).
  for (int d = 0; d <= g.RowRight; ++d) {
    Edges lo{}, hi{};
    for (int i = 0; i < kColumns; ++i) {
      const int leftNeighbour = i == 0 ? g.RowLabelRight : lo[i - 1];
      lo[i] = std::max(designed[i] - d, leftNeighbour + kSummaryGap + width[i]);
    }
    for (int i = kColumns - 1; i >= 0; --i) {
      const int rightNeighbour =
          i == kColumns - 1 ? g.RowRight : hi[i + 1] - width[i + 1] - kSummaryGap;
      hi[i] = std::min(designed[i] + d, rightNeighbour);
    }
    bool open = true;
    for (int i = 0; i < kColumns; ++i) open = open && lo[i] <= hi[i];
    if (!open) continue;
    // Left to right, each column as near its designed edge as the one before
    // it allows; the bounds above leave room for the ones after it.
    Edges right{};
    for (int i = 0; i < kColumns; ++i) {
      const int least = i == 0 ? lo[i] : std::max(lo[i], right[i - 1] + kSummaryGap + width[i]);
      right[i] = std::clamp(designed[i], least, hi[i]);
    }
    return right;
  }
  return std::nullopt;
}

// A column is as wide as its wider figure; the load figure is alone in its.
Edges ColumnWidths(const TSummaryTextWidths& w, int availPhys) {
  return {std::max(w.TotalPhys, w.TotalPage), std::max(availPhys, w.AvailPage), w.Load};
}

}  // namespace

TSummaryLayout LayOutSummary(const TSummaryGeometry& geometry, const TSummaryWidths& widths) {
  const struct {
    TSummaryFonts fonts;
    Edges width;
  } choices[] = {
      {TSummaryFonts::Designed, ColumnWidths(widths.Figure, widths.AvailPhysBold)},
      {TSummaryFonts::PlainFree, ColumnWidths(widths.Figure, widths.Figure.AvailPhys)},
      {TSummaryFonts::WindowFont, ColumnWidths(widths.Window, widths.Window.AvailPhys)},
  };
  for (const auto& choice : choices) {
    if (auto right = PlaceColumns(geometry, choice.width)) {
      return {choice.fonts, (*right)[0], (*right)[1], (*right)[2], true};
    }
  }
  // Nothing fits: the figures keep their gaps from the bevel's inner edge
  // leftwards, so that at least the load and free figures stay whole.
  const Edges& width = choices[2].width;
  TSummaryLayout packed{TSummaryFonts::WindowFont, 0, 0, geometry.RowRight, false};
  packed.FreeRight = packed.LoadRight - width[2] - kSummaryGap;
  packed.TotalRight = packed.FreeRight - width[1] - kSummaryGap;
  return packed;
}
