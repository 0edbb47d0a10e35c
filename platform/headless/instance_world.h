// The headless backend's other copy of the program, for tests of the start
// that finds one running: whether it holds the claim, from when on its window
// can be found and when it has ended (on the virtual clock of
// plat::headless::W()), whether it answers, and what it was sent.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/instance.h"

namespace plat::headless {

struct CopyWorld {
  static constexpr std::uint64_t kNever = std::numeric_limits<std::uint64_t>::max();

  // Another copy holds the claim; this process then finds it taken.
  bool otherCopyRuns = false;
  // The virtual time from which the other copy's window exists, and the one
  // at which that copy has ended (its window gone, the claim let go).
  std::uint64_t otherWindowFrom = 0;
  std::uint64_t otherCopyEndsAt = kNever;
  // Whether the other copy answers the requests it is sent (a hung one does
  // not), and whether it knows the show message (an older version does not,
  // or the system kept that message from it: it answers 0).
  bool otherAnswers = true;
  bool otherKnowsShow = true;

  // Which of the system's message filters this "system" has, and the calls
  // made to let the show message through, in order.
  enum class Filter { Window, Process };
  bool hasWindowFilter = true;
  bool hasProcessFilter = true;
  std::vector<Filter> filtersOpened;

  // What this process did: claimed the copy as the first, looked for the
  // other's window, sent it requests: the show message, or a request by number.
  enum class Sent { ShowMessage, ShowByNumber, EndByNumber };
  bool claimed = false;
  int windowSearches = 0;
  std::vector<Sent> sent;

  // What the running copy did with a request: the answers it gave its sender
  // before returning, each with how many forms were left at that moment and
  // whether the process had ended; and whether it ended the process.
  struct EarlyAnswer {
    std::intptr_t answer;
    std::size_t formsLeft;
    bool afterEnd;
    bool operator==(const EarlyAnswer& o) const {
      return answer == o.answer && formsLeft == o.formsLeft && afterEnd == o.afterEnd;
    }
  };
  std::vector<EarlyAnswer> earlyAnswers;
  bool processEnded = false;
};

CopyWorld& Copies();

}  // namespace plat::headless
