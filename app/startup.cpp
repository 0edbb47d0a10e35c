#include "app/startup.h"

#include "platform/application.h"
#include "platform/instance.h"
#include "settings/settings.h"
#include "settings/store.h"
#include "ui/main_form.h"
#include "ui/splash_form.h"

bool StartUp() {
  // First of all: a second start in this session hands over to the copy that
  // runs, and ends without a window of its own or a look at the settings.
  if (!plat::ClaimOnlyCopy()) return false;
  plat::AppObject& app = plat::App();
  app.Initialize();
  // Before the settings' boxes: a second start may come while one is open.
  plat::AcceptShowRequestFromAnyLevel();
  app.SetTitle("");
  // Before any window: the first-run and start-with-Windows boxes show here.
  // A value the key lacks keeps its default.
  Settings = TSettings();
  LoadSettings();
  app.CreateForm<TSplashForm>();  // the first form: the application's main form
  app.CreateForm<TLBMainForm>();  // hidden
  return true;
}

int RunProgram() {
  if (!StartUp()) return 0;
  plat::App().Run();
  plat::App().DestroyForms();
  return 0;
}
