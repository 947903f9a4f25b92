#include "testing/program_test.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <optional>
#include <thread>

#include "frames/frame_set.h"
#include "testing/screenshot.h"

namespace valvetrain::harness {

using Clock = std::chrono::steady_clock;

std::unique_ptr<DisplaySession> ProgramTest::session_;
std::vector<FramePicture> ProgramTest::frames_;

std::string ProgramTest::session_failure_;

void ProgramTest::SetUpTestSuite() {
  if (session_ == nullptr && session_failure_.empty()) {
    UseSession([] { return StartSession(SessionKindFromEnvironment()); });
  }
  if (frames_.empty()) frames_ = DrawFrameSet();
}

void ProgramTest::UseSession(const std::function<std::unique_ptr<DisplaySession>()>& start) {
  // An exception out of SetUpTestSuite() would make GoogleTest skip the suite's tests, and a
  // skipped test passes.
  session_failure_.clear();
  try {
    session_ = start();
  } catch (const std::exception& e) {
    session_.reset();
    session_failure_ = e.what();
  }
}

void ProgramTest::TearDownTestSuite() {
  session_.reset();
  session_failure_.clear();
}

void ProgramTest::SetUp() {
  ASSERT_NE(session_, nullptr) << "the display session did not start: " << session_failure_;
  SetUpProgram();
}

void ProgramTest::SetUpProgram() { StartProgram({VALVETRAIN_PROGRAM}); }

void ProgramTest::TearDown() {
  if (!HasFailure()) return;
  std::string seen;
  for (const Sighting& s : sightings_) {
    char entry[48];
    std::snprintf(entry, sizeof entry, " %.0fms:%d", s.ms, s.slot);
    seen += entry;
  }
  std::printf("what the surface showed (ms since the test began: slot, -1 for no frame):%s\n",
              seen.c_str());
  if (program_.running()) {
    // Whether the program was waiting, working or stuck when the test gave up.
    std::ifstream stat("/proc/" + std::to_string(program_.pid()) + "/stat");
    std::ifstream wchan("/proc/" + std::to_string(program_.pid()) + "/wchan");
    std::string stat_line, waiting_in;
    std::getline(stat, stat_line);
    std::getline(wchan, waiting_in);
    std::printf("the program still runs: /proc stat \"%s\", waiting in \"%s\"\n", stat_line.c_str(),
                waiting_in.c_str());
  }
}

void ProgramTest::StartProgram(const std::vector<std::string>& argv,
                               const std::vector<std::string>& overrides) {
  // A window that opens under the pointer gets it at once: only a test that wants that puts
  // the pointer there.
  ASSERT_TRUE(session_->ParkPointer());
  program_ =
      session_->Start(argv, overrides, program_errors_ != nullptr ? fileno(program_errors_) : -1);
  window_ = session_->WaitForWindow(kCaption, kPatience);
  if (window_ != 0u) return;
  const bool running = program_.running();

  FAIL() << "no window with the caption appeared; the program "
         << (running                  ? std::string("is still running")
             : program_.signal() != 0 ? "died of signal " + std::to_string(program_.signal())
                                      : std::string("has ended"))
         << ProgramSaid();
}

Capture ProgramTest::ShownPicture() { return session_->CaptureArea(window_, 2, 2, 200, 400); }

int ProgramTest::ShownSlot(int* fewest_differences) {
  std::this_thread::sleep_until(next_look_);
  next_look_ = Clock::now() + milliseconds(20);
  const int shown = ShownFrame(ShownPicture(), frames_, fewest_differences);
  if (sightings_.empty() || sightings_.back().slot != shown) {
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - test_start_).count();
    if (sightings_.size() < 400) sightings_.push_back({ms, shown});
  }
  return shown;
}

int ProgramTest::SteadySlot(milliseconds steady, milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  int slot = -2;
  auto since = Clock::now();
  while (Clock::now() < deadline) {
    const int now = ShownSlot();
    if (now != slot) {
      slot = now;
      since = Clock::now();
    } else if (slot >= 0 && Clock::now() - since >= steady) {
      return slot;
    }
    std::this_thread::sleep_for(milliseconds(5));
  }
  return -1;
}

