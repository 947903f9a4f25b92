// Benchmarks of the animation's hot path: the pause, one whole pass, and drawing the frames.
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench/accessibility_timing.h"
#include "bench/floor_window.h"
#include "bench/gif_comparison.h"
#include "bench/session_comparison.h"
#include "bench/startup_comparison.h"
#include "controller/step_clock.h"
#include "exporter/export.h"
#include "frames/frame_set.h"
#include "view/form1.h"
#include "view/toolkit_timer.h"

namespace valvetrain {
namespace {

// A shown, started window whose controller is ready to run passes.
class StartedWindow {
 public:
  // With `lift_diagram`, the lift diagram open beside it, its marker following each picture.
  explicit StartedWindow(bool lift_diagram = false) : clock_(timer_), form_(clock_) {
    form_.show();
    if (lift_diagram) form_.OpenLiftDiagram();
    form_.controller().StartUp();
  }
  AnimationController& controller() { return form_.controller(); }

 private:
  ToolkitTimer timer_;  // the program's own pause clock
  MicrosecondClock clock_;
  Form1 form_;
};

void BM_Pause(benchmark::State& state) {
  StartedWindow window;
  window.controller().state().k = static_cast<float>(state.range(0));
  for (auto _ : state) window.controller().Pause();
  state.counters["steps"] = static_cast<double>(PauseSteps(window.controller().state().k));
}
BENCHMARK(BM_Pause)
    ->Arg(0)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(16156)
    ->Arg(100000)
    ->Arg(1000000)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_Pass(benchmark::State& state) {
  StartedWindow window;
  window.controller().state().k = 0;
  for (auto _ : state) window.controller().RunPass();
  state.counters["passes_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Pass)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Whole passes at pause count k, on whatever platform QT_QPA_PLATFORM names: the window's
// pace at the speeds the pointer and the start set, for comparing the desktop's platforms
// with each other and with the web page. Run alone with --benchmark_filter=BM_PassAt.
// Whole passes at pause count state.range(0) in `window`.
void RunPassesAt(StartedWindow& window, benchmark::State& state) {
  window.controller().state().k = static_cast<float>(state.range(0));
  for (auto _ : state) window.controller().RunPass();
  state.counters["passes_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_PassAt(benchmark::State& state) {
  StartedWindow window;
  RunPassesAt(window, state);
}
BENCHMARK(BM_PassAt)
    ->Arg(0)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(4000)
    ->Arg(16156)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(1.0)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_PassAt)
    ->Arg(1000000)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(2)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// The same with the lift diagram open: what following the pictures with its marker costs.
void BM_PassAtWithLiftDiagram(benchmark::State& state) {
  StartedWindow window(true);
  RunPassesAt(window, state);
}
BENCHMARK(BM_PassAtWithLiftDiagram)
    ->Arg(0)
    ->Arg(1000)
    ->Arg(16156)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(1.0)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// The floor program's loop iteration: swap the picture, repaint, handle events.
void BM_FloorPass(benchmark::State& state) {
  FloorWindow window;
  window.show();
  for (auto _ : state) window.Iterate();
}
BENCHMARK(BM_FloorPass)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_DrawAllFrames(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(DrawFrameSet());
}
BENCHMARK(BM_DrawAllFrames)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

// How late each of `pauses` counts of `steps` steps ends past its deadline, in microseconds,
// sorted; on the program's own pause clock, which sleeps in the toolkit's event wait.
std::vector<double> PauseLateness(int pauses, std::int64_t steps) {
  ToolkitTimer timer;
  MicrosecondClock clock(timer);
  std::vector<double> lateness;
  for (int i = 0; i < pauses; ++i) {
    const auto before = std::chrono::steady_clock::now();
    clock.Begin();
    clock.AwaitSteps(steps);
    const auto late = std::chrono::steady_clock::now() - before - std::chrono::microseconds(steps);
    lateness.push_back(std::chrono::duration<double, std::micro>(late).count());
  }
  std::sort(lateness.begin(), lateness.end());
  return lateness;
}

}  // namespace valvetrain

namespace {

// Keeps the median of every benchmark, in microseconds, as it passes them on to the console.
class MedianCollector final : public benchmark::ConsoleReporter {
 public:
  using ConsoleReporter::ConsoleReporter;

  struct Times {
    double real_us = 0, cpu_us = 0;
  };

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median") continue;
      const double to_us = 1e6 / benchmark::GetTimeUnitMultiplier(run.time_unit);
      const std::string& args = run.run_name.args;
      medians[run.run_name.function_name + (args.empty() ? "" : "/" + args)] = {
          run.GetAdjustedRealTime() * to_us, run.GetAdjustedCPUTime() * to_us};
    }
    ConsoleReporter::ReportRuns(runs);
  }

  std::map<std::string, Times> medians;
};

struct Goal {
  std::string figure;
  double value;
  std::string unit;
  std::string goal;
  bool met;
};

std::string Fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// A JSON string of `text`: quotes, backslashes and control characters escaped.
std::string JsonString(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      out += ' ';
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// The 1-minute load average, or null in JSON when the system does not tell it.
std::string LoadAverage() {
  double load = 0;
  return getloadavg(&load, 1) == 1 ? Fixed(load, 2) : "null";
}

// The processor's model as /proc/cpuinfo names it ("model name"), or "" where it does not.
std::string CpuModel() {
  std::ifstream cpuinfo("/proc/cpuinfo");
  for (std::string line; std::getline(cpuinfo, line);) {
    if (line.rfind("model name", 0) != 0) continue;
    const auto colon = line.find(':');
    if (colon == std::string::npos) break;
    const auto start = line.find_first_not_of(" \t", colon + 1);
    return start == std::string::npos ? "" : line.substr(start);
  }
  return "";
}

// When and where the figures were taken: the JSON file's first object (figure "run"), which
// bench/plot_bench.py puts in its plots' titles. `load_start` is read as the run starts.
std::string RunRecord(const std::string& date, const std::string& load_start) {
  return "{\"figure\": \"run\", \"value\": null, \"unit\": \"\", \"goal\": \"\", \"met\": null, "
         "\"date\": " + JsonString(date) + ", \"cores\": " +
         std::to_string(sysconf(_SC_NPROCESSORS_ONLN)) + ", \"cpu\": " + JsonString(CpuModel()) +
         ", \"load_start\": " + load_start + ", \"load_end\": " + LoadAverage() +
         ", \"versions\": {\"qt\": " + JsonString(qVersion()) + "}}";
}

// The time now in UTC, as ISO 8601 with seconds.
std::string UtcNow() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

std::string ProgramFolder() {
  std::error_code error;
  return std::filesystem::read_symlink("/proc/self/exe", error).parent_path().string();
}

}  // namespace

using valvetrain::CompareStartup;
using valvetrain::Median;
using valvetrain::StartupComparison;

int main(int argc, char** argv) {
  const std::string run_date = UtcNow();
  const std::string run_load = LoadAverage();
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Our own options: --startup-runs=N (0 skips the start-up comparison and the idle cost),
  // --pause-lateness (1,000 pauses of 10 ms), --sessions (passes per second on X11 and on
  // Wayland, and the CPU share at the start pace on Wayland) and --json=FILE.
  int startup_runs = 0;
  bool pause_lateness = false;
  bool sessions = false;
  std::string json_path;
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind("--startup-runs=", 0) == 0) {
      startup_runs = std::stoi(arg.substr(15));
    } else if (arg == "--pause-lateness") {
      pause_lateness = true;
    } else if (arg == "--sessions") {
      sessions = true;
    } else if (arg.rfind("--json=", 0) == 0) {
      json_path = arg.substr(7);
    } else {
      args.push_back(argv[i]);
    }
  }
  int bench_argc = static_cast<int>(args.size());
  int toolkit_argc = 1;
  QApplication app(toolkit_argc, argv);
  benchmark::Initialize(&bench_argc, args.data());
  if (benchmark::ReportUnrecognizedArguments(bench_argc, args.data())) return 1;
  MedianCollector collector(isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_ColorTabular
                                                  : benchmark::ConsoleReporter::OO_Tabular);
  benchmark::RunSpecifiedBenchmarks(&collector);
  benchmark::Shutdown();

