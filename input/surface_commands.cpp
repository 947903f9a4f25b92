/*
 * Passes input on to the handlers that change the shared controller state, until `ended_` is set
 * and stays set.
 */
#include "input/surface_commands.h"

#include "input/keyboard.h"
#include "input/pointer.h"

namespace valvetrain {

void SurfaceCommands::Character(std::int16_t code) {
  if (ended_) return;
  if (TypeCharacter(state_, code) == Afterwards::kEndProgram) End();
}

void SurfaceCommands::Speed(SpeedKey key) {
  if (!ended_) PressSpeedKey(state_, key);
}

void SurfaceCommands::Click() {
  // The qualified name reaches the free function, which this member's own name hides.
  if (!ended_) valvetrain::Click(state_);
}

void SurfaceCommands::DoubleClick() { End(); }

void SurfaceCommands::Move(SurfacePoint position) {
  if (!ended_) valvetrain::Move(state_, position.x, position.y);
}

}  // namespace valvetrain
