// Timers of the toolkit. A timer with interval 0 never ticks; setting a new
// interval restarts a running countdown, setting the same one changes nothing;
// enabling an enabled timer changes nothing.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/types.h"

namespace plat {

struct TimerPeer;

class Timer {
 public:
  // Timers start stopped.
  explicit Timer(std::uint32_t interval);
  Timer(std::uint32_t interval, const Event& onTimer);
  ~Timer();
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  std::uint32_t Interval() const { return interval_; }
  bool Enabled() const { return enabled_; }
  void SetInterval(std::uint32_t ms);
  void SetEnabled(bool enabled);

  Event OnTimer;
  // For the backends: the countdown ran out.
  void Fire();

 private:
  void Restart();
  std::uint32_t interval_;
  bool enabled_ = false;
  std::unique_ptr<TimerPeer> peer_;
};

}  // namespace plat
