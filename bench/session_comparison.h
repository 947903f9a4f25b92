// The window's pace on each kind of display session: whole passes per second at a few pause
// counts, measured by running the benchmark program itself as a client of a private session.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "testing/display_session.h"

namespace valvetrain {

// Runs `bench` (valvetrain-bench) with --benchmark_filter for BM_PassAt at each of `pause_counts`
// as a client of a new session of `kind`, on Qt's platform for it (xcb or wayland), and reads
// the passes per second it prints: pause count -> passes per second, empty when the run failed.
std::map<int, double> PassRatesIn(harness::SessionKind kind, const std::string& bench,
                                  const std::vector<int>& pause_counts);

}  // namespace valvetrain
