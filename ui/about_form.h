// The about box: the product's name, version and notices, and its web
// address as a link. Opened only through ShowAbout, one at a time.
#pragma once

#include "platform/controls.h"
#include "platform/form.h"
#include "resources/resource_names.h"

class TAboutForm : public plat::Form {
 public:
  TAboutForm();
  ~TAboutForm() override;

  // First in Tab order, so that the box opens with the focus on OK and Enter
  // closes it; Tab then reaches the link.
  plat::Button OKBtn{*this, {179, 241, 91, 29}, "OK", plat::mrOk};
  plat::Panel Panel1{*this, {8, 8, 433, 225}, plat::Panel::Bevels::LoweredBoth, plat::kWhite};
  plat::Bevel Bevel1{Panel1, {4, 4, 101, 189}};
  plat::Bevel Bevel2{Panel1, {108, 4, 321, 73}};
  plat::Bevel Bevel3{Panel1, {108, 80, 321, 113}};
  plat::Bevel Bevel4{Panel1, {4, 196, 425, 25}};
  plat::Image Image1{Panel1, {12, 48, 91, 109}, res::kAboutBitmap};
  plat::Image Image2{Panel1, {113, 8, 32, 32}, res::kMainIcon, plat::Image::Kind::Icon};
  plat::Label Label1{Panel1, {148, 8, 276, 33}, "KOLB", plat::Align::Left, &kTitleFont};
  plat::Label Label5{
      Panel1, {160, 44, 260, 16}, "for Windowz 9x/NT", plat::Align::Left, &kLineFont};
  plat::Label Label2{Panel1, {160, 60, 260, 16}, "Version", plat::Align::Left, &kLineFont};
  plat::Label Label7{Panel1,
                     {112, 84, 308, 26},
                     "Lumbrel clone. This program helps you to keep some amount of physical memory "
                     "free to let your system run smoother and faster.",
                     plat::Align::Left,
                     &kSmallFont};
  plat::Label Label3{Panel1, {12, 200, 290, 16}, kCopyright};
  plat::Label Label6{Panel1, {306, 200, 113, 16}, kWebAddress, plat::Align::Right, &kLinkFont};

  static constexpr char kCopyright[] = "Copyright (c) 2026 The Quorvane developers";
  // Under a domain kept for documentation, so the link never leads to
  // someone else's site.
  static constexpr char kWebAddress[] = "http://example.org/";

  void FormCreate() override;
  plat::CloseAction FormClose(plat::CloseAction proposed) override;
  void Label6Click();

 private:
  static const plat::Font kFormFont;
  static const plat::Font kTitleFont;
  static const plat::Font kLineFont;
  static const plat::Font kSmallFont;
  static const plat::Font kLinkFont;
};

// True from the about box's creation to its close: the single-instance guard.
extern bool AboutOpen;
// The most recently created about box; used only while AboutOpen is true.
extern TAboutForm* AboutForm;
