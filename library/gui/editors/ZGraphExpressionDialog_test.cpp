// Envelopes from a typed expression: the sampling, the clamping, bad texts and the knob.
#include "library/gui/editors/ZGraphExpressionDialog.h"

#include "library/gui/controls/ZEdit.h"
#include "library/gui/controls/ZKnob.h"
#include "library/gui/editors/ZEnvelopeGraphMenu.h"
#include "library/gui/editors/testing/ZEnvelopeMenuTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class ZGraphExpressionTest : public ZEnvelopeMenuTest {};

TEST_F(ZGraphExpressionTest, CountsSpanTheXRangeWithBothEnds) {
  // A range that neither starts at 0 nor has length 1, so a forgotten offset or scale shows up.
  graph.Points.MinX = -1.0;
  graph.Points.MaxX = 3.0;
  ZGraphExpressionDialog dialog(window.get(), graph);
  EXPECT_EQ(dialog.count.Get(), 16.0);
  dialog.SetExpression(ZString("0.5"));
  ASSERT_EQ(graph.Points.Count(), 16);
  for (int32_t i = 0; i < 16; ++i) EXPECT_NEAR(graph.Points[i].X, -1.0 + i * 4.0 / 15.0, 1e-12);
  // The last point is compared exactly, while the loop above allows for rounding.
  EXPECT_EQ(graph.Points[15].X, 3.0);
  // The smallest count: the step is the whole range and only the two ends remain.
  dialog.count.Set(2);
  dialog.GeneratePoints();
  EXPECT_EQ(Xs(), (std::vector<double>{-1.0, 3.0}));
  EXPECT_EQ(graph.Points[0].Flags, ZShapePoint::kDefaultFlags);
  EXPECT_EQ(graph.Points[0].Type, 1);
}

TEST_F(ZGraphExpressionTest, ValuesAreClampedAndANaNEndsAtMinY) {
  ZGraphExpressionDialog dialog(window.get(), graph);
  dialog.count.Set(5);  // x = 0, 0.25, 0.5, 0.75, 1
  // Gives 0, 0.5, 1, 1.5 and 2 at the five points; the last two are cut to 1.
  dialog.SetExpression(ZString("2*x"));
  EXPECT_EQ(Ys(), (std::vector<double>{0.0, 0.5, 1.0, 1.0, 1.0}));
  // Raised from 0, so that a NaN replaced by plain 0 would not pass for one replaced by MinY.
  graph.Points.MinY = 0.25;
  dialog.SetExpression(ZString("ln(x-2)"));  // not a number everywhere
  for (double y : Ys()) EXPECT_EQ(y, 0.25);
}

TEST_F(ZGraphExpressionTest, ATextThatDoesNotParseLeavesTheEnvelopeAndShowsNothing) {
  AddPoint(0.2, 0.3);
  AddPoint(0.7, 0.9);
  // The stamp is checked as well, because a rebuild that happened to give the same X values would
  // otherwise go unnoticed.
  const int32_t stamp = graph.Points.ChangeStamp;
  ZGraphExpressionDialog dialog(window.get(), graph);
  // An empty text, a missing operand and an unknown function name.
  for (const char* text : {"", "2*", "nosuchfunction(x)"}) {
    dialog.SetExpression(ZStringOfUtf8(text));
    EXPECT_EQ(Xs(), (std::vector<double>{0.2, 0.7})) << text;
  }
  EXPECT_EQ(graph.Points.ChangeStamp, stamp);
  EXPECT_TRUE(handler.errors.empty());
}

TEST_F(ZGraphExpressionTest, TurningTheKnobRegeneratesAndTheMenuLauncherKeepsTheLastPoints) {
  std::vector<ZShapePoint*> targets;
  ZEnvelopeGraphMenu menu(*editor, graph, ZPoint(0, 0), targets, true);
  int32_t runs = 0;
  dialogs.runWindow = [&](ZControl& window) {
    auto& dialog = dynamic_cast<ZGraphExpressionDialog&>(window);
    EXPECT_EQ(dialog.GetCaption(), ZString("Expression evaluator"));
    dialog.SetExpression(ZString("x*x"));
    EXPECT_EQ(graph.Points.Count(), 16);
    // The top of the count's range of 2 to 256. The knob's change then passes through OnKnob to
    // the window's change event, which regenerates the points.
    dialog.knob->value->SetNormalized(1.0);  // 256 points
    dialog.knob->ExecuteOnChange();
    ++runs;
    return 2;  // closed: the points stay
  };
  menu.OnExpressionEvaluator();
  EXPECT_EQ(runs, 1);
  ASSERT_EQ(graph.Points.Count(), 256);
  // 256 points make 255 steps, so point 128 lies at x = 128 / 255, and x*x squares it.
  EXPECT_DOUBLE_EQ(graph.Points[128].Y, std::pow(128.0 / 255.0, 2));
}

} // namespace
