#include "memory/engine.h"

#include <string>

#include "memory/status.h"
#include "platform/application.h"
#include "platform/boxes.h"
#include "platform/memory_os.h"

std::uint64_t LargestRequestBytes() {
  // A 32-bit process cannot hold a block of 2 GiB or more at all.
  return sizeof(void*) == 4 ? (std::uint64_t{1} << 31) - 1 : std::uint64_t{1} << 47;
}

namespace {

plat::Timer* autoFreeTimer = nullptr;

void ReportStatus(const std::string& text, TStatusIcon kind) {
  if (TStatusLine* line = StatusLine()) line->ShowStatus(text, kind);
}

void ReportFigures() {
  if (TStatusLine* line = StatusLine()) line->RefreshMemoryInfo();
}

// Shows an engine box with background cleaning held off while it is open.
// Afterwards the timer runs again if it ran before, or if something started it
// while the box was open (the start-up clean, which starts background cleaning,
// can fall due inside the box). But when background cleaning was switched on or
// off while the box was open, the timer follows that switch, so it never runs
// with cleaning off nor stays off with cleaning on.
void ShowBoxGuarded(plat::BoxKind kind, const std::string& text) {
  if (!autoFreeTimer) {
    plat::ShowBox(kind, text);
    return;
  }
  plat::Timer& timer = *autoFreeTimer;
  const bool wasEnabled = timer.Enabled();
  const bool cleaningBefore = Settings.AutoCleaning;
  timer.SetEnabled(false);
  plat::ShowBox(kind, text);
  const bool startedMeanwhile = timer.Enabled();
  const bool restore = Settings.AutoCleaning != cleaningBefore ? Settings.AutoCleaning
                                                               : wasEnabled || startedMeanwhile;
  // Switching off then on again starts a fresh full interval.
  timer.SetEnabled(false);
  timer.SetEnabled(restore);
}

// One attempt's block: obtained, written and given back. False when the
// memory could not be obtained (a request the process could never hold
// counts as that too); nothing is then left allocated.
bool AllocateAndRelease(std::uint64_t sizeBytes) {
  if (sizeBytes > LargestRequestBytes()) return false;
  plat::Block block = plat::AllocateZeroFilledBlock(sizeBytes);
  if (!block.Obtained()) return false;
  plat::ReleaseBlock(block);
  return true;
}

}  // namespace

void ConnectAutoFreeTimer(plat::Timer* timer) {
  autoFreeTimer = timer;
}

TFreeResult FreeUpMemory(std::uint64_t sizeBytes, std::int32_t attempts, std::uint8_t errorMode) {
  if (sizeBytes == 0) return frReached;
  TFreeResult result;
  const std::string number = plat::IntToStr(static_cast<std::int64_t>(sizeBytes));
  std::int32_t attempt = 1;
  std::uint64_t avail = 0;
  bool obtained;
  do {
    ReportStatus("Working (attempt " + plat::IntToStr(attempt) + ")... please wait", siWorking);
    // A failed attempt ends the run: the remaining attempts are dropped.
    obtained = AllocateAndRelease(sizeBytes);
    if (!obtained) break;
    avail = plat::QueryMemoryStatus().availPhys;
    ++attempt;
  } while (attempt <= attempts && avail < sizeBytes);
  if (!obtained) {
    result = frAllocFailed;
    if (errorMode == emShowMessage) {
      ShowBoxGuarded(plat::BoxKind::Error,
                     "Quorvane: An error has occured while attempting to free " + number +
                         " bytes. You do not have enough memory. Please check your settings.");
    }
  } else if (avail >= sizeBytes) {
    result = frReached;
  } else {
    result = frNotReached;
    if (errorMode == emShowMessage) {
      ShowBoxGuarded(plat::BoxKind::Warning,
                     "Quorvane: Unable to keep " + number +
                         " bytes free! May be you do not have enough physical memory. "
                         "Please check your settings.");
    }
  }
  ReportFigures();
  return result;
}
