// Timers: each one a SetTimer timer of the backend's utility window.
#include <map>

#include "platform/peers.h"
#include "platform/win32/win32_internal.h"

namespace plat::win32 {

namespace {

class TimerWindowPeer;

// Live timers by identifier. A WM_TIMER can still be queued after its timer
// was stopped or destroyed: such a message finds nothing here, or a stopped
// timer, and is dropped.
std::map<UINT_PTR, TimerWindowPeer*>& Live() {
  static std::map<UINT_PTR, TimerWindowPeer*> live;
  return live;
}

class TimerWindowPeer : public TimerPeer {
 public:
  explicit TimerWindowPeer(Timer& timer) : timer_(timer) {
    static UINT_PTR lastId = 0;
    id_ = ++lastId;
    Live()[id_] = this;
  }
  ~TimerWindowPeer() override {
    Stop();
    Live().erase(id_);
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
  Timer& timer_;
  UINT_PTR id_ = 0;
  bool running_ = false;
};

}  // namespace

void FireTimer(UINT_PTR id) {
  auto found = Live().find(id);
  if (found != Live().end()) found->second->Fire();
}

}  // namespace plat::win32

namespace plat {

std::unique_ptr<TimerPeer> NewTimerPeer(Timer& timer) {
  return std::make_unique<win32::TimerWindowPeer>(timer);
}

}  // namespace plat
