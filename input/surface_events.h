// The surface's input, held from its arrival until the window's next event processing.
#pragma once

#include <cstdint>
#include <vector>

#include "input/speed_keys.h"
#include "input/surface_commands.h"
#include "input/surface_units.h"

namespace valvetrain {

struct SurfaceEvent {
  enum class Kind { kCharacter, kSpeedKey, kClick, kDoubleClick, kMove };
  Kind kind;
  std::int16_t code;      // kCharacter
  SurfacePoint position;  // kMove
  SpeedKey key = {};      // kSpeedKey

  static SurfaceEvent Character(std::int16_t code) { return {Kind::kCharacter, code, {}}; }
  static SurfaceEvent Speed(SpeedKey key) { return {Kind::kSpeedKey, 0, {}, key}; }
  static SurfaceEvent Click() { return {Kind::kClick, 0, {}}; }
  static SurfaceEvent DoubleClick() { return {Kind::kDoubleClick, 0, {}}; }
  static SurfaceEvent Move(SurfacePoint position) { return {Kind::kMove, 0, position}; }
};

class SurfaceEventQueue {
 public:
  void Push(const SurfaceEvent& event) { events_.push_back(event); }

  // Hands every held event to `commands` in the order they arrived, and lets go of them all.
  void HandTo(SurfaceCommands& commands);

  bool empty() const { return events_.empty(); }

 private:
  std::vector<SurfaceEvent> events_;
};

}  // namespace valvetrain
