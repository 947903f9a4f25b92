// The lift diagram's window beside the real window and its real loop (offscreen).
#include "view/lift_diagram_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTableWidget>
#include <QTest>
#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "controller/controller_state.h"
#include "frames/frame_slots.h"
#include "input/surface_input.h"
#include "view/form1.h"
#include "view/scripted_window_test.h"

namespace valvetrain {
namespace {

using Clock = std::chrono::steady_clock;

// A script of steps run one a pass: an action is done at once; a wait holds the script until
// its condition is met. The loop is ended with Escape if the script has not finished within a
// deadline that even a slow machine under the sanitizers meets.
class LiftDiagramWindowTest : public testing::Test, public WindowSession {
 protected:
  struct Step {
    std::string name;
    std::function<bool()> done;  // an action returns true
  };

  void RunScript(std::vector<Step> steps) {
    size_t at = 0;
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    clock_.after_pass = [&](int) {
      if (form_.Ended()) return;
      if (at < steps.size() && steps[at].done()) ++at;
      if (at < steps.size() && Clock::now() > deadline) {
        ADD_FAILURE() << "still waiting for: " << steps[at].name;
        at = steps.size();
        form_.End();
      }
    };
    EXPECT_EQ(WindowSession::Run(), 0);
    EXPECT_EQ(at, steps.size()) << "the program ended before " << steps[at].name;
  }

  static bool Action(const std::function<void()>& act) {
    act();
    return true;
  }

