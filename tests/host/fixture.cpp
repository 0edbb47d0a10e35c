#include "tests/host/fixture.h"

#include "app/startup.h"
#include "settings/store.h"

namespace qvtest {

plat::MemoryStatus Machine(std::uint64_t totalPhys, std::uint64_t availPhys) {
  plat::MemoryStatus m;
  m.memoryLoad = static_cast<std::uint32_t>(100 - availPhys * 100 / totalPhys);
  m.totalPhys = totalPhys;
  m.availPhys = availPhys;
  m.totalPageFile = 2 * totalPhys;
  m.availPageFile = totalPhys;
  return m;
}

void ProgramTest::SetUp() {
  plat::App().Reset();
  world().Reset();
  Settings = TSettings();
  MemoryCeilingMB = 0;
  world().memory = Machine();
}

void ProgramTest::TearDown() {
  if (booted_ && !plat::App().Terminated()) Shutdown();
  plat::App().Reset();
}

void ProgramTest::Boot() {
  StartUp();
  plat::App().Run();
  booted_ = true;
}

void ProgramTest::Shutdown() {
  plat::App().Terminate();
  plat::App().DestroyForms();
}

const plat::headless::NotifyRecord& ProgramTest::LastIcon() {
  EXPECT_FALSE(world().notifications.empty());
  return world().notifications.back();
}

std::vector<std::string> ProgramTest::BoxTexts() {
  std::vector<std::string> texts;
  for (auto& box : world().boxes) texts.push_back(box.text);
  return texts;
}

void ProgramTest::StoreDefaults() {
  const TSettings d;
  auto put = [&](const char* name, std::uint32_t v) { world().SetDword(SettingsKeyPath, name, v); };
  put("FreeNowSize", d.FreeNowSize);
  put("FreeNowAt", d.FreeNowAt);
  put("SplashDelay", d.SplashDelay);
  put("DisplayDelay", d.DisplayDelay);
  put("SUCleanSize", d.SUCleanSize);
  put("SUCleanDelay", d.SUCleanDelay);
  put("SUCleanRetries", d.SUCleanRetries);
  put("AutoCleaning", d.AutoCleaning);
  put("AutoError", d.AutoError);
  put("AutoCleanRetries", d.AutoCleanRetries);
  put("AutoCleanMax", d.AutoCleanMax);
  put("AutoCleanSize", d.AutoCleanSize);
  put("AutoCleanDelay", d.AutoCleanDelay);
  world().keys[plat::headless::KeyName("Software\\Microsoft\\Windows\\CurrentVersion\\Run")];
}

}  // namespace qvtest
