#include "bench/accessibility_timing.h"

#include <chrono>
#include <functional>
#include <optional>
#include <sstream>
#include <thread>

#include "bench/startup_comparison.h"
#include "testing/browser_window.h"
#include "testing/display_session.h"
#include "testing/screen_reader.h"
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

namespace {

// Presses Space `changes` times in `session`, whose surface `picture` reads, each after the
// picture it changed has been seen; the delays TimeSpokenChanges() tells of.
std::vector<double> TimeSpoken(harness::DisplaySession& session,
                               const harness::ScreenReader& reader,
                               const std::function<std::vector<std::uint32_t>()>& picture,
                               int changes) {
  std::vector<double> delays;
  // The picture after `before`, and when it was seen; empty after 10 s.
  auto next_picture = [&](const std::vector<std::uint32_t>& before) {
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    for (;;) {
      std::vector<std::uint32_t> now = picture();
      if (now != before || Clock::now() > deadline) {
        return std::make_pair(now == before ? std::vector<std::uint32_t>{} : now,
                              std::chrono::system_clock::now());
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
  };
  // Past the start: the first picture change, and what Orca says of the start.
  std::this_thread::sleep_for(std::chrono::seconds(2));
  std::vector<std::uint32_t> shown = next_picture(picture()).first;
  for (int i = 0; i < changes && !shown.empty(); ++i) {
    const std::size_t heard = reader.Spoken().size();
    if (!session.Key("space")) break;
    const auto [changed, seen] = next_picture(shown);
    shown = changed;
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    std::optional<double> delay;
    while (!delay && Clock::now() < deadline) {
      const std::vector<harness::ScreenReader::Utterance> spoken = reader.Spoken();
      for (std::size_t j = heard; j < spoken.size() && !delay; ++j) {
        if (spoken[j].text.rfind("Lift setting ", 0) == 0) {
          delay = std::chrono::duration<double, std::milli>(spoken[j].at - seen).count();
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!delay) return {};
    delays.push_back(*delay);
    // The next key after this picture's pause has begun.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  return delays;
}

}  // namespace

std::vector<double> TimeSpokenChanges(const std::string& program, int changes) {
  const auto session = harness::StartSession(harness::SessionKind::kX11);
  if (!session->ParkPointer()) return {};
  std::optional<harness::ScreenReader> reader;
  try {
    reader.emplace(*session);
  } catch (const std::exception&) {
    return {};
  }
  harness::ChildProcess process = session->Start({program});
  const harness::WindowId window =
      session->WaitForWindow("Korvane In3Lifts SpaceBar+-/*mouse,. ESC", std::chrono::seconds(10));
  if (window == 0 || reader->WaitFor("Valve train animation.", 0, std::chrono::seconds(30)) < 0) {
    return {};
  }
  std::vector<double> delays = TimeSpoken(
      *session, *reader, [&] { return session->CaptureArea(window, 2, 2, 200, 400).pixels; },
      changes);
  process.Kill();
  return delays;
}

std::vector<double> TimeSpokenPageChanges(const std::string& page, harness::BrowserEngine engine,
                                          int changes) {
  const auto session = harness::StartSession(harness::SessionKind::kX11);
  if (!session->ParkPointer()) return {};
  try {
    harness::ScreenReader reader(*session);
    harness::BrowserWindow browser(*session, engine, page, std::chrono::seconds(60));
    if (reader.WaitFor("Focus mode", 0, std::chrono::seconds(30)) < 0) return {};
    return TimeSpoken(
        *session, reader, [&] { return browser.Picture().pixels; }, changes);
  } catch (const std::exception&) {
    return {};
  }
}

}  // namespace valvetrain
