/*
 * Paints the viewer into a bitmap through a recording drawer, sends it input events, and compares
 * the recorded drawing, the pixels and the resulting phase with values worked out separately. The
 * fixture ties one generator to a viewer of 410 by 100 pixels, and the tests change the
 * generator's settings between paints or events. RenderSignalShape is also called directly, once
 * to predict the curve and once against a double precision model of the shape types.
 */
#include "library/gui/editors/ZSignalShapeViewer.h"

#include "library/gui/testing/ZGraphTestSupport.h"
#include "library/kernels/ZShapedLookup.h"
#include "library/kernels/ZWaveTable.h"
#include "library/kernels/ZWaveTableKernels.h"
#include "library/modulation/ZSignalGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

namespace K = ZInputEventKind;

// Holds the generator by value and counts the viewer's change events, so a test can check both the
// phase and how often a change was reported.
class ZSignalShapeViewerTest : public ZGraphTest {
protected:
  void SetUp() override {
    ZGraphTest::SetUp();
    viewer = new ZSignalShapeViewer(window.get(), ZString("Viewer"));
    viewer->SetFlag(kFlagAutomaticSize, false);
    viewer->size = ZPoint(410, 100);
    // ProcessEvent takes the drag width from clientRect while Paint passes client itself, so both
    // must be the same rectangle.
    viewer->clientRect = client;
    viewer->SetGenerator(&generator);
    changes.Watch(viewer);
  }
  ZGraphRecordingDrawer& Paint() {
    // A new drawer starts with empty records but destroys the previous one, so a reference
    // returned by an earlier Paint must not be used after the next call.
    drawer = std::make_unique<ZGraphRecordingDrawer>(&bitmap, viewer);
    viewer->PaintShape(*drawer, client);
    return *drawer;
  }
  int32_t Send(ZInputEvent e) { return viewer->ProcessEvent(e); }

  // Edges are inclusive: 410 columns by 100 rows, of which the curve uses columns 5 to 404.
  const ZRect client{0, 0, 409, 99};
  ZSignalGenerator generator;
  ZSignalShapeViewer* viewer = nullptr;
  std::unique_ptr<ZGraphRecordingDrawer> drawer;
  ZChangeCounter changes;
};

TEST_F(ZSignalShapeViewerTest, TheHighlightPositionWrapsIntoThePeriodAndANegativeOneIsNotDrawn) {
  generator.Position = 2.25;
  ZGraphRecordingDrawer& d = Paint();
  std::vector<ZGraphRecordingDrawer::Fill> lines = d.VerticalLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rect, ZRect(5 + 100, 1, 5 + 100, 98)); // a quarter of 400 columns
  const ZColor c = d.GetStdColor(1);
  // Repeats the viewer's integer arithmetic step by step, since rounding once at the end could
  // give another alpha.
  const uint32_t curveAlpha = (c.alpha + 1u) * 200 / 256;
  EXPECT_EQ(lines[0].color.alpha, (curveAlpha + 1) * 100 / 256);
  generator.Position = -0.5;
  EXPECT_TRUE(Paint().VerticalLines().empty());
  generator.Position = 0.5;
  ZSignalGenerator::ShowHighlightPosition = false;
  EXPECT_TRUE(Paint().VerticalLines().empty());
  // The flag is static and shared with other tests, so it has to be set back.
  ZSignalGenerator::ShowHighlightPosition = true;
}

TEST_F(ZSignalShapeViewerTest, TheCustomSampleDepthIsShownAboveOneHundredMillionth) {
  generator.CustomSamplePresent = true;
  struct Case {
    double depth;
    const char* text;
  } cases[] = {{0.005, "Custom sample depth: 0.50%"}, {0.25, "Custom sample depth: 25.0%"}, {1e-9, nullptr}};
  // 1e-9 lies below the viewer's threshold of 1e-8, so that case expects no text at all.
  for (const Case& c : cases) {
    generator.Settings.Depth = c.depth;
    ZGraphRecordingDrawer& d = Paint();
    if (!c.text) {
      EXPECT_TRUE(d.texts.empty());
      continue;
    }
    ASSERT_EQ(d.texts.size(), 1u) << c.depth;
    EXPECT_EQ(d.texts[0].text, c.text);
    // The viewer passes 0x11, and the mask leaves 0x01; the 0x10 bit is ignored here.
    EXPECT_EQ(d.texts[0].flags & 0x0D, 0x01); // centred at the top
  }
}

