// One copy of the program per logged-on user, and the requests that a later
// start of it (or an installer) makes of the copy that runs.
//
// A start claims the session's copy before anything else happens. When
// another copy holds it, the new process asks that one to show its main
// window and ends, having shown nothing and touched no setting. The running
// copy takes requests as registered window messages to its utility window
// (the backend's part): the show request as a message of its own, which
// alone may come from a process with fewer rights, and both requests by
// number as the older message that installers send; what each request does
// is decided here.
#pragma once

#include <cstdint>

#include "resources/shared_names.h"

namespace plat {

// The requests, numbered as they travel in the message's wParam. The numbers
// are fixed: installers send them (resources/shared_names.h).
enum class CopyCommand : std::uint8_t {
  None = 0,  // not a request of ours
  Show = QV_COMMAND_SHOW,  // show the main window and bring it to the front
  End = QV_COMMAND_END,    // end as at the end of the Windows session: settings saved, no question
};

// The request a message's number stands for; None for any other number.
CopyCommand CommandOf(std::uintptr_t number);

// True when this process is the session's only copy and goes on to start.
// False when another copy runs: it has been asked to come to the front (or
// did not answer, or had made no window after a few seconds of waiting), and
// this process ends at once without starting a second copy. A copy that does
// not take the show message (an older version) is asked by number.
bool ClaimOnlyCopy();

// Once the toolkit is initialised: lets the show request of a later start
// reach this copy whatever rights either runs with. Only that one: it is safe
// from anyone on the desktop, since it only shows the window. The end request
// stays with processes of this copy's level or higher (an installer runs with
// an administrator's rights), so that a process with fewer rights cannot end
// the program at will.
void AcceptShowRequestFromAnyLevel();

// For the backends: a request reached the running copy. Show raises the
// application's show request; End ends the program as the end of the
// session does. True when the program has shut down and the process must
// end now, before the caller returns into a box or dialog whose window is
// gone. (During the start-up an end request only stops the loop before it
// runs; the start-up then finishes and the normal shutdown saves.)
bool CarryOutCommand(CopyCommand command);

// For the backends: the running copy's answer to a request's message, 1 when
// it took the request and 0 for any other number. An end request is answered
// before it is carried out (os::AnswerSenderNow), since the process ends
// without returning here (os::EndProcessNow): an installer waiting for the
// answer learns at once that the program is ending.
std::intptr_t AnswerRequest(std::uintptr_t number);

}  // namespace plat
