#include "diagram/lift_diagram.h"

#include <algorithm>

#include "frames/frame_slots.h"
#include "frames/valve_train.h"
#include "words/message_format.h"

namespace valvetrain {

LiftPoint LiftAt(int setting, int phase) {
  return {phase * kDegreesPerPhase, ValveLift(setting, phase)};
}

std::vector<LiftPoint> LiftCurve(int setting) {
  std::vector<LiftPoint> curve;
  for (int phase = 0; phase < kPhases; ++phase) curve.push_back(LiftAt(setting, phase));
  curve.push_back({kDegreesPerTurn, curve.front().lift});
  return curve;
}

int LargestLift(int setting) {
  int largest = 0;
  for (const LiftPoint& point : LiftCurve(setting)) largest = std::max(largest, point.lift);
  return largest;
}

std::vector<int> LiftTicks() {
  std::vector<int> ticks = {0};
  for (int setting = 0; setting < kLiftSettings; ++setting) {
    ticks.push_back(LargestLift(setting));
  }
  std::sort(ticks.begin(), ticks.end());
  ticks.erase(std::unique(ticks.begin(), ticks.end()), ticks.end());
  return ticks;
}

PlotPosition PlotAt(LiftPoint point, double width, double height) {
  const double top = LiftTicks().back();
  return {width * point.degrees / kDegreesPerTurn, height - height * point.lift / top};
}

std::string LiftInWords(int setting, const Words& words) {
  switch (setting) {
    case 0:
      // TRANSLATORS: the valve's lift at lift setting 1 of 3, said as %3$s in the sentences
      // that tell the state of the animation and in the names of the lift diagram's curves.
      return words.Translate("largest lift");
    case 1:
      // TRANSLATORS: the valve's lift at lift setting 2 of 3, said as %3$s in the sentences
      // that tell the state of the animation and in the names of the lift diagram's curves.
      return words.Translate("middle lift");
    default:
      // TRANSLATORS: the valve's lift at lift setting 3 of 3, said as %3$s in the sentences
      // that tell the state of the animation and in the names of the lift diagram's curves.
      return words.Translate("smallest lift");
  }
}

std::string LiftDiagramTitle(const Words& words) {
  // TRANSLATORS: the title of the diagram of the valve's lift over the cam's angle, and of the
  // window that shows it.
  return words.Translate("Lift diagram");
}

std::string AngleAxisName(const Words& words) {
  // TRANSLATORS: the name of the lift diagram's horizontal axis, the cam's angle from 0 to 360.
  return words.Translate("Cam angle in degrees");
}

std::string LiftAxisName(const Words& words) {
  // TRANSLATORS: the name of the lift diagram's vertical axis, how far the valve stands open,
  // measured in the drawing's pixels.
  return words.Translate("Valve lift in pixels");
}

std::string CurveName(int setting, const Words& words) {
  const unsigned long largest = static_cast<unsigned long>(LargestLift(setting));
  const std::string pattern = words.TranslatePlural(
      // TRANSLATORS: the name of one curve of the lift diagram. %1$d is the lift setting (1, 2
      // or 3), %2$d how many there are (3), %3$s the valve's lift at that setting ("largest
      // lift", "middle lift" or "smallest lift"), %4$d how far the valve opens at most there,
      // in the drawing's pixels (22, 11 or 3).
      "Lift setting %1$d of %2$d, %3$s: opens %4$d pixel",
      "Lift setting %1$d of %2$d, %3$s: opens %4$d pixels", largest);
  return FormatMessage(pattern,
                       {Decimal(static_cast<unsigned long>(setting) + 1), Decimal(kLiftSettings),
                        LiftInWords(setting, words), Decimal(largest)});
}

std::string CamAndValveInWords(int setting, int phase, const Words& words) {
  const LiftPoint point = LiftAt(setting, phase);
  const unsigned long largest = static_cast<unsigned long>(LargestLift(setting));
  if (point.lift == 0) {
    const std::string pattern = words.TranslatePlural(
        // TRANSLATORS: told when a stopped cam steps to where the valve is closed. %1$d is the
        // cam's angle, 0 to 340.
        "Cam at %1$d degree, valve closed.", "Cam at %1$d degrees, valve closed.",
        static_cast<unsigned long>(point.degrees));
    return FormatMessage(pattern, {Decimal(static_cast<unsigned long>(point.degrees))});
  }
  const std::string pattern = words.TranslatePlural(
      // TRANSLATORS: told when a stopped cam steps to where the valve stands open. %1$d is the
      // cam's angle, 0 to 340, %2$d how far the valve is open, %3$d how far it opens at most at
      // this lift setting (22, 11 or 3), both in the drawing's pixels.
      "Cam at %1$d degrees, valve open %2$d of %3$d pixel.",
      "Cam at %1$d degrees, valve open %2$d of %3$d pixels.", largest);
  return FormatMessage(pattern,
                       {Decimal(static_cast<unsigned long>(point.degrees)),
                        Decimal(static_cast<unsigned long>(point.lift)), Decimal(largest)});
}

std::string MarkerInWords(int setting, int phase, const Words& words) {
  const std::string pattern =
      // TRANSLATORS: the lift setting of the lift diagram's marker, after where the cam stands.
      // %1$d is the lift setting (1, 2 or 3), %2$d how many there are (3), %3$s the valve's
      // lift at that setting ("largest lift", "middle lift" or "smallest lift").
      words.Translate("Lift setting %1$d of %2$d, %3$s.");
  return CamAndValveInWords(setting, phase, words) + " " +
         FormatMessage(pattern, {Decimal(static_cast<unsigned long>(setting) + 1),
                                 Decimal(kLiftSettings), LiftInWords(setting, words)});
}

std::string SettingColumnName(int setting, const Words& words) {
  // TRANSLATORS: the heading of one column of the lift diagram's table, the valve's lift at
  // one lift setting; %1$d is the setting, 1, 2 or 3.
  const std::string pattern = words.Translate("Lift setting %1$d");
  return FormatMessage(pattern, {Decimal(static_cast<unsigned long>(setting) + 1)});
}

LiftTable LiftTableOf(const Words& words) {
  LiftTable table;
  table.headings.push_back(AngleAxisName(words));
  for (int setting = 0; setting < kLiftSettings; ++setting) {
    table.headings.push_back(SettingColumnName(setting, words));
  }
  std::vector<std::vector<LiftPoint>> curves;
  for (int setting = 0; setting < kLiftSettings; ++setting) curves.push_back(LiftCurve(setting));
  for (size_t point = 0; point < curves.front().size(); ++point) {
    std::vector<int> row{curves.front()[point].degrees};
    for (const std::vector<LiftPoint>& curve : curves) row.push_back(curve[point].lift);
    table.rows.push_back(std::move(row));
  }
  return table;
}

}  // namespace valvetrain
