// Timers: each one a SetTimer timer of the backend's utility window.

#include "platform/peers.h"
#include "platform/win32/win32_internal.h"

namespace plat::win32 {

namespace {

// The live timers, in a list linked through them (a program has a handful).
// A WM_TIMER can still be queued after its timer was stopped or destroyed:
// such a message finds nothing here, or a stopped timer, and is dropped.
class TimerWindowPeer : public TimerPeer {
 public:
  explicit TimerWindowPeer(Timer& timer) : timer_(timer), next_(first_) {
    static UINT_PTR lastId = 0;
    id_ = ++lastId;
    first_ = this;
  }
  ~TimerWindowPeer() override {
    Stop();
    TimerWindowPeer** link = &first_;
    while (*link != this) link = &(*link)->next_;
    *link = next_;
  }
  static TimerWindowPeer* Find(UINT_PTR id) {
    TimerWindowPeer* timer = first_;
    while (timer && timer->id_ != id) timer = timer->next_;
    return timer;
  }
  void Start(std::uint32_t ms) override {
    // Setting a running timer again restarts its countdown in full.
    running_ = SetTimer(UtilityWindow(), id_, ms, nullptr) != 0;
  }
  void Stop() override {
    if (!running_) return;
    KillTimer(UtilityWindow(), id_);
    running_ = false;
  }
  void Fire() {
    if (running_) timer_.Fire();
  }

 private:
  static TimerWindowPeer* first_;
  Timer& timer_;
  TimerWindowPeer* next_;
  UINT_PTR id_ = 0;
  bool running_ = false;
};

TimerWindowPeer* TimerWindowPeer::first_ = nullptr;

}  // namespace

void FireTimer(UINT_PTR id) {
  if (TimerWindowPeer* timer = TimerWindowPeer::Find(id)) timer->Fire();
}

}  // namespace plat::win32

namespace plat {

std::unique_ptr<TimerPeer> NewTimerPeer(Timer& timer) {
  return std::make_unique<win32::TimerWindowPeer>(timer);
}

}  // namespace plat
