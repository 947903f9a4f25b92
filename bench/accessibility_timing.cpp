#include "bench/accessibility_timing.h"

#include <chrono>
#include <optional>
#include <sstream>

#include "bench/startup_comparison.h"
#include "testing/display_session.h"
#include "testing/session_bus.h"

namespace valvetrain {
namespace {

using Clock = std::chrono::steady_clock;

}  // namespace

AccessibilityAnswers TimeAccessibilityCalls(const std::string& program, const std::string& reader,
                                            int calls) {
  AccessibilityAnswers answers;
  const auto session = harness::StartSession(harness::SessionKind::kX11);
  const harness::SessionBus* buses = session->buses();
  if (buses == nullptr || !session->ParkPointer()) return answers;
  if (!buses->EnableScreenReader()) return answers;
  harness::ChildProcess process = session->Start({program});
  if (session->WaitForWindow("Korvane In3Lifts SpaceBar+-/*mouse,. ESC",
                             std::chrono::seconds(10)) == 0) {
    return answers;
  }
  const double before = CpuSeconds(process.pid());
  const auto start = Clock::now();
  const std::optional<std::string> out = harness::CommandOutput(
      {"/usr/bin/python3", reader, "animation", "--time-calls", std::to_string(calls)},
      session->Environment({"DBUS_SESSION_BUS_ADDRESS=" + buses->address(),
                            "AT_SPI_BUS_ADDRESS=" + buses->accessibility_address()}),
      std::chrono::minutes(5));
  const double used = CpuSeconds(process.pid()) - before;
  const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  process.Kill();
  if (!out) return answers;
  std::istringstream lines(*out);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("call\t", 0) == 0) answers.call_ms.push_back(std::stod(line.substr(5)));
  }
  answers.cpu_share = used / elapsed;
  return answers;
}

}  // namespace valvetrain
