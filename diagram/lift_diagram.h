// The lift diagram: how far the valve stands open at each angle of the cam, one curve for each
// lift setting, as the windows draw it beside the animation and the exporter writes it. The
// lift is in the drawing's own pixels, as the pictures move the valve; the cam's angle counts
// 20 degrees a phase in the direction of a forward run, phase 0 at 0 degrees.
#pragma once

#include <string>
#include <vector>

#include "words/words.h"

namespace valvetrain {

inline constexpr int kDegreesPerPhase = 20;
inline constexpr int kDegreesPerTurn = 360;
inline constexpr int kAngleTickStep = 90;  // the angle axis' ticks: 0, 90, 180, 270, 360

struct LiftPoint {
  int degrees;  // 0..360
  int lift;     // 0: closed
};

// The point of `setting` (0..2) at `phase` (0..17).
LiftPoint LiftAt(int setting, int phase);

// A setting's curve: the point of each phase, 0 to 340 degrees, then phase 0's again at 360,
// closing the turn.
std::vector<LiftPoint> LiftCurve(int setting);

// The largest lift of `setting`: 22, 11 and 3.
int LargestLift(int setting);

// The lift axis' ticks, from 0 up: 0 and each setting's largest lift, the top of the axis the
// largest of all.
std::vector<int> LiftTicks();

// Where `point` lies in a plot area of `width` x `height`, (0, 0) at its top left: the angle
// grows to the right, whatever the language's writing direction, and the lift upwards, the
// largest of all at the top.
struct PlotPosition {
  double x;
  double y;
};
PlotPosition PlotAt(LiftPoint point, double width, double height);

// The valve's lift at lift setting `setting` (0..2) in words, as the diagram names its curves
// and the animation's state is told: "largest lift", "middle lift", "smallest lift".
std::string LiftInWords(int setting, const Words& words = ProgramWords());

// The diagram's words, in the language of `words`:
//   "Lift diagram"
//   "Cam angle in degrees", "Valve lift in pixels"
//   "Lift setting 1 of 3, largest lift: opens 22 pixels"
std::string LiftDiagramTitle(const Words& words = ProgramWords());
std::string AngleAxisName(const Words& words = ProgramWords());
std::string LiftAxisName(const Words& words = ProgramWords());
std::string CurveName(int setting, const Words& words = ProgramWords());

// Where the cam stands and how far the valve is open, at lift setting `setting` (0..2) and
// phase `phase` (0..17), as a step of a stopped cam is told:
//   "Cam at 60 degrees, valve open 22 of 22 pixels."   "Cam at 120 degrees, valve closed."
std::string CamAndValveInWords(int setting, int phase, const Words& words = ProgramWords());

// The diagram's marker in words, as a screen reader reads the diagram:
//   "Cam at 60 degrees, valve open 11 of 11 pixels. Lift setting 2 of 3, middle lift."
std::string MarkerInWords(int setting, int phase, const Words& words = ProgramWords());

// A short name of a setting's column in the diagram's table: "Lift setting 2".
std::string SettingColumnName(int setting, const Words& words = ProgramWords());

// The diagram's text equivalent, as the windows show it beside the drawing: the headings (the
// cam angle, then each setting's SettingColumnName()) and a row for each point of the curves,
// 0 to 360 degrees: the angle, then each setting's lift there.
struct LiftTable {
  std::vector<std::string> headings;
  std::vector<std::vector<int>> rows;
};
LiftTable LiftTableOf(const Words& words = ProgramWords());

}  // namespace valvetrain
