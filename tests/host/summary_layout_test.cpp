// The layout of the memory summary's figures: the rule on its own, with the
// text widths that the fonts really have, and the labels as a refresh leaves
// them.
#include "ui/summary_layout.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/text_metrics.h"
#include "tests/host/fixture.h"
#include "ui/status_display.h"

namespace qvtest {
namespace {

// The summary as designed: the row labels end at 76, the figure columns at
// 138 and 193, the load figure at 264, and the bevels' insides at 266.
constexpr TSummaryGeometry kDesign{76, 138, 193, 264, 266};

// Text widths of a face at the two sizes the summary uses, as measured with
// GetTextExtentPoint32: every digit is equally wide, the load text is
// "(100% load)" at its widest.
struct Face {
  const char* name;
  int digit, boldDigit, boldExtra, load100;  // the figures' font, 11 pixels
  int windowDigit, windowLoad100;            // the window's font, 10 pixels
};
// "MS Sans Serif" 8 pt at 96 dpi on Windows: the designed label widths are
// its widths ("0000" 24, in bold 29; "(100% load)" 55). Both sizes select it.
constexpr Face kWindows{"MS Sans Serif on Windows", 6, 7, 1, 55, 6, 55};
// The same face under Wine (its bitmap font sserife.fon): bold without the
// extra pixel.
constexpr Face kWineBitmap{"MS Sans Serif under Wine", 6, 7, 0, 55, 6, 55};
// Under Wine when the bitmap face is missing from the prefix (as in a fresh
// prefix of Debian's Wine 8): DejaVu Sans stands in, wider.
constexpr Face kWineDejaVu{"DejaVu Sans for MS Sans Serif under Wine", 7, 8, 0, 67, 6, 60};

// Digit counts of the five figures and the load in percent.
struct Figures {
  int totalPhys, availPhys, totalPage, availPage;
  int load = 100;
};

int LoadDigits(int load) {
  return static_cast<int>(std::to_string(load).size());
}

TSummaryWidths Widths(const Face& f, const Figures& n) {
  const int loadDigits = LoadDigits(n.load);
  TSummaryWidths w;
  w.Figure = {n.totalPhys * f.digit, n.availPhys * f.digit, f.load100 - (3 - loadDigits) * f.digit,
              n.totalPage * f.digit, n.availPage * f.digit};
  w.AvailPhysBold = n.availPhys * f.boldDigit + f.boldExtra;
  w.Window = {n.totalPhys * f.windowDigit, n.availPhys * f.windowDigit,
              f.windowLoad100 - (3 - loadDigits) * f.windowDigit, n.totalPage * f.windowDigit,
              n.availPage * f.windowDigit};
  return w;
}

// One figure on the screen: from its left edge to its right edge.
struct Span {
  int left, right;
};

// What the user must see, whatever the layout chose: in each row the row
// label, the figures and the bevel's edge in order, each figure whole, with a
// clear gap between neighbours. Returns the first fault, or "".
std::string Fault(const TSummaryGeometry& g, const TSummaryWidths& w, const TSummaryLayout& l) {
  const TSummaryTextWidths& plain = l.Fonts == TSummaryFonts::WindowFont ? w.Window : w.Figure;
  const int availPhys = l.Fonts == TSummaryFonts::Designed ? w.AvailPhysBold : plain.AvailPhys;
  auto span = [](int right, int width) { return Span{right - width, right}; };
  const std::vector<Span> rows[] = {
      {{g.RowLabelRight, g.RowLabelRight},
       span(l.TotalRight, plain.TotalPhys),
       span(l.FreeRight, availPhys),
       span(l.LoadRight, plain.Load),
       {g.RowRight, g.RowRight}},
      {{g.RowLabelRight, g.RowLabelRight},
       span(l.TotalRight, plain.TotalPage),
       span(l.FreeRight, plain.AvailPage),
       {g.RowRight, g.RowRight}},
  };
  for (const auto& row : rows) {
    for (std::size_t i = 1; i < row.size(); ++i) {
      const bool edge = i + 1 == row.size();
      const int gap = row[i].left - row[i - 1].right;
      if (gap < (edge ? 0 : kSummaryGap)) {
        return "gap of " + std::to_string(gap) + " before item " + std::to_string(i);
      }
    }
  }
  return "";
}

bool Designed(const TSummaryLayout& l) {
  return l.TotalRight == kDesign.TotalRight && l.FreeRight == kDesign.FreeRight &&
         l.LoadRight == kDesign.LoadRight;
}

int LargestMove(const TSummaryLayout& l) {
  return std::max({std::abs(l.TotalRight - kDesign.TotalRight),
                   std::abs(l.FreeRight - kDesign.FreeRight),
                   std::abs(l.LoadRight - kDesign.LoadRight)});
}

const char* Name(TSummaryFonts fonts) {
  switch (fonts) {
    case TSummaryFonts::Designed:
      return "designed";
    case TSummaryFonts::PlainFree:
      return "plain free";
    case TSummaryFonts::WindowFont:
      return "window font";
  }
  return "?";
}

// Machines from 16 MB (five-digit totals, four-digit free figures) to 1 TB
// (ten digits), every figure as long as the total, the load at 100%.
TEST(SummaryLayoutRule, FiguresOfFourToTenDigitsAtFullLoad) {
  using F = TSummaryFonts;
  struct Case {
    int digits;
    // per face: the fonts chosen, and whether the designed places are kept
    F windowsFonts;
    bool windowsKept;
    F bitmapFonts;
    bool bitmapKept;
    F dejaVuFonts;
    bool dejaVuKept;
  } cases[] = {
      {4, F::Designed, true, F::Designed, true, F::Designed, true},
      {5, F::Designed, true, F::Designed, true, F::Designed, true},
      {6, F::Designed, true, F::Designed, true, F::Designed, true},
      {7, F::Designed, true, F::Designed, true, F::Designed, false},
      {8, F::Designed, false, F::Designed, false, F::PlainFree, false},
      {9, F::Designed, false, F::Designed, false, F::WindowFont, false},
      {10, F::PlainFree, false, F::PlainFree, false, F::WindowFont, false},
  };
  for (const Case& c : cases) {
    const struct {
      const Face& face;
      F fonts;
      bool kept;
    } expectations[] = {{kWindows, c.windowsFonts, c.windowsKept},
                        {kWineBitmap, c.bitmapFonts, c.bitmapKept},
                        {kWineDejaVu, c.dejaVuFonts, c.dejaVuKept}};
    for (const auto& e : expectations) {
      SCOPED_TRACE(std::string(e.face.name) + ", " + std::to_string(c.digits) + " digits");
      const TSummaryWidths w = Widths(e.face, {c.digits, c.digits, c.digits, c.digits});
      const TSummaryLayout l = LayOutSummary(kDesign, w);
      EXPECT_TRUE(l.Fits);
      EXPECT_EQ(Fault(kDesign, w, l), "");
      EXPECT_EQ(Name(l.Fonts), std::string(Name(e.fonts)));
      EXPECT_EQ(Designed(l), e.kept) << l.TotalRight << " " << l.FreeRight << " " << l.LoadRight;
    }
  }
}

// True when some other placing of the columns, in the same fonts, shows
// every figure whole with its gaps and moves no column as far.
bool NearerLayoutExists(const TSummaryWidths& w, const TSummaryLayout& l) {
  const int d = LargestMove(l) - 1;
  for (int t = -d; t <= d; ++t) {
    for (int f = -d; f <= d; ++f) {
      for (int load = -d; load <= d; ++load) {
        TSummaryLayout other = l;
        other.TotalRight = kDesign.TotalRight + t;
        other.FreeRight = kDesign.FreeRight + f;
        other.LoadRight = kDesign.LoadRight + load;
        if (Fault(kDesign, w, other).empty()) return true;
      }
    }
  }
  return false;
}

TEST(SummaryLayoutRule, ColumnsMoveAsLittleAsTheFiguresNeed) {
  struct Case {
    const char* what;
    const Face& face;
    Figures figures;
    TSummaryLayout expected;
  } cases[] = {
      // Eight digits: the total column gives 2 pixels, the free one takes 3
      // and still ends under "Free kb:" (196).
      {"8 digits, Windows", kWindows, {8, 8, 8, 8}, {TSummaryFonts::Designed, 136, 196, 264}},
      // The 24 GB machine here, 3% load: the bold free figure fits; the total
      // column is stopped by "Physical :", so the free one moves 9.
      {"24 GB under Wine, DejaVu Sans",
       kWineDejaVu,
       {8, 8, 8, 8, 3},
       {TSummaryFonts::Designed, 135, 202, 264}},
      {"24 GB under Wine, MS Sans Serif",
       kWineBitmap,
       {8, 8, 8, 8, 3},
       {TSummaryFonts::Designed, 136, 195, 264}},
      // 1 TB: the plain free figure; the load figure keeps its place.
      {"10 digits, Windows", kWindows, {10, 10, 10, 10}, {TSummaryFonts::PlainFree, 139, 202, 264}},
      // The wider face at 1 TB needs the load figure at the bevel's edge.
      {"10 digits, DejaVu Sans",
       kWineDejaVu,
       {10, 10, 10, 10},
       {TSummaryFonts::WindowFont, 139, 202, 265}},
      // Swap longer than memory: both rows share the wider column, so the
      // nine-digit swap figures move the columns of the physical row too.
      {"4 GB with 100 GB swap", kWindows, {7, 7, 9, 9}, {TSummaryFonts::Designed, 137, 194, 264}},
      {"16 GB with 1 TB swap", kWindows, {8, 8, 10, 10}, {TSummaryFonts::Designed, 139, 202, 264}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TSummaryWidths w = Widths(c.face, c.figures);
    const TSummaryLayout l = LayOutSummary(kDesign, w);
    EXPECT_EQ(Fault(kDesign, w, l), "");
    EXPECT_EQ(Name(l.Fonts), std::string(Name(c.expected.Fonts)));
    EXPECT_EQ(l.TotalRight, c.expected.TotalRight);
    EXPECT_EQ(l.FreeRight, c.expected.FreeRight);
    EXPECT_EQ(l.LoadRight, c.expected.LoadRight);
    EXPECT_FALSE(NearerLayoutExists(w, l));
  }
}

TEST(SummaryLayoutRule, FiguresWiderThanTheRowArePackedAgainstTheBevel) {
  TSummaryWidths w;
  w.Figure = {120, 120, 60, 120, 120};
  w.AvailPhysBold = 130;
  w.Window = {100, 100, 55, 100, 100};
  const TSummaryLayout l = LayOutSummary(kDesign, w);
  EXPECT_FALSE(l.Fits);
  EXPECT_EQ(l.Fonts, TSummaryFonts::WindowFont);
  EXPECT_EQ(l.LoadRight, kDesign.RowRight);
  EXPECT_EQ(l.FreeRight, kDesign.RowRight - 55 - kSummaryGap);
  EXPECT_EQ(l.TotalRight, l.FreeRight - 100 - kSummaryGap);
}

// The refresh lays the labels out: each figure label ends where the layout
// puts it, as wide as its text, in the layout's font.
class SummaryLabelsTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    StoreDefaults();
    Boot();
  }

