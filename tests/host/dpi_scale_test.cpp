// The rule that draws the 96-DPI designs at the screen's scale.
#include "platform/common/dpi_scale.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using plat::Bounds;
using plat::DesignLength;
using plat::PixelBox;
using plat::ScaleBox;
using plat::ScaleToDpi;
using plat::UsableDpi;

TEST(DpiScale, UsableDpiKeepsWhatWindowsOffersAndTakes96ForTheRest) {
  const struct {
    int reported;
    int used;
  } cases[] = {
      {96, 96},  {120, 120}, {144, 144}, {168, 168}, {192, 192}, {480, 480},
      {0, 96},   {-144, 96}, {72, 96},   {95, 96},   {481, 96},  {65535, 96},
  };
  for (const auto& c : cases) EXPECT_EQ(UsableDpi(c.reported), c.used) << c.reported;
}

TEST(DpiScale, CoordinatesRoundToTheNearestPixelHalvesAwayFromZero) {
  const struct {
    int design;
    int dpi;
    int pixels;
  } cases[] = {
      // 96 DPI, or a DPI that counts as 96: the design itself.
      {0, 96, 0},
      {1, 96, 1},
      {279, 96, 279},
      {-7, 96, -7},
      {181, 0, 181},
      {181, 1000, 181},
      // 125%: 0.25 rounds down, 0.5 up, 0.75 up.
      {1, 120, 1},
      {2, 120, 3},
      {3, 120, 4},
      {10, 120, 13},
      {13, 120, 16},
      // 150%.
      {1, 144, 2},
      {3, 144, 5},
      {10, 144, 15},
      {13, 144, 20},
      {279, 144, 419},
      {-3, 144, -5},
      // 200% and 175%.
      {13, 192, 26},
      {279, 192, 558},
      {7, 168, 12},
      // Far off the screen: no overflow.
      {-32000, 480, -160000},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ScaleToDpi(c.design, c.dpi), c.pixels) << c.design << " at " << c.dpi;
  }
}

TEST(DpiScale, BoxesScaleTheirEdgesSoNeighboursStayAligned) {
  // The four speed buttons of the main window: 65 wide, each starting where
  // the one before ends. At 150% a width of 65 alone would round to 98 or
  // 97; the edges keep each button against the next all the same.
  for (int dpi : {96, 120, 144, 168, 192}) {
    int previousRight = ScaleBox({6, 7, 65, 26}, dpi).left;
    for (int left = 6; left <= 201; left += 65) {
      const PixelBox box = ScaleBox({left, 7, 65, 26}, dpi);
      EXPECT_EQ(box.left, previousRight) << "button at " << left << ", " << dpi << " DPI";
      EXPECT_LE(std::abs(box.Width() - ScaleToDpi(65, dpi)), 1);
      previousRight = box.right;
    }
  }
  // Controls with the same right edge in the design keep one on the screen.
  const Bounds label{99, 20, 42, 13};  // right edge 141
  const Bounds figure{114, 39, 27, 13};
  EXPECT_EQ(ScaleBox(label, 144).right, ScaleBox(figure, 144).right);
}

TEST(DpiScale, BoxesKeepTheDesignAt96AndStartFromTheirOrigin) {
  const Bounds design{7, 17, 59, 24};
  const PixelBox same = ScaleBox(design, 96);
  EXPECT_EQ(same.left, 7);
  EXPECT_EQ(same.top, 17);
  EXPECT_EQ(same.Width(), 59);
  EXPECT_EQ(same.Height(), 24);

  // On a page whose area begins at (5, 33) on the screen.
  const PixelBox moved = ScaleBox(design, 144, {5, 33});
  EXPECT_EQ(moved.left, 5 + 11);
  EXPECT_EQ(moved.top, 33 + 26);
  EXPECT_EQ(moved.right, 5 + 99);
  EXPECT_EQ(moved.bottom, 33 + 62);
}

TEST(DpiScale, DesignLengthIsTheFewestDesignPixelsThatCoverAMeasuredLength) {
  for (int dpi : {96, 120, 144, 168, 192, 0}) {
    for (int pixels = 1; pixels <= 400; ++pixels) {
      const int design = DesignLength(pixels, dpi);
      ASSERT_GE(ScaleToDpi(design, dpi), pixels) << pixels << " px at " << dpi;
      ASSERT_LT(ScaleToDpi(design - 1, dpi), pixels) << pixels << " px at " << dpi;
    }
  }
  EXPECT_EQ(DesignLength(118, 96), 118);
  EXPECT_EQ(DesignLength(0, 144), 0);
  EXPECT_EQ(DesignLength(5, 144), 3);  // 3 scales to 4.5, which rounds to 5
}

}  // namespace
