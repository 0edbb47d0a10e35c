// Boots the program's logic on the headless backend with chosen settings,
// registry contents and memory figures; the test then acts as the user would.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/application.h"
#include "platform/headless/headless.h"
#include "settings/settings.h"
#include "ui/main_form.h"

namespace qvtest {

constexpr std::uint64_t MB = 1ull << 20;
// The notification icon's mouse messages as the taskbar sends them.
constexpr std::uint32_t kLeftUp = 0x202;
constexpr std::uint32_t kRightUp = 0x205;

// Figures of an ordinary machine: 512 MB, 200 MB free.
plat::MemoryStatus Machine(std::uint64_t totalPhys = 512 * MB, std::uint64_t availPhys = 200 * MB);

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

 public:
  plat::headless::World& world() { return plat::headless::W(); }
  // The start-up sequence and the message loop's start.
  void Boot();
  // Ends the program as after a terminate request: forms destroyed, newest first.
  void Shutdown();
  TLBMainForm& main() { return *LBMainForm; }
  // The last notification-icon record sent to the shell.
  const plat::headless::NotifyRecord& LastIcon();
  // Box texts shown so far.
  std::vector<std::string> BoxTexts();
  // How many forms the application owns now.
  std::size_t FormCount() const { return plat::App().Forms().size(); }
  // How often `form` was brought to the front.
  int Raised(const plat::Form* form) {
    int n = 0;
    for (const plat::Form* f : world().raised) n += f == form;
    return n;
  }
  // A registry key with every stored setting already present, so start-up
  // shows no first-run box.
  void StoreDefaults();

  bool booted_ = false;
};

}  // namespace qvtest