 public:
  // Text widths of a face: digits at its digit width, the load text as wide
  // as its measured "(100% load)" less the missing digits.
  void Measure(const Face& face) {
    const int windowHeight = main().GetFont().height;
    world().textWidth = [&face, windowHeight](const plat::Font& font, const std::string& text) {
      const bool window = font.height == windowHeight;
      const int digit = window ? face.windowDigit : font.bold ? face.boldDigit : face.digit;
      const int digits = static_cast<int>(
          std::count_if(text.begin(), text.end(), [](char ch) { return std::isdigit(ch); }));
      if (text.find("% load)") != std::string::npos) {
        return (window ? face.windowLoad100 : face.load100) - (3 - digits) * digit;
      }
      return digits * digit + (font.bold && digits ? face.boldExtra : 0);
    };
  }
  void ShowMachine(std::uint64_t total, std::uint64_t avail, std::uint32_t load) {
    world().memory = Machine(total, avail);
    world().memory.memoryLoad = load;
    main().Show();
    main().Painted();
  }
  static int Right(const plat::Control& c) { return c.GetBounds().left + c.GetBounds().width; }
};

TEST_F(SummaryLabelsTest, RefreshPlacesTheFiguresAndPutsThemBackWhenTheyFitAgain) {
  constexpr std::uint64_t GB = 1024 * MB;
  struct Case {
    const char* what;
    const Face& face;
    std::uint64_t total, avail;
    std::uint32_t load;
    TSummaryFonts fonts;
  } cases[] = {
      {"512 MB", kWindows, 512 * MB, 200 * MB, 60, TSummaryFonts::Designed},
      {"24 GB", kWindows, 24 * GB, 23 * GB, 3, TSummaryFonts::Designed},
      {"1 TB, full", kWindows, 1024 * GB, 1000 * GB, 100, TSummaryFonts::PlainFree},
      {"1 TB, DejaVu Sans", kWineDejaVu, 1024 * GB, 1000 * GB, 100, TSummaryFonts::WindowFont},
      {"back to 512 MB", kWindows, 512 * MB, 200 * MB, 60, TSummaryFonts::Designed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Measure(c.face);
    ShowMachine(c.total, c.avail, c.load);
    TLBMainForm& f = main();

    const plat::Label* figures[] = {&f.TotalPhysLbl, &f.AvailPhysLbl, &f.PercentUsedLbl,
                                    &f.TotalPageLbl, &f.AvailPageLbl};
    for (const plat::Label* label : figures) {
      EXPECT_EQ(label->GetBounds().width, plat::TextWidth(label->GetFont(), label->Text(), *label))
          << label->Text();
      EXPECT_EQ(label->GetFont().height, c.fonts == TSummaryFonts::WindowFont ? 10 : 11);
    }
    EXPECT_EQ(f.AvailPhysLbl.GetFont().bold, c.fonts == TSummaryFonts::Designed);
    EXPECT_FALSE(f.AvailPageLbl.GetFont().bold);
    EXPECT_EQ(f.TotalPhysLbl.GetBounds().top, 39);
    EXPECT_EQ(f.TotalPageLbl.GetBounds().top, 65);

    // Each row, left to right: row label, figures, the bevel's inner edge.
    const int bevelInside = f.Bevel1.GetBounds().left + f.Bevel1.GetBounds().width - 1;
    const std::vector<const plat::Label*> rows[] = {
        {&f.Label2, &f.TotalPhysLbl, &f.AvailPhysLbl, &f.PercentUsedLbl},
        {&f.Label5, &f.TotalPageLbl, &f.AvailPageLbl}};
    for (const auto& row : rows) {
      for (std::size_t i = 1; i < row.size(); ++i) {
        EXPECT_GE(row[i]->GetBounds().left - Right(*row[i - 1]), kSummaryGap)
            << row[i - 1]->Text() << " | " << row[i]->Text();
      }
      EXPECT_LE(Right(*row.back()), bevelInside) << row.back()->Text();
    }
    EXPECT_EQ(Right(f.TotalPhysLbl), Right(f.TotalPageLbl));
    EXPECT_EQ(Right(f.AvailPhysLbl), Right(f.AvailPageLbl));
  }
  // Back at 512 MB: the designed places.
  EXPECT_EQ(Right(main().TotalPhysLbl), 138);
  EXPECT_EQ(Right(main().AvailPhysLbl), 193);
  EXPECT_EQ(Right(main().PercentUsedLbl), 264);
}

}  // namespace
}  // namespace qvtest
