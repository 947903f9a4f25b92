// The controller state: every field the animation loop and the input handlers share.
#pragma once

#include <cstdint>

namespace valvetrain {

// The run codes held in `n`. The pass rules add a running code to the phase, so they are
// plain numbers: 1 moves the cam forward, and a backward run is 1 as well, with `m` set.
inline constexpr std::int32_t kStopped = 0;
inline constexpr std::int32_t kRunning = 1;
inline constexpr std::int32_t kRunForwardRequest = 3;
inline constexpr std::int32_t kRunBackwardRequest = -1;
inline constexpr std::int32_t kStepForwardRequest = 2;
inline constexpr std::int32_t kStepBackRequest = -2;

// The directions of the next lift-setting change held in `updo`.
inline constexpr std::int32_t kTowardSmallerLift = 1;  // hl grows: setting 2 lifts least
inline constexpr std::int32_t kTowardLargerLift = -1;

// The modes held in `nm`.
inline constexpr std::int32_t kAutoMode = 0;    // the pointer's position sets the pace
inline constexpr std::int32_t kManualMode = 1;  // pointer movements step the cam

// All fields are zero when the window is created; start-up sets the start values.
struct ControllerState {
  float k = 0;            // pause count: each pass counts from 0 up to k
  std::int32_t l = 0;     // cam phase, 0..17
  std::int32_t m = 0;     // 1 while running backward
  std::int32_t mm = 0;    // 1 while running forward after a run-forward request
  std::int32_t n = 0;     // run code
  std::int32_t m1 = 0;    // m saved on entering manual mode
  std::int32_t mm1 = 0;   // mm saved on entering manual mode
  std::int32_t n1 = 0;    // n saved on entering manual mode
  std::int32_t nm = 0;    // mode
  float yyy = 0;          // last pointer Y seen in manual mode, surface units
  std::int32_t hl = 0;    // lift setting, 0..2
  std::int32_t updo = 0;  // direction of the next lift-setting change

  friend bool operator==(const ControllerState&, const ControllerState&) = default;
};

}  // namespace valvetrain
