#include "bench/startup_comparison.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "bench/floor_window.h"
#include "frames/frame_set.h"
#include "testing/display_session.h"
#include "testing/screenshot.h"

namespace valvetrain {
namespace {

using harness::Capture;
using harness::ChildProcess;
using harness::DisplaySession;
using harness::milliseconds;
using harness::ShowsPicture;
using Clock = std::chrono::steady_clock;

constexpr char kProgramCaption[] = "Korvane In3Lifts SpaceBar+-/*mouse,. ESC";

using PictureTest = std::function<bool(const Capture&)>;

// Starts `argv` and returns once its window shows a picture.
ChildProcess StartUntilPicture(DisplaySession& session, const std::vector<std::string>& argv,
                               const std::string& caption, const PictureTest& shows_picture) {
  const auto start = Clock::now();
  ChildProcess process = session.Start(argv);
  const harness::WindowId window = session.WaitForWindow(caption, milliseconds(10'000));
  if (window == 0) throw std::runtime_error(argv[0] + ": no window");
  while (!shows_picture(session.CaptureArea(window, 2, 2, 200, 400))) {
    if (Clock::now() - start > std::chrono::seconds(10)) {
      throw std::runtime_error(argv[0] + ": no picture");
    }
  }
  return process;
}

void Measure(DisplaySession& session, const std::vector<std::string>& argv,
             const std::string& caption, const PictureTest& shows_picture,
             StartupFigures& figures) {
  const auto start = Clock::now();
  ChildProcess process = StartUntilPicture(session, argv, caption, shows_picture);
  figures.first_picture_ms.push_back(
      std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  std::this_thread::sleep_until(start + std::chrono::seconds(2));
  figures.resident_mib.push_back(harness::ResidentMib(process.pid()));
  process.Kill();
}

double CpuShare(DisplaySession& session, const std::vector<std::string>& argv,
                const std::string& caption, const PictureTest& shows_picture, int seconds) {
  ChildProcess process = StartUntilPicture(session, argv, caption, shows_picture);
  const double before = CpuSeconds(process.pid());
  const auto start = Clock::now();
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  const double used = CpuSeconds(process.pid()) - before;
  const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  process.Kill();
  return used / elapsed;
}

// Any of the program's frames (slot 0 is on screen only while the frame table fills), or either
// of the floor's two pictures, filling the surface's inner area.
struct PictureTests {
  PictureTest program, floor;
};

// The floor program as it compares with the program in a session of `kind`: with a caption
// strip of its own wherever the program draws one (all but sway, whose title bars have no
// buttons to take away).
std::vector<std::string> FloorArguments(const std::string& floor, harness::SessionKind kind) {
  if (kind == harness::SessionKind::kSway) return {floor};
  return {floor, "--caption-bar"};
}

PictureTests MakePictureTests() {
  auto frames = std::make_shared<std::vector<FramePicture>>(DrawFrameSet());
  auto floor_pictures = std::make_shared<std::vector<QImage>>(
      std::vector{FloorWindow::Picture(0), FloorWindow::Picture(1)});
  return {[frames](const Capture& c) {
            for (const FramePicture& frame : *frames) {
              if (ShowsPicture(c, [&](int x, int y) { return frame.IsBlack(x, y); })) return true;
            }
            return false;
          },
          [floor_pictures](const Capture& c) {
            for (const QImage& picture : *floor_pictures) {
              if (ShowsPicture(c, [&](int x, int y) { return qGray(picture.pixel(x, y)) == 0; })) {
                return true;
              }
            }
            return false;
          }};
}

}  // namespace

double CpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  const std::string stat{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // Fields after the command name, which ends with the last ')': state is field 3, utime 14.
  std::istringstream fields(stat.substr(stat.rfind(')') + 2));
  std::string field;
  double ticks = 0;
  for (int number = 3; number <= 15 && fields >> field; ++number) {
    if (number >= 14) ticks += std::stod(field);
  }
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

StartupComparison CompareStartup(const std::string& program, const std::string& floor, int runs) {
  const PictureTests tests = MakePictureTests();
  const auto session = harness::StartSession(harness::SessionKind::kX11);
  StartupComparison result;
  for (int run = 0; run < runs; ++run) {
    Measure(*session, {program}, kProgramCaption, tests.program, result.program);
    Measure(*session, FloorArguments(floor, harness::SessionKind::kX11), kFloorCaption, tests.floor,
            result.floor);
  }
  return result;
}

IdleShares CompareIdleCost(const std::string& program, const std::string& floor, int seconds,
                           harness::SessionKind kind) {
  const PictureTests tests = MakePictureTests();
  const auto session = harness::StartSession(kind);
  IdleShares shares;
  shares.program = CpuShare(*session, {program}, kProgramCaption, tests.program, seconds);
  shares.program_with_lift_diagram =
      CpuShare(*session, {program, "--lift-diagram"}, kProgramCaption, tests.program, seconds);
  std::vector<std::string> idle_floor = FloorArguments(floor, kind);
  idle_floor.push_back("--idle");
  shares.floor = CpuShare(*session, idle_floor, kFloorCaption, tests.floor, seconds);
  return shares;
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace valvetrain
