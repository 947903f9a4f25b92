// The lift diagram as an SVG drawing: for handouts and slides, and in the web page.
#pragma once

#include <optional>
#include <string>

#include "diagram/lift_drawing.h"
#include "words/words.h"

namespace valvetrain {

// An SVG document of the lift diagram as LayOutLiftDiagram() lays it out, its words in the
// language of `words`: the title; the cam angle from 0 to 360 degrees to the right, a
// tick each 90; the valve lift upwards, a tick at 0 and at each setting's largest lift; one
// curve per lift setting through its 19 points, each drawn its own way (solid, dashed,
// dotted) so that the three stay apart in black and white, and named below the axes. Each
// curve is a polyline with the attribute data-setting (0..2). The drawing names itself (role
// img, its title) and describes its curves (desc) for assistive technology. With `marker`, its
// setting's curve drawn strongest and the marker last, as a group with the id "lift-marker":
// a line across the plot (x1 = x2 at the marker) and a circle (cx, cy) on the curve.
std::string LiftDiagramSvg(const Words& words = ProgramWords(),
                           std::optional<MarkerPlace> marker = std::nullopt);

}  // namespace valvetrain