  const ControllerState& state() { return form_.controller().state(); }
  MarkerPlace place() { return {state().hl, state().l}; }
  LiftDiagramWindow* diagram() { return form_.lift_diagram(); }
  bool DiagramOpen() { return diagram() != nullptr && diagram()->isVisible(); }
  bool MarkerAtThePicture() {
    return DiagramOpen() && diagram()->shown_marker() == place() &&
           diagram()->caption() == MarkerInWords(state().hl, state().l);
  }
  static void PressIn(QWidget& widget, Qt::Key key) { QTest::keyClick(&widget, key); }
  static void TypeIn(QWidget& widget, char character) { QTest::keyClick(&widget, character); }
};

TEST_F(LiftDiagramWindowTest, F2OpensItsMarkerFollowsTheKeysActAndClosingLeavesTheRun) {
  int phase_before_close = 0;
  float pace_before_pointer = 0;
  // The marker is checked against a cam that stands still: a running one moves on every pass,
  // and the diagram redraws only at its next frame.
  RunScript({
      {"'.' on the surface", [&] { return Action([&] { TypeIn(form_.picture1(), '.'); }); }},
      {"stopped at start", [&] { return state().n == kStopped; }},
      {"F2 on the surface", [&] { return Action([&] { PressIn(form_.picture1(), Qt::Key_F2); }); }},
      {"the diagram open, its marker at the picture", [&] { return MarkerAtThePicture(); }},
      {"its title and names",
       [&] {
         EXPECT_EQ(diagram()->windowTitle().toStdString(), "Lift diagram");
         EXPECT_EQ(diagram()->plot().accessibleName().toStdString(), "Lift diagram");
         EXPECT_EQ(diagram()->table().rowCount(), kPhases + 1);
         EXPECT_EQ(diagram()->table().item(3, 1)->text().toStdString(), "22");
         return true;
       }},
      {"'.' in the diagram: a step",
       [&] { return Action([&] { TypeIn(diagram()->plot(), '.'); }); }},
      {"the marker at the step, the step told in the diagram",
       [&] {
         return MarkerAtThePicture() &&
                diagram()->plot().accessibleDescription().toStdString().ends_with(
                    CamAndValveInWords(state().hl, state().l));
       }},
      {"Space in the diagram", [&] { return Action([&] { TypeIn(diagram()->plot(), ' '); }); }},
      {"the marker on the next setting's curve",
       [&] { return state().hl == 1 && MarkerAtThePicture(); }},
      {"the pointer over the diagram",
       [&] {
         return Action([&] {
           pace_before_pointer = state().k;
           QTest::mouseMove(&diagram()->plot(), QPoint(5, 5));
           QTest::mouseClick(&diagram()->plot(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
         });
       }},
      {"steers nothing",
       [&] {
         EXPECT_EQ(state().nm, kAutoMode);
         EXPECT_EQ(state().k, pace_before_pointer);
         return true;
       }},
      {"Down in the table",
       [&] { return Action([&] { PressIn(diagram()->table(), Qt::Key_Down); }); }},
      {"moves through the table, not the pace",
       [&] {
         EXPECT_EQ(state().k, pace_before_pointer);
         return diagram()->table().currentRow() >= 0;
       }},
      {"'-' in the table", [&] { return Action([&] { TypeIn(diagram()->table(), '-'); }); }},
      {"running backward", [&] { return state().n == kRunning && state().m == 1; }},
      {"F2 in the diagram",
       [&] {
         return Action([&] {
           PressIn(diagram()->plot(), Qt::Key_F2);
           phase_before_close = state().l;
         });
       }},
      {"the diagram closed", [&] { return !diagram()->isVisible(); }},
      {"the cam still turning", [&] { return state().l != phase_before_close && !form_.Ended(); }},
      {"'.' on the surface", [&] { return Action([&] { TypeIn(form_.picture1(), '.'); }); }},
      {"stopped again", [&] { return state().n == kStopped; }},
      {"F2 on the surface again",
       [&] { return Action([&] { PressIn(form_.picture1(), Qt::Key_F2); }); }},
      {"open again, the marker at the picture", [&] { return MarkerAtThePicture(); }},
      {"Escape in the diagram",
       [&] { return Action([&] { PressIn(diagram()->plot(), Qt::Key_Escape); }); }},
  });
  EXPECT_TRUE(form_.Ended());
}

// The diagram draws the model: at one unit a pixel, the marker's ring stands at the model's
// place for it, hollow, on its curve; each curve's points are dark.
TEST(LiftDiagramPlotTest, DrawsTheModelsMarkerAndCurvesWhereTheModelPutsThem) {
  LiftDiagramPlot plot(nullptr);
  plot.resize(static_cast<int>(kDrawingWidth), static_cast<int>(kDrawingHeight));
  for (const MarkerPlace place : {MarkerPlace{0, 3}, MarkerPlace{1, 0}, MarkerPlace{2, 12}}) {
    SCOPED_TRACE(testing::Message() << "setting " << place.setting << ", phase " << place.phase);
    plot.SetMarker(place);
    const QImage image = plot.grab().toImage();
    ASSERT_EQ(image.size(), QSize(480, 330));
    const LiftDrawing drawing = LayOutLiftDiagram(place);
    const DrawnMarker& marker = *drawing.marker;
    const auto gray = [&](double x, double y) {
      return qGray(image.pixel(static_cast<int>(x + 0.5), static_cast<int>(y + 0.5)));
    };
    EXPECT_GT(gray(marker.x, marker.y), 200) << "the ring is hollow";
    EXPECT_LT(gray(marker.x + marker.radius, marker.y), 128) << "the ring's right side";
    EXPECT_LT(gray(marker.x - marker.radius, marker.y), 128) << "the ring's left side";
    for (const DrawnCurve& curve : drawing.curves) {
      for (size_t i = 0; i < curve.points.size(); ++i) {
        const PlotPosition at = curve.points[i];
        if (std::abs(at.x - marker.x) < 8 && std::abs(at.y - marker.y) < 8) continue;
        EXPECT_LT(gray(at.x, at.y), 128) << "setting " << curve.setting << ", point " << i;
      }
    }
  }
}

// Without the marker's window on screen, where the marker stands comes in pictures faster than
// a screen shows them: the diagram redraws at most once a frame, with the last place.
TEST(LiftDiagramPlotTest, MarkerMovesFasterThanFramesAreDrawnOnceAFrame) {
  SurfaceInput input;
  QWidget beside;
  LiftDiagramWindow window(beside, input);
  int paints = 0;
  struct PaintCounter : QObject {
    int& count;
    explicit PaintCounter(int& c) : count(c) {}
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Paint) ++count;
      return false;
    }
  } counter(paints);
  window.plot().installEventFilter(&counter);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QTest::qWait(50);
  paints = 0;
  for (int pass = 0; pass < 10'000; ++pass) window.MarkAt({pass % 3, pass % kPhases});
  EXPECT_EQ(paints, 0) << "the caller never waits for a redraw";
  const MarkerPlace last{9'999 % 3, 9'999 % kPhases};
  EXPECT_TRUE(QTest::qWaitFor([&] { return window.shown_marker() == last; }, 10'000));
  QTest::qWait(100);
  EXPECT_LE(paints, 3) << "one redraw for the lot";
}

}  // namespace
}  // namespace valvetrain
