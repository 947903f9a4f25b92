// Input as window systems report it, in batches, through the window's input, the handlers and
// the animation loop, on a fake clock (the desktop's or the browser's). Each byte chooses an
// event and the bytes after it its values; the toolkit hands over one batch at each event
// processing. Checked after every pass: the phase, the lift setting, the mode and the run
// flags in range, and the picture shown the one of the state's slot as the pass left it.
#include <array>
#include <optional>

#include "controller/animation_window.h"
#include "controller/browser_clock.h"
#include "fuzz/fuzz_input.h"
#include "input/keyboard.h"
#include "testing/fake_timer.h"

namespace valvetrain::fuzz {
namespace {

// Every pass waits out at least the longest stretch the clocks spin, 5 ms; this many passes
// keep one input to a few milliseconds.
constexpr int kMostPasses = 64;

class Toolkit final : public WindowToolkit {
 public:
  explicit Toolkit(FuzzInput& input) : input_(input) {}

  void attach(AnimationWindow& window) { window_ = &window; }
  const FramePicture* painted() const { return painted_; }
  // The state's slot when the latest event processing began: a pass has just shown it; the
  // events may change the state for the next pass (a space the lift setting).
  int slot_before_events() const { return slot_before_events_; }

  void Paint(const FramePicture& picture) override { painted_ = &picture; }

  // Plays events up to the end of a batch or of the input.
  void HandleEvents() override {
    static constexpr std::array<char16_t, 9> kCommands = {27,  '-', '+', ',', '/',
                                                          '*', '.', ' ', 'x'};
    SurfaceInput& in = window_->input();
    slot_before_events_ = FrameSlot(window_->controller().state());
    while (!input_.empty()) {
      const std::uint8_t op = input_.Byte();
      const PointerButton button = op & 0x80 ? PointerButton::kOther : PointerButton::kPrimary;
      switch (op % 11) {
        case 0:
          in.Typed(CharacterCode(kCommands[input_.Byte() % kCommands.size()]));
          break;
        case 1:
          in.Typed(input_.Int16());
          break;
        case 2:
          in.Pressed(button);
          break;
        case 3:
          in.Released(button, input_.Int32(), input_.Int32());
          break;
        case 4:
          in.DoubleClicked(button);
          break;
        case 5: {  // X11's core events: 16-bit whole pixels
          const double x = input_.Int16(), y = input_.Int16();
          in.Moved(x, y);
          break;
        }
        case 6: {  // XInput 2: 16.16 fixed point
          const double x = input_.Int32() / 65536.0, y = input_.Int32() / 65536.0;
          in.Moved(x, y);
          break;
        }
        case 7: {  // Wayland: 24.8 fixed point
          const double x = input_.Int32() / 256.0, y = input_.Int32() / 256.0;
          op & 0x80 ? in.Entered(x, y) : in.Moved(x, y);
          break;
        }
        case 8: {  // a browser's pointer, as a 32-bit whole number of pixels
          const double x = input_.Int32(), y = input_.Int32();
          in.Moved(x, y);
          break;
        }
        case 9: {  // a browser's fractional pixels
          const double x = input_.Int32() / 64.0, y = input_.Int32() / 64.0;
          op & 0x80 ? in.Entered(x, y) : in.Moved(x, y);
          break;
        }
        default:
          return;  // the end of the batch
      }
    }
  }

 private:
  FuzzInput& input_;
  AnimationWindow* window_ = nullptr;
  const FramePicture* painted_ = nullptr;
  int slot_before_events_ = 0;
};

// The browser's turns on the fake timer: a turn takes a millisecond.
class FakeBrowser final : public BrowserTurns {
 public:
  TimePoint Now() override { return timer_.Now(); }
  void SleepUntil(TimePoint when) override { timer_.SleepUntil(when); }
  void Relax() override { timer_.Relax(); }
  void Yield() override { timer_.now = FakeTimer::Later(timer_.now, std::chrono::milliseconds(1)); }

 private:
  FakeTimer timer_;
};

void Check(const AnimationWindow& window, const Toolkit& toolkit) {
  const ControllerState& s = window.controller().state();
  Expect(s.l >= 0 && s.l < kPhases, "the phase is out of range");
  Expect(s.hl >= 0 && s.hl < kLiftSettings, "the lift setting is out of range");
  Expect(s.nm == kAutoMode || s.nm == kManualMode, "the mode is neither");
  Expect(s.m >= 0 && s.mm >= 0 && s.m + s.mm <= 1, "running both ways");
  Expect(toolkit.painted() == window.Image(HolderOfSlot(toolkit.slot_before_events())),
         "the picture shown is not the slot the pass showed");
}

}  // namespace
}  // namespace valvetrain::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace valvetrain;
  using namespace valvetrain::fuzz;
  FuzzInput input(data, size);
  const bool in_browser = input.Byte() & 1;
  FakeTimer timer;
  MicrosecondClock desktop_clock(timer);
  FakeBrowser browser;
  BrowserClock browser_clock(browser);
  StepClock& clock = in_browser ? static_cast<StepClock&>(browser_clock) : desktop_clock;
  Toolkit toolkit(input);
  // Every slot's picture differs from every other's, so that the check of what is shown holds.
  AnimationWindow window(toolkit, clock, [](int slot) {
    FramePicture picture;
    picture.SetBlack(slot, 0);
    return picture;
  });
  toolkit.attach(window);
  AnimationController& controller = window.controller();
  if (!controller.StartUp()) return 0;
  for (int pass = 0; pass < kMostPasses && !window.Ended(); ++pass) {
    controller.RunPass();
    if (!window.Ended()) Check(window, toolkit);
    if (input.empty() && pass > 2) break;
  }
  return 0;
}
