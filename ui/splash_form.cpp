#include "ui/splash_form.h"

#include "memory/status.h"
#include "platform/application.h"
#include "settings/settings.h"

TSplashForm* SplashForm = nullptr;

TSplashForm::TSplashForm()
    : plat::Form(280, 200, "Splash", plat::FrameStyle::None, /*stayOnTop=*/true, plat::kWhite),
      SplashScreenImage(
          std::make_unique<plat::Image>(*this, plat::Bounds{0, 0, 280, 200}, "SPLASH")) {
  SplashForm = this;
  SplashTimer.OnTimer = [this] { SplashTimerTimer(); };
}

TSplashForm::~TSplashForm() {
  SplashForm = nullptr;
}

void TSplashForm::FormCreate() {
  plat::App().SetTitle(ProductName);
  SplashTimer.SetInterval(static_cast<std::uint32_t>(Settings.SplashDelay));
  SplashTimer.SetEnabled(true);
}

void TSplashForm::SplashTimerTimer() {
  SplashTimer.SetEnabled(false);
  Hide();
  SplashScreenImage.reset();
}
