// The application object: owns every form, runs the message loop, holds the
// application title and shows the errors that handlers return in an error box.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/form.h"
#include "platform/status.h"

namespace plat {

class AppObject {
 public:
  void Initialize();

  const std::string& Title() const { return title_; }
  void SetTitle(const std::string& title);

  // Creates a form owned by the application; the first one becomes the main
  // form. FormCreate runs once the form is complete.
  template <class T, class... Args>
  T& CreateForm(Args&&... args) {
    auto form = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *form;
    Adopt(std::move(form));
    ref.FormCreate();
    return ref;
  }
  Form* MainForm() const { return forms_.empty() ? nullptr : forms_.front().get(); }
  // Every form, oldest first.
  std::vector<Form*> Forms() const;
  bool Owns(const Form& form) const;
  // Destroys one form now (a dialog whose close action is Free).
  void Release(Form& form);

  // The modal forms open now, the first opened first.
  const std::vector<Form*>& ModalForms() const { return modal_; }
  // Brings the newest modal form (or a box open over it) to the front and
  // makes it the active window; nothing when no modal form is open.
  void ActivateFront();

  // False: the main form is not shown when the message loop starts.
  bool ShowMainForm = true;

  // Shows the main form and runs the message loop until a terminate request.
  // (The headless backend shows the main form and returns at once: its tests
  // drive the events themselves.)
  void Run();
  void Terminate();
  bool Terminated() const { return terminated_; }
  // The end of the Windows session: ends the loop as a terminate request does
  // and runs the shutdown at once, since the process may end when it returns.
  // True when it did. During the start-up (a nested loop of a box, or a call
  // into the shell, can deliver the message before the loop runs) it only
  // ends the loop before it starts: saving forms that are only half made
  // would store their design values over the user's settings.
  bool EndSession();
  // Another start of the program asked this copy to show itself: the main
  // window binds it (platform/instance.h).
  Event OnShowRequest;
  // Destroys the forms, newest first, each one's FormDestroy running while its
  // controls still exist.
  void DestroyForms();

  std::string ExeName() const;

  // Runs an event handler; a failure it returns reaches the error box, and
  // the program goes on.
  void Dispatch(const Event& handler) { ReportError(handler()); }
  // The application-wide error box, for a failed status (nothing for
  // success): the message, with a full stop added when its last character
  // comes after '.', titled with the application title.
  void ReportError(const Status& status);

  void SetBusyCursor(bool busy);

  // Forgets every form without running handlers (for test fixtures).
  void Reset();

 private:
  friend class Form;
  void Adopt(std::unique_ptr<Form> form);
  std::vector<Form*> modal_;
  std::string title_;
  bool terminated_ = false;
  bool running_ = false;
  std::vector<std::unique_ptr<Form>> forms_;
};

AppObject& App();

// Opens a dialog of which only one may exist: while `isOpen` is set (the
// dialog's FormCreate sets it, its FormClose clears it) it only raises the
// open one, without moving or resizing it. Otherwise it creates a T owned by
// the application, keeps it in `instance`, shows it modally and, when its
// close action asked for it, destroys it (and `instance` is null again).
template <class T>
void ShowModalSingle(bool& isOpen, T*& instance) {
  if (isOpen) {
    if (instance) instance->BringToFront();
    return;
  }
  // Once the program is ending (a box of the shutdown may run timers) no new
  // dialog opens.
  if (App().Terminated()) return;
  T* form = &App().CreateForm<T>();
  instance = form;
  form->ShowModal();
  // The end of the session may have destroyed every form meanwhile.
  if (!App().Owns(*form) || !form->FreeAfterModal()) return;
  if (instance == form) instance = nullptr;
  App().Release(*form);
}

// Standard whole-number conversion: leading blanks, then an optional sign and
// decimal digits, or a hexadecimal number after $, x or 0x. Anything else, an
// empty text or a value beyond 32 bits fails with "'text' is not a valid
// integer value".
Result<int> StrToInt(const std::string& text);
// That failure for `text`.
Status NotAnInteger(const std::string& text);

// Decimal text of a whole number, with a minus sign when it is negative.
std::string IntToStr(std::int64_t value);

}  // namespace plat
