/*
 * Simulates, on the headless backend's virtual clock, the system side of the one-copy rule:
 * claiming the session, finding the other copy's window and sending it requests. Every call reads
 * or records into the one shared CopyWorld from Copies(), so a test sets its fields first and
 * afterwards checks what was claimed, searched for, sent and answered.
 */
#include "platform/instance_os.h"

#include "platform/application.h"
#include "platform/headless/headless.h"
#include "platform/headless/instance_world.h"

namespace plat {

namespace headless {

CopyWorld& Copies() {
  static CopyWorld world;
  return world;
}

namespace {
// The other copy's window as this backend names it.
constexpr os::CopyWindow kOtherCopyWindow = 0xC0DE;

// The other copy runs only before otherCopyEndsAt: with an end at 3000, a claim at time 3000
// succeeds.
bool OtherCopyRunsNow() {
  return Copies().otherCopyRuns && W().now < Copies().otherCopyEndsAt;
}
}  // namespace

}  // namespace headless

namespace os {

using headless::Copies;

bool ClaimSession() {
  if (headless::OtherCopyRunsNow()) return false;
  Copies().claimed = true;
  return true;
}

CopyWindow FindRunningCopy() {
  ++Copies().windowSearches;
  // The window exists only from otherWindowFrom on, so a search at 500 with otherWindowFrom 1000
  // returns 0 while the claim is still held.
  const bool there = headless::OtherCopyRunsNow() && headless::W().now >= Copies().otherWindowFrom;
  return there ? headless::kOtherCopyWindow : 0;
}

Answer SendShowRequest(CopyWindow window) {
  if (window != headless::kOtherCopyWindow) return Answer::NotTaken;
  Copies().sent.push_back(headless::CopyWorld::Sent::ShowMessage);
  // A hung copy's request is still recorded as sent.
  if (!Copies().otherAnswers) return Answer::NoAnswer;
  return Copies().otherKnowsShow ? Answer::Taken : Answer::NotTaken;
}

Answer SendCopyCommand(CopyWindow window, CopyCommand command) {
  if (window != headless::kOtherCopyWindow) return Answer::NotTaken;
  Copies().sent.push_back(command == CopyCommand::End ? headless::CopyWorld::Sent::EndByNumber
                                                      : headless::CopyWorld::Sent::ShowByNumber);
  return Copies().otherAnswers ? Answer::Taken : Answer::NoAnswer;
}

bool AllowShowRequestToWindow() {
  if (!Copies().hasWindowFilter) return false;
  Copies().filtersOpened.push_back(headless::CopyWorld::Filter::Window);
  return true;
}

bool AllowShowRequestToProcess() {
  if (!Copies().hasProcessFilter) return false;
  Copies().filtersOpened.push_back(headless::CopyWorld::Filter::Process);
  return true;
}

void AnswerSenderNow(std::intptr_t answer) {
  // The form count and ended flag let a test check that the answer came before shutdown.
  Copies().earlyAnswers.push_back({answer, App().Forms().size(), Copies().processEnded});
}

void EndProcessNow() {
  Copies().processEnded = true;
}

std::uint32_t Milliseconds() {
  return static_cast<std::uint32_t>(headless::W().now);
}

// Moves the virtual clock on, so waiting loops reach otherWindowFrom or otherCopyEndsAt without
// real time passing.
void Pause(std::uint32_t ms) {
  headless::W().Advance(ms);
}

}  // namespace os
}  // namespace plat
