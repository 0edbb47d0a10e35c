#include "ui/splash_form.h"

#include "platform/application.h"
#include "resources/resource_names.h"
#include "settings/settings.h"
#include "ui/product.h"

TSplashForm* SplashForm = nullptr;

TSplashForm::TSplashForm()
    : plat::Form(280, 200, "Splash", plat::FrameStyle::None, /*stayOnTop=*/true, plat::kWhite),
      SplashScreenImage(
          std::make_unique<plat::Image>(*this, plat::Bounds{0, 0, 280, 200}, res::kSplashBitmap)) {
  SplashForm = this;
  SplashTimer.OnTimer = [this] { SplashTimerTimer(); };
}

TSplashForm::~TSplashForm() {
  SplashForm = nullptr;
}

void TSplashForm::FormCreate() {
  plat::App().SetTitle(ProductName);
  // A splash time of 0 (or below) can only come from an edited registry; a
  // timer would never hide the borderless, always-on-top window then (or
  // only after weeks), so there is no splash at all.
  if (Settings.SplashDelay <= 0) {
    plat::App().ShowMainForm = false;
    SplashScreenImage.reset();
    return;
  }
  SplashTimer.SetInterval(static_cast<std::uint32_t>(Settings.SplashDelay));
  SplashTimer.SetEnabled(true);
}

void TSplashForm::SplashTimerTimer() {
  SplashTimer.SetEnabled(false);
  Hide();
  SplashScreenImage.reset();
}
