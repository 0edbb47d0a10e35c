/*
 * Builds the about box and keeps its single instance through AboutOpen and AboutForm. The
 * constructor wires the link label's click to ShellOpen on the label's own text. FormCreate raises
 * AboutOpen and fills in the name and version, and FormClose lowers it and asks for the box to be
 * freed. The destructor clears both globals if the box is destroyed while still registered.
 */
#include "ui/about_form.h"

#include "platform/application.h"
#include "ui/dialogs.h"
#include "ui/link_opener.h"
#include "ui/product.h"

bool AboutOpen = false;
TAboutForm* AboutForm = nullptr;

const plat::Font TAboutForm::kFormFont{"MS Sans Serif", 13, false, false, plat::kBlack};
const plat::Font TAboutForm::kTitleFont{"MS Sans Serif", 30, true, false, plat::kBlack};
const plat::Font TAboutForm::kLineFont{"MS Sans Serif", 15, true, false, plat::kBlack};
const plat::Font TAboutForm::kSmallFont{"MS Sans Serif", 10, false, false, plat::kBlack};
const plat::Font TAboutForm::kLinkFont{"MS Sans Serif", 13, false, true, plat::kBlue};

TAboutForm::TAboutForm()
    : plat::Form(449, 276, "About...", plat::FrameStyle::FixedDialog, kFormFont) {
  Label7.WordWrap = true;
  Label6.HandCursor = true;
  // The label's text is the web address, so a click opens it in the browser.
  Label6.OnClick = [this] { Label6Click(); };
  OKBtn.Glyph = res::kOkGlyph;
  OKBtn.IsDefault = true;
  OKBtn.IsCancel = true;
}

TAboutForm::~TAboutForm() {
  // Destroyed without its close when the program ends while it is open.
  if (AboutForm == this) {
    AboutForm = nullptr;
    AboutOpen = false;
  }
}

void TAboutForm::FormCreate() {
  AboutOpen = true;
  Label1.SetText(ProductName);
  Label2.SetText("Version 1.1 - day 8");
}

plat::CloseAction TAboutForm::FormClose(plat::CloseAction) {
  AboutOpen = false;
  return plat::CloseAction::Free;
}

void TAboutForm::Label6Click() {
  ShellOpen(Label6.Text());
}

void ShowAbout() {
  plat::ShowModalSingle(AboutOpen, AboutForm);
}
