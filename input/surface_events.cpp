/*
 * Replays the held events through SurfaceCommands in the order they were pushed and then empties
 * the queue.
 */
#include "input/surface_events.h"

namespace valvetrain {

void SurfaceEventQueue::HandTo(SurfaceCommands& commands) {
  for (const SurfaceEvent& event : events_) {
    switch (event.kind) {
      case SurfaceEvent::Kind::kCharacter:
        commands.Character(event.code);
        break;
      case SurfaceEvent::Kind::kSpeedKey:
        commands.Speed(event.key);
        break;
      case SurfaceEvent::Kind::kClick:
        commands.Click();
        break;
      case SurfaceEvent::Kind::kDoubleClick:
        commands.DoubleClick();
        break;
      case SurfaceEvent::Kind::kMove:
        commands.Move(event.position);
        break;
    }
  }
  // Events behind one that ended the program go too; none is kept for a later call.
  events_.clear();
}

}  // namespace valvetrain
