// The time base of the pause count.
#pragma once

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>

namespace valvetrain {

// Paces a count of equal steps: Begin() starts it, AwaitSteps(n) returns once n steps have
// ended since then. Nothing else of the program's runs meanwhile (a timer's sleep may let the
// window's toolkit answer the window system).
class StepClock {
 public:
  virtual ~StepClock() = default;
  virtual void Begin() = 0;
  virtual void AwaitSteps(std::int64_t steps) = 0;
};

// The monotonic clock and the two ways of waiting for it.
class MonotonicTimer {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;

  virtual ~MonotonicTimer() = default;
  virtual TimePoint Now() = 0;
  // Gives the processor back until `when`; may wake later than that, never earlier.
  virtual void SleepUntil(TimePoint when) = 0;
  // One turn of a busy wait, with the processor's spin-wait hint.
  virtual void Relax() = 0;
};

// The end of a count of `steps` microseconds from `start` (`start` itself for none): the latest
// time the clock can hold when the count would end later than that, some 292 years after the
// clock's zero, instead of a time that wraps round into the past. (Only a pointer hundreds of
// millions of pixels from the surface asks for so long a pause: it never ends, in effect.)
MonotonicTimer::TimePoint CountEnd(MonotonicTimer::TimePoint start, std::int64_t steps);

// The system's monotonic clock; sleeps with clock_nanosleep on an absolute time, with the
// calling thread's timer slack lowered so that the kernel wakes it as promptly as it can.
class SystemTimer final : public MonotonicTimer {
 public:
  SystemTimer();
  TimePoint Now() override;
  void SleepUntil(TimePoint when) override;
  void Relax() override;
};

// How late the last N sleeps woke past the time they were asked for: the worst of them, zero
// before the first. An early wake counts as on time.
template <std::size_t N>
class RecentLateness {
 public:
  using Duration = std::chrono::steady_clock::duration;

  void Record(Duration lateness) {
    lateness_[recorded_++ % N] = std::max(lateness, Duration::zero());
  }
  Duration Worst() const { return *std::max_element(lateness_.begin(), lateness_.end()); }

 private:
  std::array<Duration, N> lateness_{};
  std::size_t recorded_ = 0;
};

// One step is one microsecond, pinned to Begin(): a count of n steps ends exactly n us after
// it, however late anything before ran. While the end is far the thread sleeps, until a margin
// before the end; then it spins to the end, so the end is as exact as a busy wait's. The margin
// follows how late the sleeps have actually woken: the worst of the last 32 wakes plus 50 us,
// within 50 us .. 5 ms (1 ms before the first wake is seen). A count that leaves less than
// kShortestSleep to sleep before its margin only spins: so short a sleep saves little, and the
// caches it leaves cold make the event processing after the count several times slower.
class MicrosecondClock final : public StepClock {
 public:
  using Duration = std::chrono::steady_clock::duration;
  static constexpr Duration kShortestSleep = std::chrono::milliseconds(1);

  MicrosecondClock();  // on the system's clock
  explicit MicrosecondClock(MonotonicTimer& timer);

  void Begin() override;
  void AwaitSteps(std::int64_t steps) override;

  // How long before a count's end the sleep ends, as of now.
  Duration margin() const { return margin_; }

 private:
  SystemTimer system_timer_;
  MonotonicTimer& timer_;
  MonotonicTimer::TimePoint start_;
  Duration margin_;
  RecentLateness<32> wakes_;
};

}  // namespace valvetrain
