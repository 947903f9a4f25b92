// The window at a whole scale factor N (QT_SCALE_FACTOR=N; CTest runs this at 1 and 2): every
// picture pixel becomes a uniform N x N block, with no smoothing.
#include <gtest/gtest.h>

#include <QTest>
#include <cmath>

#include "frames/frame_set.h"
#include "testing/fake_timer.h"
#include "view/form1.h"

namespace valvetrain {
namespace {

TEST(HighDpiTest, WholeScaleFactorDrawsEveryPixelAsAUniformBlock) {
  NoTimeClock clock;
  Form1 form(clock);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  const double ratio = form.devicePixelRatio();
  ASSERT_EQ(ratio, std::round(ratio)) << "the program draws only at whole scale factors";
  const int scale = static_cast<int>(ratio);
  const int asked = qEnvironmentVariableIsSet("QT_SCALE_FACTOR")
                        ? qEnvironmentVariableIntValue("QT_SCALE_FACTOR")
                        : 1;
  ASSERT_EQ(scale, asked) << "the window is not at the scale QT_SCALE_FACTOR asks for";
  form.controller().StartUp();  // slot 0 on the surface

  const QImage grab = form.grab().toImage();  // at the window's device pixel ratio
  ASSERT_EQ(grab.size(), QSize(204 * scale, 402 * scale));
  const FramePicture expected = DrawFrame(0);
  int wrong = 0;
  for (int y = 0; y < 400; ++y) {
    for (int x = 0; x < 200; ++x) {
      const QRgb want = expected.IsBlack(x, y) ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
      for (int dy = 0; dy < scale; ++dy) {
        for (int dx = 0; dx < scale; ++dx) {
          wrong += (grab.pixel(2 * scale + scale * x + dx, 2 * scale + scale * y + dy) |
                    0xFF000000) != want;
        }
      }
    }
  }
  EXPECT_EQ(wrong, 0) << "device pixels that are not their picture pixel's colour";
}

}  // namespace
}  // namespace valvetrain
