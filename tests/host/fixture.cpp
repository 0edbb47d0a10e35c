/*
 * Resets the application, the headless world, the copy registry and the settings before each test,
 * and fakes the machine's memory figures. Boot runs start-up and then the message loop. TearDown
 * ends a booted program that is still running. The helpers read back the notifications and boxes
 * that the headless world recorded.
 */
#include "tests/host/fixture.h"

#include "app/startup.h"
#include "platform/headless/instance_world.h"
#include "settings/autorun.h"
#include "settings/store.h"
#include "settings/stored_settings.h"

namespace qvtest {

plat::MemoryStatus Machine(std::uint64_t totalPhys, std::uint64_t availPhys) {
  plat::MemoryStatus m;
  // With the defaults, 200*100/512 truncates to 39, so the load is 61 percent.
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
  plat::headless::Copies() = plat::headless::CopyWorld();
  Settings = TSettings();
  MemoryCeilingMB = 0;
  world().memory = Machine();
}

void ProgramTest::TearDown() {
  // Only a booted program that is still running is shut down, so one a test already terminated is
  // not ended twice.
  if (booted_ && !plat::App().Terminated()) Shutdown();
  plat::App().Reset();
}

void ProgramTest::Boot() {
  ASSERT_TRUE(StartUp()) << "this start found another copy running";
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
  for (const TStoredSetting& stored : StoredSettings) {
    world().SetDword(SettingsKeyPath, stored.Name, static_cast<std::uint32_t>(stored.Default()));
  }
  world().keys[plat::headless::KeyName(RunKeyPath)];
}

}  // namespace qvtest
