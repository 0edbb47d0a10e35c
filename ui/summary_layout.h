// Where the main window's memory usage summary puts its five figures.
//
// The summary is a small table: a "Physical :" row (total, free in bold, and
// the load figure) and a "Swap space:" row (total, free), each inside a
// sunken bevel, with the kilobyte figures right-aligned under the column
// heads "Total kb:" and "Free kb:". The designed places suit the figures of
// machines up to a few gigabytes (up to seven digits). Larger machines have
// figures of eight to ten digits, which would run into each other there, so
// the figures are laid out from the widths of their texts:
//
// 1. Every figure keeps its designed place and font when all of them fit
//    there, each with a clear gap (kSummaryGap) to its neighbours.
// 2. Otherwise the columns move as little as they can: the largest distance
//    of any column from its designed right edge is made as small as possible
//    (then each column stays as near its own edge as the others allow). The
//    total column must stay clear of the row labels and the load figure
//    inside the bevel; the load figure may move up to the bevel's inner edge.
//    Both rows share the column edges, so the table stays aligned.
// 3. When the columns cannot be placed in the designed fonts, the free
//    physical figure loses its bold, and only then.
// 4. When even that does not fit (a font wider than the designed one), every
//    figure takes the window's own, smaller font.
// With the 8-point face the designed fonts fit up to nine digits and the plain
// free figure up to ten (a 1 TB machine) with the load at 100%.
#pragma once

#include <cstdint>

// A gap of at least this many pixels separates each figure from its
// neighbours: the width of a space in the 8-point face, so two figures never
// read as one number.
constexpr int kSummaryGap = 3;

// The fixed places, in the summary box's coordinates. Right edges are
// exclusive (left + width).
struct TSummaryGeometry {
  int RowLabelRight;  // where "Physical :" and "Swap space:" end
  int TotalRight;     // the designed right edges of the two figure columns
  int FreeRight;
  int LoadRight;  // the designed right edge of the load figure
  int RowRight;   // the inner right edge of the rows' bevels
};

// The widths in pixels of the five figures' texts in one set of fonts.
struct TSummaryTextWidths {
  int TotalPhys = 0;
  int AvailPhys = 0;
  int Load = 0;
  int TotalPage = 0;
  int AvailPage = 0;
};

struct TSummaryWidths {
  TSummaryTextWidths Figure;  // in the figures' font
  int AvailPhysBold = 0;      // the free physical figure in the figures' bold font
  TSummaryTextWidths Window;  // in the window's own font
};

// The fonts the figures are shown in.
enum class TSummaryFonts : std::uint8_t {
  Designed,    // the figures' font, the free physical figure bold
  PlainFree,   // the figures' font, none bold
  WindowFont,  // the window's own font, none bold
};

struct TSummaryLayout {
  TSummaryFonts Fonts = TSummaryFonts::Designed;
  // The right edges of the figures, the same in both rows.
  int TotalRight = 0;
  int FreeRight = 0;
  int LoadRight = 0;
  // False when not even the window's font leaves room for every figure with
  // its gaps; the figures are then packed against the bevel's inner edge.
  bool Fits = true;
};

TSummaryLayout LayOutSummary(const TSummaryGeometry& geometry, const TSummaryWidths& widths);