  std::vector<Goal> goals;
  const auto& m = collector.medians;
  for (int k : {1000, 10000, 100000, 1000000}) {
    const auto found = m.find("BM_Pause/" + std::to_string(k));
    if (found == m.end()) continue;
    const double ratio = found->second.real_us / (k + 1);
    goals.push_back({"pause k=" + std::to_string(k) + " / (k+1) us", ratio, "", "0.99 .. 1.01",
                     ratio >= 0.99 && ratio <= 1.01});
  }
  for (auto [k, most] : {std::pair{1000000, 0.01}, std::pair{16156, 0.05}}) {
    const auto found = m.find("BM_Pause/" + std::to_string(k));
    if (found == m.end()) continue;
    const double share = found->second.cpu_us / found->second.real_us;
    goals.push_back({"pause k=" + std::to_string(k) + ", CPU time / real time", share, "",
                     "<= " + Fixed(most, 2), share <= most});
  }
  if (pause_lateness) {
    const std::vector<double> lateness = valvetrain::PauseLateness(1000, 10001);
    const double p99 = lateness[lateness.size() * 99 / 100];
    goals.push_back(
        {"pause end past deadline, k=10000, p99 of 1000", p99, "us", "<= 50", p99 <= 50});
    goals.push_back({"pause end past deadline, k=10000, median", lateness[lateness.size() / 2],
                     "us", "", true});
  }
  if (auto found = m.find("BM_Pause/0"); found != m.end()) {
    goals.push_back({"pause k=0", found->second.real_us, "us", "< 3", found->second.real_us < 3});
  }
  for (int k : {0, 100, 1000, 4000, 16156, 1000000}) {
    const auto found = m.find("BM_PassAt/" + std::to_string(k));
    if (found == m.end()) continue;
    goals.push_back({"passes per second, k=" + std::to_string(k) + ", " +
                         QGuiApplication::platformName().toStdString(),
                     1e6 / found->second.real_us, "/s", "", true});
  }
  // The lift diagram open against closed: a pass's time at k = 1,000 and 16,156 within 1 %;
  // passes a second at k = 0 at least 0.95 of closed.
  for (int k : {0, 1000, 16156}) {
    const auto open = m.find("BM_PassAtWithLiftDiagram/" + std::to_string(k));
    const auto closed = m.find("BM_PassAt/" + std::to_string(k));
    if (open == m.end() || closed == m.end()) continue;
    const double ratio = open->second.real_us / closed->second.real_us;
    const std::string figure = "lift diagram open / closed, k=" + std::to_string(k);
    if (k == 0) {
      goals.push_back({figure + ", passes a second", 1 / ratio, "", ">= 0.95", 1 / ratio >= 0.95});
    } else {
      goals.push_back({figure + ", pass time", ratio, "", "0.99 .. 1.01",
                       ratio >= 0.99 && ratio <= 1.01});
    }
  }
  const auto pass = m.find("BM_Pass"), floor = m.find("BM_FloorPass");
  if (pass != m.end() && floor != m.end()) {
    goals.push_back({"pass at k=0", pass->second.real_us, "us", "", true});
    goals.push_back({"pass at k=0, CPU", pass->second.cpu_us, "us", "", true});
    goals.push_back({"floor loop iteration", floor->second.real_us, "us", "", true});
    const double ratio = pass->second.real_us / floor->second.real_us;
    goals.push_back({"pass / floor iteration", ratio, "", "<= 1.2", ratio <= 1.2});
  }
  if (auto found = m.find("BM_DrawAllFrames"); found != m.end()) {
    const double ms = found->second.real_us / 1000;
    goals.push_back({"draw all 54 pictures", ms, "ms", "< 5", ms < 5});
  }
  for (const auto& [setting, name] : {std::pair{0, "GIF, setting 0 (18 frames)"},
                                      std::pair{valvetrain::kAllSettings, "GIF, all 54 frames"}}) {
    const valvetrain::GifComparison gif =
        valvetrain::CompareGif(setting, std::filesystem::temp_directory_path().string());
    const std::string figure = std::string(name);
    goals.push_back({figure + ", ours", gif.ours_bytes, "B", "", true});
    goals.push_back({figure + ", gifsicle -O3", gif.gifsicle_bytes, "B", "", true});
    goals.push_back({figure + ", ours / gifsicle", gif.ours_bytes / gif.gifsicle_bytes, "", "<= 1",
                     gif.gifsicle_bytes > 0 && gif.ours_bytes <= gif.gifsicle_bytes});
    goals.push_back({figure + ", time to write ours", gif.write_ms, "ms", "", true});
  }
  if (startup_runs > 0) {
    const std::string folder = ProgramFolder();
    const StartupComparison startup =
        CompareStartup(folder + "/valvetrain", folder + "/valvetrain-floor", startup_runs);
    const double program_ms = Median(startup.program.first_picture_ms);
    const double floor_ms = Median(startup.floor.first_picture_ms);
    const double program_mib = Median(startup.program.resident_mib);
    const double floor_mib = Median(startup.floor.resident_mib);
    const std::string runs = " (" + std::to_string(startup_runs) + " runs, median)";
    goals.push_back({"start to first picture, valvetrain" + runs, program_ms, "ms", "", true});
    goals.push_back({"start to first picture, floor" + runs, floor_ms, "ms", "", true});
    goals.push_back(
        {"start-up / floor", program_ms / floor_ms, "", "<= 1.1", program_ms / floor_ms <= 1.1});
    goals.push_back({"resident memory, valvetrain" + runs, program_mib, "MiB", "", true});
    goals.push_back({"resident memory, floor" + runs, floor_mib, "MiB", "", true});
    goals.push_back(
        {"memory - floor", program_mib - floor_mib, "MiB", "<= 2", program_mib - floor_mib <= 2});
    const valvetrain::IdleShares idle =
        valvetrain::CompareIdleCost(folder + "/valvetrain", folder + "/valvetrain-floor", 10);
    goals.push_back({"CPU share at the start pace, valvetrain (10 s)", idle.program, "", "<= 0.02",
                     idle.program <= 0.02});
    goals.push_back({"CPU share of an idle window, floor (10 s)", idle.floor, "", "", true});
    // (A share below 0.005 is within the process clock's resolution over 10 s: compared as 0.005.)
    const double with_diagram = idle.program_with_lift_diagram;
    goals.push_back({"CPU share at the start pace, lift diagram open (10 s)", with_diagram, "",
                     "<= 1.3 x closed", with_diagram <= 1.3 * std::max(idle.program, 0.005)});

    const valvetrain::AccessibilityAnswers answers = valvetrain::TimeAccessibilityCalls(
        folder + "/valvetrain", VALVETRAIN_SOURCE_DIR "/e2e/accessibility_reader.py", 20);
    const bool answered = answers.call_ms.size() == 20;
    const double most =
        answered ? *std::max_element(answers.call_ms.begin(), answers.call_ms.end()) : 0;
    goals.push_back({"accessibility call at the start pace, median of 20", Median(answers.call_ms),
                     "ms", answered ? "<= 50" : "answered",
                     answered && Median(answers.call_ms) <= 50});
    goals.push_back({"accessibility call at the start pace, slowest of 20", most, "ms", "<= 100",
                     answered && most <= 100});
    goals.push_back({"CPU share at the start pace while they are made", answers.cpu_share, "",
                     "<= 0.02", answers.cpu_share >= 0 && answers.cpu_share <= 0.02});
    const std::vector<double> spoken = valvetrain::TimeSpokenChanges(folder + "/valvetrain", 10);
    const bool all_spoken = spoken.size() == 10;
    const double slowest = all_spoken ? *std::max_element(spoken.begin(), spoken.end()) : 0;
    goals.push_back({"picture of a change to Orca's speech of it, median of 10", Median(spoken),
                     "ms", all_spoken ? "<= 150" : "spoken", all_spoken && Median(spoken) <= 150});
    goals.push_back({"picture of a change to Orca's speech of it, slowest of 10", slowest, "ms",
                     "<= 150", all_spoken && slowest <= 150});
    // The page's live region is spoken by Orca after its own 100 ms wait, hence a goal of its own.
    if (const char* page = std::getenv("VALVETRAIN_PAGE")) {
      for (auto engine : {valvetrain::harness::BrowserEngine::kChromium,
                          valvetrain::harness::BrowserEngine::kFirefox}) {
        const std::vector<double> delays = valvetrain::TimeSpokenPageChanges(page, engine, 10);
        const bool all = delays.size() == 10;
        const double worst = all ? *std::max_element(delays.begin(), delays.end()) : 0;
        const std::string in = ", page in " + valvetrain::harness::BrowserName(engine);
        goals.push_back({"... to Orca's speech, median of 10" + in, Median(delays), "ms",
                         all ? "<= 250" : "spoken", all && Median(delays) <= 250});
        goals.push_back({"... to Orca's speech, slowest of 10" + in, worst, "ms", "<= 250",
                         all && worst <= 250});
      }
    } else {
      std::printf("VALVETRAIN_PAGE unset: the page's speech is not timed\n");
    }
  }

