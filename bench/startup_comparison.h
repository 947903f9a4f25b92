// Start-up time and memory of the program against the floor program, in a private display session.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "testing/display_session.h"

namespace valvetrain {

struct StartupFigures {
  std::vector<double> first_picture_ms;  // from starting the process to its first picture on screen
  std::vector<double> resident_mib;      // resident memory two seconds after the start
};

struct StartupComparison {
  StartupFigures program;
  StartupFigures floor;
};

// Starts `program` and `floor` alternately, `runs` times each, in an X11 session (Xvfb with
// openbox). The time to the first picture is polled from the X server: one of the program's frames
// (slot 0 comes first but stays only while the frame table fills, then slot 1 follows), or either
// of the floor's two pictures, filling the surface's inner area.
StartupComparison CompareStartup(const std::string& program, const std::string& floor, int runs);

// The share of one core that `program` (at its start pace, no input; and again started with
// --lift-diagram, its lift diagram open beside it) and `floor` (started with --idle: its window
// shown, nothing to do) use over `seconds` once their first picture is on screen, from the
// process's CPU time in /proc; in a session of `kind` (by default X11: Xvfb with openbox).
struct IdleShares {
  double program = 0;
  double program_with_lift_diagram = 0;
  double floor = 0;
};
IdleShares CompareIdleCost(const std::string& program, const std::string& floor, int seconds,
                           harness::SessionKind kind = harness::SessionKind::kX11);

double Median(std::vector<double> values);

// User plus system time of process `pid` so far, in seconds.
double CpuSeconds(pid_t pid);

}  // namespace valvetrain