TEST_F(ZSignalShapeViewerTest, TheWheelMovesThePhaseByHundredthsWithoutModifiers) {
  struct Case {
    int32_t delta;
    uint8_t keys;
    double change;
  } cases[] = {{120, 0, 0.01}, {30, 0, 0.01}, {240, 0, 0.02}, {-120, 0, -0.01}, {-30, 0, -0.01},
               {0, 0, 0.0},    {120, KeyStateShift, 0.0}, {120, KeyStateCtrl, 0.0}, {120, KeyStateAlt, 0.0}};
  for (const Case& c : cases) {
    generator.Settings.Phase = 0.5;
    changes.changes = 0;
    Send(Wheel(c.delta, 50, 50, c.keys));
    EXPECT_NEAR(generator.Settings.Phase, 0.5 + c.change, 1e-12) << c.delta << " " << int(c.keys);
    // A delta of 0 without modifiers still reports one change although the phase stays at 0.5;
    // with a modifier the viewer does not handle the wheel and reports none.
    EXPECT_EQ(changes.changes, c.keys ? 0 : 1) << c.delta;
  }
  // Two notches would give 1.015, and the clamp returns exactly 1.0, which allows an exact
  // comparison.
  generator.Settings.Phase = 0.995;
  Send(Wheel(240, 50, 50));
  EXPECT_EQ(generator.Settings.Phase, 1.0);
}

TEST_F(ZSignalShapeViewerTest, DraggingTheFullWidthChangesThePhaseByOneAndHoldsThePointer) {
  generator.Settings.Phase = 0.5;
  ZStyleCursor* cursor = nullptr;
  EXPECT_EQ(viewer->GetCursorAt(10, 10, cursor), ZSignalShapeViewer::kCursorArrowLeftRight);
  EXPECT_EQ(Send(Event(K::MouseLeftDown, 100, 40)), 1);
  EXPECT_EQ(viewer->GetCursorAt(10, 10, cursor), ZSignalShapeViewer::kCursorHollow);
  Send(Event(K::MouseMove, 100 + 205, 40));
  EXPECT_NEAR(generator.Settings.Phase, 1.0, 1e-12); // 205 of 410 columns
  ASSERT_FALSE(service->warps.empty());
  EXPECT_EQ(service->warps.back(), ZPoint(100, 40)); // back to the press point
  generator.Settings.Phase = 0.5;
  // 411 of 410 columns is more than a full width, so the phase stops at the upper limit.
  Send(Event(K::MouseMove, 100 + 411, 41));
  EXPECT_EQ(generator.Settings.Phase, 1.0);
  // Measured from the press column 100 and not from the previous event: -123 / 410 = -0.3, taking
  // the phase from 1.0 to 0.7.
  Send(Event(K::MouseMove, 100 - 123, 40));
  EXPECT_NEAR(generator.Settings.Phase, 0.7, 1e-12);
  // One change for each of the three moves; the press reports none.
  EXPECT_EQ(changes.changes, 3);
  EXPECT_EQ(Send(Event(K::MouseLeftUp, 100, 40)), 1);
  EXPECT_FALSE(viewer->IsDragging());
  Send(Event(K::MouseMove, 300, 40));
  EXPECT_NEAR(generator.Settings.Phase, 0.7, 1e-12);
}

TEST_F(ZSignalShapeViewerTest, ADoubleClickSetsThePhaseToExactlyZeroOnce) {
  generator.Settings.Phase = -0.37;
  EXPECT_EQ(Send(Event(K::MouseLeftDoubleClick, 20, 20)), 1);
  EXPECT_EQ(generator.Settings.Phase, 0.0);
  EXPECT_EQ(changes.changes, 1);
}