int ProgramTest::NextSlotAfter(int slot, milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (Clock::now() < deadline) {
    const int now = ShownSlot();
    if (now >= 0 && now != slot) return now;
  }
  return -1;
}

void ProgramTest::WaitUntilAnimating() {
  ASSERT_GT(NextSlotAfter(0), 0) << "the animation never went past slot 0";
}

void ProgramTest::Key(const std::string& keysym) { ASSERT_TRUE(session_->Key(keysym)) << keysym; }

void ProgramTest::MoveTo(int x, int y) {
  ASSERT_TRUE(session_->MoveTo(window_, x, y)) << x << ", " << y;
}

void ProgramTest::MoveBy(int dx, int dy) {
  ASSERT_TRUE(session_->MoveBy({{dx, dy}})) << dx << ", " << dy;
}

void ProgramTest::Click(int repeat) { ASSERT_TRUE(session_->Click(repeat)) << repeat; }

void ProgramTest::RunAtFullPace() {
  // A movement during loading would be overwritten by the start values: wait for the loop.
  WaitUntilAnimating();
  const auto deadline = Clock::now() + kPatience;
  bool fast = false;
  for (int attempt = 0; Clock::now() < deadline && !fast; ++attempt) {
    MoveTo(2 + attempt % 2, 2);  // both give a pause count of 0
    fast = FullPaceSeen(std::min(deadline, Clock::now() + std::chrono::seconds(3)));
  }
  ASSERT_TRUE(fast) << "the animation did not speed up";
}

bool ProgramTest::FullPaceSeen(Clock::time_point deadline) {
  // At the start pace a picture stays at least a second, and the next one shows the next phase.
  // A change is faster than that when it comes less than 0.9 s after the one before (from the
  // look before that one to the look after this one), or when the phase has gone on further
  // than a picture a second could take it between the two looks that saw it (a look on a loaded
  // desktop can take half a second). Either way, however slowly the machine runs the program or
  // these looks.
  constexpr auto kStartPace = std::chrono::seconds(1);
  int fast_changes = 0;
  int last = ShownSlot();
  auto last_look = Clock::now();
  std::optional<Clock::time_point> before_last_change;
  while (Clock::now() < deadline && fast_changes < 2) {
    const auto look = Clock::now();
    const int now = ShownSlot();
    const auto looked = Clock::now();
    if (now != last) {
      bool fast = before_last_change && looked - *before_last_change < 0.9 * kStartPace;
      if (last >= 0 && now >= 0 && last / 18 == now / 18) {
        const int phases = (now - last + 18) % 18;
        const auto between = std::chrono::duration_cast<std::chrono::seconds>(looked - last_look);
        fast = fast || phases > between / kStartPace + 1;
      }
      fast_changes = fast ? fast_changes + 1 : 0;
      before_last_change = last_look;
      last = now;
    }
    last_look = look;
  }
  return fast_changes >= 2;
}

std::optional<int> ProgramTest::EndProgram() {
  if (session_->Lacks(DisplaySession::Feature::kCloseRequest).empty()) {
    session_->SendCloseRequest(window_);
  } else if (!session_->Key("Escape")) {
    ADD_FAILURE() << "cannot send Escape";
  }
  return ExitStatus();
}

std::optional<int> ProgramTest::ExitStatus(milliseconds timeout) {
  const std::optional<int> status = program_.WaitForExit(timeout);
  if (!status && program_.signal() != 0) {
    ADD_FAILURE() << "the program died of signal " << program_.signal() << ProgramSaid();
  }
  return status;
}

std::string ProgramTest::ProgramSaid() {
  if (program_errors_ == nullptr) return "";
  std::fflush(program_errors_);
  std::string said;
  char buffer[4096];
  std::rewind(program_errors_);
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, program_errors_)) > 0;) {
    said.append(buffer, n);
  }
  std::fseek(program_errors_, 0, SEEK_END);
  if (said.empty()) return "; it wrote nothing to its standard error";
  constexpr size_t kTail = 2000;
  if (said.size() > kTail) said = "..." + said.substr(said.size() - kTail);
  return "; its standard error:\n" + said;
}

ProgramTest::~ProgramTest() {
  if (program_errors_ != nullptr) std::fclose(program_errors_);
}

}  // namespace valvetrain::harness
