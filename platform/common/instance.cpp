#include "platform/instance.h"

#include "platform/application.h"
#include "platform/instance_os.h"

namespace plat {

namespace {

// The first copy makes its window as the toolkit starts, before it loads its
// settings; a start that finds the claim taken but no window yet waits this
// long for it, looking again every kLookAgainMs.
constexpr std::uint32_t kWaitForWindowMs = 5000;
constexpr std::uint32_t kLookAgainMs = 100;

}  // namespace

CopyCommand CommandOf(std::uintptr_t number) {
  switch (number) {
    case static_cast<std::uintptr_t>(CopyCommand::Show):
      return CopyCommand::Show;
    case static_cast<std::uintptr_t>(CopyCommand::End):
      return CopyCommand::End;
    default:
      return CopyCommand::None;
  }
}

bool ClaimOnlyCopy() {
  const std::uint32_t start = os::Milliseconds();
  for (;;) {
    // Taken at once when no other copy runs; while waiting, when the copy
    // that held it has ended (its window goes a moment before it lets go).
    if (os::ClaimSession()) return true;
    if (const os::CopyWindow running = os::FindRunningCopy()) {
      // Whether or not it answers, this process ends: two copies would
      // overwrite each other's settings. A copy of an older version does not
      // know the show message and answers it 0: it is asked by number. One
      // that does not answer in time is not asked again.
      if (os::SendShowRequest(running) == os::Answer::NotTaken) {
        os::SendCopyCommand(running, CopyCommand::Show);
      }
      return false;
    }
    if (os::Milliseconds() - start >= kWaitForWindowMs) return false;
    os::Pause(kLookAgainMs);
  }
}

void AcceptShowRequestFromAnyLevel() {
  // The narrower filter where the system has it; the process-wide one only
  // where it has nothing else.
  if (!os::AllowShowRequestToWindow()) os::AllowShowRequestToProcess();
}

bool CarryOutCommand(CopyCommand command) {
  AppObject& app = App();
  switch (command) {
    case CopyCommand::Show:
      // While the program starts no form has taken the request yet; once it
      // is ending there is nothing left to show.
      if (!app.Terminated()) app.Dispatch(app.OnShowRequest);
      return false;
    case CopyCommand::End:
      return app.EndSession();
    case CopyCommand::None:
      break;
  }
  return false;
}

std::intptr_t AnswerRequest(std::uintptr_t number) {
  const CopyCommand command = CommandOf(number);
  if (command == CopyCommand::None) return 0;
  if (command == CopyCommand::End) os::AnswerSenderNow(1);
  if (CarryOutCommand(command)) os::EndProcessNow();
  return 1;
}

}  // namespace plat