TEST_F(ZSignalShapeViewerTest, WithoutAPhaseNoInputChangesAnything) {
  // The generator stays attached, so this covers a wave that is shown but cannot be edited.
  viewer->phase = nullptr;
  ZStyleCursor* cursor = nullptr;
  EXPECT_NE(viewer->GetCursorAt(10, 10, cursor), ZSignalShapeViewer::kCursorArrowLeftRight);
  generator.Settings.Phase = 0.25;
  // The press comes before the move, so a drag wrongly started by it would show up as a changed
  // phase.
  for (int32_t kind : {K::MouseLeftDown, K::MouseMove, K::MouseLeftDoubleClick, K::MouseWheel, K::MouseLeftUp})
    Send(kind == K::MouseWheel ? Wheel(120, 5, 5) : Event(kind, 5 + kind, 5));
  EXPECT_EQ(generator.Settings.Phase, 0.25);
  EXPECT_EQ(changes.changes, 0);
  EXPECT_FALSE(viewer->IsDragging());
}

TEST_F(ZSignalShapeViewerTest, TheFilledCurveFollowsTheGeneratorsWave) {
  generator.Settings.Shape = ZSignalGenerator::kSaw;
  generator.CopySettingsBlock();
  // The saw has to be in the generator's table before the paint, because the expected values are
  // read from that table.
  generator.Regenerate();
  bitmap.Fill(ZColor(0, 0, 0));
  ZGraphRecordingDrawer& d = Paint();
  SaveShot("signal_shape_viewer");
  ASSERT_EQ(d.graphs.size(), 1u);
  EXPECT_EQ(d.graphs[0].baseline, 49);
  const int32_t n = 400;
  ASSERT_EQ(viewer->GetPoints().Count(), n);
  std::vector<float> expected(n);
  const float* table = generator.Table();
  RenderSignalShape(table, nullptr, expected.data(), 0.0, 1.0 / 400.0, 0.0, 0.0, n, false);
  // Gives 45 and 49, the same scale and centre row the viewer derives from this client.
  const int32_t half = (99 - 1 - 8) / 2, centre = 99 - 5 - half;
  // Pixel (0, 0) lies outside the curve's columns, and the mask drops the top byte so that only
  // the colour is compared.
  const uint32_t background = *bitmap.PixelAt(0, 0) & 0xFFFFFF;
  int32_t checked = 0;
  for (int32_t i = 2; i < n - 2; i += 7) {
    const double y = centre - double(expected[i]) * half;
    EXPECT_NEAR(viewer->GetPoints()[i].y, y, 1e-3);
    const int32_t x = 5 + i;
    // The outline is lit within a pixel of the curve; the side away from the centre line
    // stays dark beyond the pen.
    bool lit = false;
    for (int32_t dy = -1; dy <= 1; ++dy) lit |= (*bitmap.PixelAt(x, int32_t(std::lround(y)) + dy) & 0xFFFFFF) != background;
    EXPECT_TRUE(lit) << x;
    // Four pixels beyond the curve, on the side away from row 49, where neither fill nor outline
    // should reach.
    const int32_t outside = y < 49 ? int32_t(std::floor(y)) - 4 : int32_t(std::ceil(y)) + 4;
    if (outside > 1 && outside < 98) {
      EXPECT_EQ(*bitmap.PixelAt(x, outside) & 0xFFFFFF, background) << x;
      ++checked;
    }
  }
  // Columns whose outside pixel falls beyond rows 2 to 97 are skipped, so this makes sure enough
  // dark pixels were really tested.
  EXPECT_GT(checked, 20);
}

