#include "ui/splash_form.h"

#include "platform/application.h"
#include "resources/resource_names.h"
#include "settings/settings.h"
#include "ui/product.h"

TSplashForm* SplashForm = nullptr;

namespace {
constexpr plat::Bounds kSplashBounds{0, 0, 280, 200};
}  // namespace

TSplashForm::TSplashForm()
    : plat::Form(280, 200, "Splash", plat::FrameStyle::None, /*stayOnTop=*/true, plat::kWhite),
      SplashScreenImage(
          std::make_unique<plat::Image>(*this, kSplashBounds, res::kSplashBitmap)) {
  SplashForm = this;
  SplashTimer.OnTimer = [this] { SplashTimerTimer(); };
}

TSplashForm::~TSplashForm() {
  SplashForm = nullptr;
}

void TSplashForm::FormCreate() {
  plat::App().SetTitle(ProductName);
  // No timer would hide the borderless window that stays on top: a stored
  // time that gives no interval shows no splash at all.
  const std::uint32_t shown = SplashInterval(Settings);
  if (shown == 0) {
    plat::App().ShowMainForm = false;
    SplashScreenImage.reset();
    return;
  }
  SplashTimer.SetInterval(shown);
  SplashTimer.SetEnabled(true);
}

void TSplashForm::SplashTimerTimer() {
  SplashTimer.SetEnabled(false);
  Hide();
  SplashScreenImage.reset();
}
