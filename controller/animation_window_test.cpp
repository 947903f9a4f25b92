/*
 * Drives a real window, with its controller, input queue and narrator, against a fake toolkit. The
 * toolkit records the addresses of painted pictures and, for each sentence told, how many paints
 * came before it, which places the sentence between two frames. Its on_events callback runs inside
 * event handling, where a test can queue input or end the program. Start-up takes 53 event
 * handlings and each later pass one, so a count of 53 + 3 means pass 3.
 */
#include "controller/animation_window.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "input/keyboard.h"
#include "testing/fake_timer.h"

namespace valvetrain {
namespace {

// Records what is painted; `on_events` plays the toolkit's queued events.
class FakeToolkit final : public WindowToolkit {
 public:
  void Paint(const FramePicture& picture) override { painted.push_back(&picture); }
  void HandleEvents() override {
    ++event_handlings;
    if (on_events) on_events();
  }
  void Describe(const std::string& sentence) override {
    described.push_back({sentence, painted.size()});
  }

  std::vector<const FramePicture*> painted;
  struct Described {
    std::string sentence;
    size_t painted_before;  // how many pictures had been painted when it was told
    bool operator==(const Described&) const = default;
  };
  std::vector<Described> described;
  int event_handlings = 0;
  std::function<void()> on_events;
};

// Slot s's picture has s + 1 black pixels on its top row, so that every slot's differs.
FramePicture NumberedPicture(int slot) {
  FramePicture picture;
  // The bound is inclusive: slot 0 gets one pixel and slot 53 gets 54, so no picture is blank.
  for (int x = 0; x <= slot; ++x) picture.SetBlack(x, 0);
  return picture;
}

class AnimationWindowTest : public testing::Test {
 protected:
  AnimationWindow& MakeWindow() {
    // Replaces the previous window, so references and pictures from an earlier call are gone after
    // this; the toolkit, the clock and the list of made slots carry over.
    window_.emplace(toolkit, clock, [this](int slot) {
      made.push_back(slot);
      return NumberedPicture(slot);
    });
    return *window_;
  }

  FakeToolkit toolkit;
  NoTimeClock clock;
  std::vector<int> made;  // the slots whose pictures were made, in order

