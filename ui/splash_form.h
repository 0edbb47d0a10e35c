// The splash screen: the first form created, so the application's main form.
// It shows a picture above other windows while the program starts and hides
// itself after SplashDelay; it is never closed before shutdown.
#pragma once

#include <memory>

#include "platform/controls.h"
#include "platform/form.h"
#include "platform/timer.h"

class TSplashForm : public plat::Form {
 public:
  TSplashForm();
  ~TSplashForm() override;
  std::unique_ptr<plat::Image> SplashScreenImage;
  plat::Timer SplashTimer{1500};

  void FormCreate() override;
  void SplashTimerTimer();
};

extern TSplashForm* SplashForm;
