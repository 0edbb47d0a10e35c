/*
 * Keeps one process-wide application object, made on the first call to App(). It owns every form
 * through unique pointers and keeps a separate list of open modal forms that point into that list.
 * Run shows the main form, unless ShowMainForm is cleared or Terminate came first, and then enters
 * the backend loop. Terminate posts a quit only once, and EndSession also destroys every form if
 * Run was reached. Release and DestroyForms both drop a form from the modal list before its
 * FormDestroy runs.
 */
#include "platform/application.h"

#include <algorithm>

#include "platform/boxes.h"
#include "platform/peers.h"
#include "platform/shell_os.h"

namespace plat {

AppObject& App() {
  static AppObject app;
  return app;
}

void AppObject::Initialize() {
  backend::Initialize();
}

void AppObject::SetTitle(const std::string& title) {
  // Setting the title it already has makes no backend call.
  if (title == title_) return;
  title_ = title;
  backend::SetTitle(title);
}

void AppObject::Adopt(std::unique_ptr<Form> form) {
  forms_.push_back(std::move(form));
}

bool AppObject::Owns(const Form& form) const {
  return std::any_of(forms_.begin(), forms_.end(), [&](auto& f) { return f.get() == &form; });
}

std::vector<Form*> AppObject::Forms() const {
  std::vector<Form*> forms;
  for (const auto& form : forms_) forms.push_back(form.get());
  return forms;
}

void AppObject::Release(Form& form) {
  auto it = std::find_if(forms_.begin(), forms_.end(), [&](auto& f) { return f.get() == &form; });
  if (it == forms_.end()) return;
  // The form leaves the list before FormDestroy runs, so Owns and Forms no longer see it during
  // that call; it is deleted when doomed goes out of scope.
  std::unique_ptr<Form> doomed = std::move(*it);
  forms_.erase(it);
  modal_.erase(std::remove(modal_.begin(), modal_.end(), doomed.get()), modal_.end());
  doomed->FormDestroy();
}

void AppObject::ActivateFront() {
  if (!modal_.empty() && modal_.back()->Peer()) modal_.back()->Peer()->BringToFront();
}

void AppObject::Run() {
  running_ = true;
  // running_ is set even here, so a later EndSession still destroys the forms.
  if (terminated_) return;
  if (Form* main = MainForm(); main && ShowMainForm) main->Show();
  backend::RunLoop();
}

void AppObject::Terminate() {
  if (terminated_) return;
  terminated_ = true;
  backend::PostQuit();
}

bool AppObject::EndSession() {
  Terminate();
  if (!running_) return false;
  DestroyForms();
  return true;
}

void AppObject::DestroyForms() {
  while (!forms_.empty()) {
    std::unique_ptr<Form> form = std::move(forms_.back());
    forms_.pop_back();
    modal_.erase(std::remove(modal_.begin(), modal_.end(), form.get()), modal_.end());
    form->FormDestroy();
  }
}

std::string AppObject::ExeName() const {
  return ExecutablePath();
}

void AppObject::ReportError(const Status& status) {
  if (status.Ok()) return;
  std::string text = status.Message();
  // "Disk full" becomes "Disk full.", while text ending in '.', '!' or ')' is left as it is.
  if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
  ShowErrorBox(title_, text);
}

void AppObject::SetBusyCursor(bool busy) {
  backend::SetBusyCursor(busy);
}

void AppObject::Reset() {
  forms_.clear();
  modal_.clear();
  ShowMainForm = true;
  OnShowRequest = nullptr;
  terminated_ = false;
  running_ = false;
  title_.clear();
}

}  // namespace plat
