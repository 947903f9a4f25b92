#include "controller/step_clock.h"

#include <time.h>

#include <algorithm>
#include <cerrno>

#if defined(__linux__)
#include <sys/prctl.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace valvetrain {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;

constexpr MicrosecondClock::Duration kFirstMargin = milliseconds(1);
constexpr MicrosecondClock::Duration kMarginOverWorstWake = microseconds(50);
constexpr MicrosecondClock::Duration kLeastMargin = microseconds(50);
constexpr MicrosecondClock::Duration kMostMargin = milliseconds(5);

}  // namespace

MonotonicTimer::TimePoint CountEnd(MonotonicTimer::TimePoint start, std::int64_t steps) {
  using TimePoint = MonotonicTimer::TimePoint;
  constexpr TimePoint::rep kPerStep =
      std::chrono::duration_cast<TimePoint::duration>(microseconds(1)).count();
  if (steps <= 0) return start;
  TimePoint::rep length = 0, end = 0;
  if (__builtin_mul_overflow(steps, kPerStep, &length) ||
      __builtin_add_overflow(start.time_since_epoch().count(), length, &end)) {
    return TimePoint::max();
  }
  return TimePoint(TimePoint::duration(end));
}

SystemTimer::SystemTimer() {
#if defined(__linux__)
  prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
#endif
}

MonotonicTimer::TimePoint SystemTimer::Now() { return std::chrono::steady_clock::now(); }

void SystemTimer::SleepUntil(TimePoint when) {
  const auto since_epoch = when.time_since_epoch();
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since_epoch);
  timespec until{};
  until.tv_sec = static_cast<time_t>(seconds.count());
  until.tv_nsec = static_cast<long>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(since_epoch - seconds).count());
  // steady_clock is CLOCK_MONOTONIC; an absolute deadline does not drift across interruptions.
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
  }
}

void SystemTimer::Relax() {
#if defined(__x86_64__) || defined(__i386__)
  _mm_pause();
#elif defined(__aarch64__)
  __asm__ __volatile__("yield");
#endif
}

MicrosecondClock::MicrosecondClock() : MicrosecondClock(system_timer_) {}

MicrosecondClock::MicrosecondClock(MonotonicTimer& timer) : timer_(timer), margin_(kFirstMargin) {}

void MicrosecondClock::Begin() { start_ = timer_.Now(); }

void MicrosecondClock::AwaitSteps(std::int64_t steps) {
  if (steps <= 0) return;
  const auto end = CountEnd(start_, steps);
  // Sleeping, then spinning the last stretch, instead of counting every step on the processor.
  if (end - timer_.Now() >= margin_ + kShortestSleep) {
    const auto wake = end - margin_;
    timer_.SleepUntil(wake);
    wakes_.Record(timer_.Now() - wake);
    margin_ = std::clamp(wakes_.Worst() + kMarginOverWorstWake, kLeastMargin, kMostMargin);
  }
  while (timer_.Now() < end) timer_.Relax();
}

}  // namespace valvetrain