// A descriptor draws its shape type's warp of the phase ramp read from the table: over a
// sine table, the plain read (type 0), the bend (1), the power curve (2) and the squeeze
// (3) as the shaped lookups define them, at a depth ramp clamped to 0 .. 1 and at one held
// depth that is not clamped (-0.2 here). Within the rounding of the float phases and the
// lookups' refined quotients.
TEST_F(ZSignalShapeViewerTest, ADescriptorDrawsItsShapeTypesWarpOfThePhaseRamp) {
  WaveTable sine;
  for (int32_t k = 0; k < kWaveTablePoints; ++k) sine.data[k] = float(std::sin(2.0 * M_PI * k / kWaveTablePoints));
  // The guards are taken from the samples, so the table must be filled first.
  sine.WriteWrappedGuards();
  auto warp = [](int32_t type, double x, double c) {
    switch (type) {
      // At c = 0.5 the bend point d is 0.5 and x comes back unchanged. At the held -0.2, d is
      // -0.186, so the second branch applies throughout and x = 0 already maps to about 0.578.
      case 1: {
        const double d = 0.98 * c + 0.01;
        return x <= d ? 0.5 * x / d : 0.5 + 0.5 * (x - d) / (1.0 - d);
      }
      // The exponent is 1 at c = 0.5, a plain read, and grows to 8 at c = 0 or 1; the held -0.2
      // goes beyond that to about 18.4.
      case 2: {
        const double k = std::exp2(3.0 * std::fabs(2.0 * c - 1.0));
        return c >= 0.5 ? std::pow(x, k) : std::max(1.0 - std::pow(1.0 - x, k), 0.0);
      }
      // At c = 1 the whole period is read plainly; at -0.2 d is negative, so the result is phase 0
      // everywhere.
      case 3: {
        const double d = 0.99 * c + 0.01;
        return x <= d ? x / d : 0.0;
      }
      default: return x;
    }
  };
  // 1500 values at this step cover five periods, so the longer run also tests the wrap; 37 values
  // stay inside the first.
  constexpr double kStart = 0.1, kStep = 1.0 / 300.0;
  for (const int32_t n : {37, 1500}) {  // on the stack and pooled
    for (const int32_t type : {0, 1, 2, 3}) {
      const ZSignalShapeDescriptor descriptor{type};
      for (const double depthStep : {0.0, 0.002}) {
        // 9 lies outside the range of a sine, so a value left unwritten fails the comparison.
        std::vector<float> got(size_t(n), 9.0f);
        const double next = RenderSignalShape(sine.data, &descriptor, got.data(), kStart, kStep, -0.2, depthStep, n, true);
        const double end = kStart + n * kStep;
        EXPECT_NEAR(next, end - std::floor(end), 1e-6) << n;
        for (int32_t i = 0; i < n; ++i) {
          const double at = kStart + i * kStep, x = at - std::floor(at);
          // Where the period wraps a float phase may land on either side (the warps of a
          // held depth need not meet there).
          if (x < 1e-5 || x > 1.0 - 1e-5) continue;
          // The ramp leaves 0 after value 100 and reaches 1 at value 600, so the 37 value run sees
          // depth 0 throughout.
          const double c = depthStep == 0.0 ? -0.2 : std::clamp(-0.2 + i * depthStep, 0.0, 1.0);
          ASSERT_NEAR(got[size_t(i)], std::sin(2.0 * M_PI * warp(type, x, c)), 1e-4)
              << "count " << n << ", type " << type << ", depth step " << depthStep << ", value " << i;
        }
      }
    }
  }
}

TEST_F(ZSignalShapeViewerTest, ASmallClientGetsOnlyTheCentreLine) {
  // Here right - left - 1 is 8, one short of the 9 the curve needs.
  const ZRect small(0, 0, 9, 50);
  drawer = std::make_unique<ZGraphRecordingDrawer>(&bitmap, viewer);
  viewer->PaintShape(*drawer, small);
  EXPECT_TRUE(drawer->graphs.empty());
  EXPECT_EQ(drawer->lines.size(), 1u);
  drawer->Clear();
  // The smallest client that gets a curve: one column and a half height of 1.
  viewer->PaintShape(*drawer, ZRect(0, 0, 10, 11));
  EXPECT_EQ(drawer->graphs.size(), 1u);
  drawer->Clear();
  // The right edge lies left of the left edge, so the paint returns before even the centre line.
  viewer->PaintShape(*drawer, ZRect(5, 5, 4, 20));
  EXPECT_TRUE(drawer->lines.empty());
}

TEST_F(ZSignalShapeViewerTest, TheMinimalHeightIsNinetyTwoScaledPixels) {
  EXPECT_EQ(viewer->GetMinimalClientSize(), ZPoint(1, window->GetStyle()->ScaleY(92)));
}

} // namespace
