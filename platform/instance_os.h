// A seam: each backend (platform/win32/, platform/headless/) implements it;
// only the toolkit in platform/ calls it.
//
// What the operating system offers for one copy of the program per session:
// a named object that the first copy makes, the running copy's window, and a
// message to it. Only the toolkit's own code calls these (platform/instance.h).
#pragma once

#include <cstdint>

#include "platform/instance.h"

namespace plat::os {

// The running copy's window, as the system names it; 0 for none.
using CopyWindow = std::uintptr_t;

// Takes the session's named object for this process, which holds it until it
// ends; the object is made on the first call, or opened when another copy
// made it. False while another copy that still runs holds it; a later call
// may succeed once that copy has ended.
bool ClaimSession();

// The running copy's utility window; 0 while there is none (yet).
CopyWindow FindRunningCopy();

// What became of a request: taken; not taken (the window answered another
// number, or the system did not deliver the message); no answer in time.
enum class Answer { Taken, NotTaken, NoAnswer };

// Each lets the running copy take the foreground, then sends it a request and
// waits a few seconds for its answer: the show request as its own message, or
// a request by its number as the message that every version takes.
Answer SendShowRequest(CopyWindow window);
Answer SendCopyCommand(CopyWindow window, CopyCommand command);

// Windows Vista and later drop a message sent to a process that runs with
// higher rights (an administrator's, a higher integrity level) unless the
// receiver has let that message through its filter. These let the show
// message through: to the utility window alone (Windows 7 and later), or to
// the whole process (Vista). False when the system lacks the call, as
// systems before them do, or refuses it.
bool AllowShowRequestToWindow();
bool AllowShowRequestToProcess();

// Gives the sender of the request now being handled its answer at once,
// before the handler returns; nothing when the request was posted.
void AnswerSenderNow(std::intptr_t answer);
// Ends the process at once (the program has shut down).
void EndProcessNow();

// A millisecond count that wraps, and a pause of the calling thread.
std::uint32_t Milliseconds();
void Pause(std::uint32_t ms);

}  // namespace plat::os
