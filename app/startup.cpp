#include "app/startup.h"

#include "platform/application.h"
#include "settings/store.h"
#include "ui/main_form.h"
#include "ui/splash_form.h"

void StartUp() {
  plat::AppObject& app = plat::App();
  app.Initialize();
  app.SetTitle("");
  // Before any window: the first-run and start-with-Windows boxes show here.
  LoadSettings();
  app.CreateForm<TSplashForm>();  // the first form: the application's main form
  app.CreateForm<TLBMainForm>();  // hidden
}

int RunProgram() {
  StartUp();
  plat::App().Run();
  plat::App().DestroyForms();
  return 0;
}
