// The lift diagram in the page: the drawing, its marker and its table in the page's "Lift
// diagram" disclosure, as the core lays them out.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "diagram/lift_drawing.h"
#include "frames/frame_slots.h"

namespace valvetrain {

// The page holds #lift-diagram, a disclosure, and in it #lift-drawing (the drawing, an SVG of
// LiftDiagramSvg() with its marker), #lift-marker-words (the marker in words) and #lift-table
// (LiftTableOf()). Show() puts the drawing and the table in place at once, open or closed;
// then, while the disclosure is open, the marker follows the picture on screen: its setting's
// curve drawn strongest, and the marker's line, ring and words moved, at most once a frame of
// the browser's (the page applies the latest at its next frame). Each layout is made once.
class PageLiftDiagram {
 public:
  // The picture of `slot` is on screen. Cheap when nothing changed; the page's turns call it.
  void Show(int slot);

 private:
  struct Mark {
    DrawnMarker marker;
    std::string words;
  };
  const Mark& MarkOf(int slot);

  std::optional<int> drawn_setting_;  // whose whole drawing the page has
  std::optional<int> marked_slot_;    // where the page's marker is
  std::array<std::optional<Mark>, kFrameSlots> marks_;
  std::array<std::string, kLiftSettings> drawings_;
};

}  // namespace valvetrain