  if (sessions) {
    const std::string folder = ProgramFolder();
    for (auto kind :
         {valvetrain::harness::SessionKind::kX11, valvetrain::harness::SessionKind::kSway}) {
      const std::vector<int> pause_counts = {1000000, 16156, 1000};
      const auto rates = valvetrain::PassRatesIn(kind, folder + "/valvetrain-bench", pause_counts);
      for (int k : pause_counts) {
        const auto found = rates.find(k);
        goals.push_back({"passes per second, k=" + std::to_string(k) + ", " +
                             valvetrain::harness::SessionName(kind) + " session",
                         found == rates.end() ? 0 : found->second, "/s",
                         found == rates.end() ? "measured" : "", found != rates.end()});
      }
    }
    const valvetrain::IdleShares idle =
        valvetrain::CompareIdleCost(folder + "/valvetrain", folder + "/valvetrain-floor", 10,
                                    valvetrain::harness::SessionKind::kSway);
    goals.push_back({"CPU share at the start pace, valvetrain, sway (10 s)", idle.program, "",
                     "<= 0.02", idle.program <= 0.02});
    goals.push_back({"CPU share of an idle window, floor, sway (10 s)", idle.floor, "", "", true});
  }

  std::printf("\n%-52s %12s  %-14s %s\n", "figure", "value", "goal", "");
  for (const Goal& g : goals) {
    std::printf("%-52s %9s %-3s %-14s %s\n", g.figure.c_str(), Fixed(g.value, 3).c_str(),
                g.unit.c_str(), g.goal.c_str(), g.goal.empty() ? "" : (g.met ? "met" : "MISSED"));
  }
  if (!json_path.empty()) {
    std::ofstream json(json_path);
    json << "[\n  " << RunRecord(run_date, run_load) << (goals.empty() ? "" : ",") << "\n";
    for (size_t i = 0; i < goals.size(); ++i) {
      const Goal& g = goals[i];
      json << "  {\"figure\": \"" << g.figure << "\", \"value\": " << Fixed(g.value, 4)
           << ", \"unit\": \"" << g.unit << "\", \"goal\": \"" << g.goal
           << "\", \"met\": " << (g.goal.empty() ? "null" : (g.met ? "true" : "false")) << "}"
           << (i + 1 < goals.size() ? "," : "") << "\n";
    }
    json << "]\n";
    std::printf("\nwritten to %s\n", json_path.c_str());
  }
  return 0;
}
