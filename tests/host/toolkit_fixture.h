// For tests of the toolkit itself: no form left from an earlier test, and a
// fresh headless world.
#pragma once

#include <gtest/gtest.h>

#include "platform/application.h"
#include "platform/headless/headless.h"

namespace qvtest {

class ToolkitFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::App().Reset();
    plat::headless::W().Reset();
  }
  void TearDown() override { plat::App().Reset(); }
};

}  // namespace qvtest
