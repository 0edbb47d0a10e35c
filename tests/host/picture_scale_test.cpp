// Resampling the pictures for the screen's scale (area averaging).
#include "platform/common/picture_scale.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Pixels = std::vector<std::uint32_t>;

Pixels Resample(const Pixels& source, int width, int height, int newWidth, int newHeight) {
  Pixels target(static_cast<std::size_t>(newWidth) * newHeight, 0xDEADBEEF);
  plat::ResamplePixels({source.data(), width, height, width},
                       {target.data(), newWidth, newHeight, newWidth});
  return target;
}

constexpr std::uint32_t kRed = 0xFF0000, kBlue = 0x0000FF, kWhite = 0xFFFFFF, kBlack = 0;

TEST(PictureScale, TheSameSizeCopiesEveryPixel) {
  const Pixels picture{kRed, kBlue, kWhite, kBlack, 0x123456, 0x808080};
  EXPECT_EQ(Resample(picture, 3, 2, 3, 2), picture);
}

TEST(PictureScale, DoubleSizeMakesEachPixelABlockOfFourUnchanged) {
  const Pixels picture{kRed, kBlue, kWhite, 0x123456};
  const Pixels expected{kRed,  kRed,  kBlue,     kBlue,      //
                        kRed,  kRed,  kBlue,     kBlue,      //
                        kWhite, kWhite, 0x123456, 0x123456,  //
                        kWhite, kWhite, 0x123456, 0x123456};
  EXPECT_EQ(Resample(picture, 2, 2, 4, 4), expected);
}

TEST(PictureScale, AtOneAndAHalfOnlyPixelsOnAnOldBorderMix) {
  // Two pixels become three: the middle one covers half of each.
  EXPECT_EQ(Resample({kBlack, kWhite}, 2, 1, 3, 1), (Pixels{kBlack, 0x808080, kWhite}));
  // Four become six: a dark pixel between light ones stays dark at its core.
  EXPECT_EQ(Resample({kWhite, kBlack, kBlack, kWhite}, 4, 1, 6, 1),
            (Pixels{kWhite, 0x808080, kBlack, kBlack, 0x808080, kWhite}));
}

TEST(PictureScale, ShrinkingAveragesWhatEachNewPixelCovers) {
  EXPECT_EQ(Resample({0x000000, 0x0000FC, 0x00FC00, 0xFC0000}, 2, 2, 1, 1), (Pixels{0x3F3F3F}));
}

TEST(PictureScale, APlainColourStaysPlainAtEveryScale) {
  const struct {
    int width, height, newWidth, newHeight;
  } sizes[] = {{16, 16, 20, 20}, {16, 16, 24, 24}, {18, 18, 27, 27},
               {91, 109, 137, 164}, {280, 200, 350, 250}, {7, 3, 1, 1}};
  for (const auto& s : sizes) {
    const Pixels plain(static_cast<std::size_t>(s.width) * s.height, 0x336699);
    const Pixels scaled = Resample(plain, s.width, s.height, s.newWidth, s.newHeight);
    for (std::uint32_t pixel : scaled) ASSERT_EQ(pixel, 0x336699u) << s.newWidth;
  }
}

TEST(PictureScale, APartOfALargerPictureReadsAndWritesOnlyItsOwnPixels) {
  // A button picture holds its two states side by side: each is scaled on
  // its own, so that no colour of one bleeds into the other.
  const Pixels states{kRed, kBlue, kBlue,  //
                      kRed, kBlue, kBlue};
  Pixels target(12, kWhite);
  plat::ResamplePixels({states.data() + 1, 2, 2, 3}, {target.data() + 2, 4, 2, 6});
  const Pixels expected{kWhite, kWhite, kBlue, kBlue, kBlue, kBlue,  //
                        kWhite, kWhite, kBlue, kBlue, kBlue, kBlue};
  EXPECT_EQ(target, expected);
}

// A bitmap with more states side by side than pixels across gives parts of
// no width: refused, the target untouched, rather than a division by zero.
TEST(PictureScale, AnEmptyPictureIsRefused) {
  const Pixels picture{kRed, kBlue};
  const struct {
    int width, height, newWidth, newHeight;
  } sizes[] = {{0, 2, 4, 4}, {1, 0, 4, 4}, {1, 2, 0, 4}, {1, 2, 4, 0}};
  for (const auto& s : sizes) {
    Pixels target(16, kWhite);
    EXPECT_FALSE(plat::ResamplePixels({picture.data(), s.width, s.height, 1},
                                      {target.data(), s.newWidth, s.newHeight, 4}))
        << s.width << "x" << s.height << " to " << s.newWidth << "x" << s.newHeight;
    EXPECT_EQ(target, Pixels(16, kWhite));
  }
}

// A request beyond the machine's memory (a column 16384 pixels tall made 2^30
// pixels wide) is refused, not written through a null pointer.
TEST(PictureScale, APictureThereIsNoMemoryForIsRefused) {
  std::ifstream overcommit("/proc/sys/vm/overcommit_memory");
  std::string mode;
  if (overcommit >> mode && mode == "1") {
    GTEST_SKIP() << "vm.overcommit_memory is 1: the memory would be granted page by page";
  }
  const Pixels column(16384, kRed);
  Pixels target(4, kWhite);
  EXPECT_FALSE(plat::ResamplePixels({column.data(), 1, 16384, 1},
                                    {target.data(), 1 << 30, 1, 1 << 30}));
  EXPECT_EQ(target, Pixels(4, kWhite));
}

}  // namespace
