/*
 * A timer whose peer runs only while the timer is enabled with a nonzero interval. A real change
 * to either setting stops the peer and starts it again with the new interval, and Fire ignores
 * ticks outside that state.
 */
#include "platform/timer.h"

#include "platform/application.h"
#include "platform/peers.h"

namespace plat {

Timer::Timer(std::uint32_t interval) : interval_(interval), peer_(NewTimerPeer(*this)) {}

Timer::Timer(std::uint32_t interval, const Event& onTimer) : Timer(interval) {
  OnTimer = onTimer;
}

Timer::~Timer() {
  if (peer_) peer_->Stop();
}

void Timer::SetInterval(std::uint32_t ms) {
  if (ms == interval_) return;
  interval_ = ms;
  Restart();
}

void Timer::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  Restart();
}

void Timer::Restart() {
  if (!peer_) return;
  peer_->Stop();
  if (enabled_ && interval_ != 0) peer_->Start(interval_);
}

void Timer::Fire() {
  if (!enabled_ || interval_ == 0) return;
  App().Dispatch(OnTimer);
}

}  // namespace plat