 private:
  std::optional<AnimationWindow> window_;
};

TEST_F(AnimationWindowTest, EachHolderHoldsItsSlotsPictureFromTheFirstAskForLife) {
  AnimationWindow& window = MakeWindow();
  EXPECT_TRUE(made.empty()) << "no picture is made before it is asked for";
  for (int number : {1, 54, 2, 1, 54}) {
    const FramePicture* picture = window.Image(number);
    EXPECT_EQ(*picture, NumberedPicture(number - 1)) << "Image" << number;
    EXPECT_EQ(window.Image(number), picture) << "Image" << number << ": the same every time";
  }
  EXPECT_EQ(made, (std::vector<int>{0, 53, 1})) << "each picture is made once";
}

TEST_F(AnimationWindowTest, PaintsOnlyAPictureOtherThanTheOneShown) {
  AnimationWindow& window = MakeWindow();
  const FramePicture* first = window.Image(1);
  const FramePicture* second = window.Image(2);
  for (const FramePicture* picture : {first, first, second, second, first}) window.Show(picture);
  // Five shows give three paints; the last one paints again because only the current picture is
  // compared, not earlier ones.
  EXPECT_EQ(toolkit.painted, (std::vector<const FramePicture*>{first, second, first}));
}

TEST_F(AnimationWindowTest, InputWaitsForTheEventProcessingAndKeepsItsOrder) {
  AnimationWindow& window = MakeWindow();
  ControllerState& state = window.controller().state();
  // Start-up is not run here, so the start values are set by hand: running, at lift setting 0.
  SetStartValues(state);
  const ControllerState start = state;
  window.input().Typed('+');
  window.input().Typed(' ');
  EXPECT_EQ(state, start) << "held until the event processing";

  toolkit.on_events = [&] {
    EXPECT_EQ(state, start) << "the toolkit's events come first";
    window.input().Typed('/');  // the last of two requests wins
  };
  window.ProcessPendingEvents();

  EXPECT_EQ(toolkit.event_handlings, 1);
  // '+' and '/' both write n, so '/' remains, while the space raises hl from 0 to 1. No pass runs
  // here to turn the request into a stop.
  EXPECT_EQ(state.n, kStepBackRequest);
  EXPECT_EQ(state.hl, 1);
  EXPECT_TRUE(window.input().empty());
}

TEST_F(AnimationWindowTest, InputBeforeStartUpIsHandledAtTheFirstEventProcessingInOrder) {
  const struct {
    const char* name;
    std::function<void(SurfaceInput&)> input;
    int nm;
  } cases[] = {
      {"a click, then Escape",
       [](SurfaceInput& input) {
         input.Pressed(PointerButton::kPrimary);
         input.Released(PointerButton::kPrimary, 50, 50);
         input.Typed(kEscape);
       },
       kManualMode},
      {"Escape, then a click",
       [](SurfaceInput& input) {
         input.Typed(kEscape);
         input.Pressed(PointerButton::kPrimary);
         input.Released(PointerButton::kPrimary, 50, 50);
       },
       kAutoMode},
  };
  for (const auto& c : cases) {
    // The toolkit is shared by both cases, and its recorded addresses belong to the window about
    // to be replaced.
    toolkit.painted.clear();
    AnimationWindow& window = MakeWindow();
    c.input(window.input());

    window.Run();

    EXPECT_TRUE(window.Ended()) << c.name;
    EXPECT_EQ(toolkit.painted, std::vector<const FramePicture*>{window.Image(1)})
        << c.name << ": slot 0 goes on screen before any input is handled";
    EXPECT_NE(window.controller().frames()[1], nullptr) << c.name << ": ended in loading";
    // Two holders are stored before the first processing, so frame 2 is still null when Escape
    // ends the program there.
    EXPECT_EQ(window.controller().frames()[2], nullptr) << c.name << ": at the first processing";
    // A click before Escape switches to manual mode; after Escape it is dropped, which leaves the
    // mode at auto.
    EXPECT_EQ(window.controller().state().nm, c.nm) << c.name;
  }
}

TEST_F(AnimationWindowTest, ThePassThatActsOnInputTellsTheNewStateBeforeItsFrameIsShown) {
  AnimationWindow& window = MakeWindow();
  EXPECT_EQ(window.narrator().sentence(), StartingSentence());
  toolkit.on_events = [&] {
    if (toolkit.event_handlings == 53 + 3) window.input().Typed(' ');
    if (toolkit.event_handlings == 53 + 6) window.input().SpeedKeyPressed(SpeedKey::kFastest);
    if (toolkit.event_handlings == 53 + 40) window.End();
  };

  window.Run();

  // Slot 0 is painted by start-up; pass p (from 1) paints the picture number p + 1.
  const std::vector<FakeToolkit::Described> expected = {
      {"Lift setting 1 of 3, largest lift, running forward, about 1 picture a second.", 1},
      {"Lift setting 2 of 3, middle lift, running forward, about 1 picture a second.", 4},
      {"Lift setting 2 of 3, middle lift, running forward, as fast as the screen shows.", 36},
  };
  // The space handed over in pass 3 is told in pass 4, after slot 0 and three passes are painted.
  // The speed key from pass 6 is told in pass 36, after slot 0 and 35 passes.
  EXPECT_EQ(toolkit.described, expected);
  EXPECT_EQ(window.narrator().sentence(), expected.back().sentence);
}

TEST_F(AnimationWindowTest, AfterTheEndNoInputIsHandledAndNoPassRuns) {
  AnimationWindow& window = MakeWindow();
  toolkit.on_events = [&] {
    if (toolkit.event_handlings == 60) {
      // Ends inside the toolkit's handling, before queued input is handed over, so both keys must
      // leave the state alone.
      window.End();  // a close request
      window.input().Typed('-');
      window.input().Typed(' ');
    }
  };

  window.Run();

  EXPECT_TRUE(window.Ended());
  EXPECT_EQ(toolkit.event_handlings, 60);
  EXPECT_EQ(window.controller().state().n, kRunning);
  EXPECT_EQ(window.controller().state().hl, 0);
}

}  // namespace
}  // namespace valvetrain
