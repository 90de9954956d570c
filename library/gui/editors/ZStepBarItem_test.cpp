// Step bars in a headless graph editor: drawing, quantisation, fine drags, the right
// button, focus loss and the bar pixels.
#include "library/gui/editors/ZStepBarItem.h"

#include "library/gui/controls/ZMenu.h"
#include "library/gui/editors/ZStepGraphItem.h"
#include "library/gui/testing/ZGraphTestSupport.h"
#include "library/modulation/ZSignalGenerator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace K = ZInputEventKind;

// A step item whose menu is answered by the test.
class ScriptedBars : public ZStepGraphItem {
public:
  int32_t RunMenu(ZMenu& menu) override {
    rows.clear();
    for (int32_t i = 0; i < menu.RowCount(); ++i) {
      const std::string markup = Utf8Of(menu.GetRow(i)->GetMarkup());
      rows.push_back(markup.find("Default value") != std::string::npos ? "Default value"
                     : markup.find("Help") != std::string::npos        ? "Help"
                                                                       : markup);
    }
    menu.chosenValue = answer;
    return answer > 0 ? 1 : 2;
  }
  std::vector<std::string> rows;
  int32_t answer = 0;
};

// 8 steps over a plot 400 pixels wide (pixel = 400 x position) and 200 high at the window's origin, values -1..1 along Y.
class ZStepBarItemTest : public ZGraphTest {
protected:
  void SetUp() override {
    ZGraphTest::SetUp();
    editor = MakeEditor(ZRect(0, 0, 400, 199), 0);
    bars.values = values;
    bars.count = &count;
    bars.barFlags = ZStepBarItem::kStepsAlongX | ZStepBarItem::kSolidBars;
    editor->AddGraph(bars);
    bars.changeEvent.Subscribe(&changes, &Changes::On);
  }
  void TearDown() override {
    editor->RemoveGraph(bars);
    ZGraphTest::TearDown();
  }
  bool Send(int32_t kind, int32_t x, int32_t y, uint8_t keys = 0) {
    ZInputEvent e = Event(kind, x, y, keys);
    return bars.ProcessEvent(*editor, e);
  }
  uint32_t Px(int32_t x, int32_t y) const { return *bitmap.PixelAt(x, y) & 0xFFFFFFu; }
  // The pixel row of a value -1..1.
  int32_t Row(double v) const { return int32_t(bars.ToPixelY((v + 1.0) / 2.0)); }

  struct Changes : ZEventReceiver {
    void On(const ZStepBarEvent& e) { indexes.push_back(e.index); }
    std::vector<int32_t> indexes;
  } changes;
  double values[32] = {};
  int32_t count = 8;
  ZGraphEditor* editor = nullptr;
  ScriptedBars bars;
};

TEST_F(ZStepBarItemTest, ADragSetsEveryStepItPassesToTheValueUnderThePointer) {
  ASSERT_EQ(editor->PlotRect, ZRect(0, 0, 400, 199));
  EXPECT_TRUE(Send(K::MouseLeftDown, 60, 50));
  EXPECT_EQ(changes.indexes, std::vector<int32_t>({1}));
  EXPECT_NEAR(values[1], bars.ValueAt(60, 50), 1e-7);
  EXPECT_GT(values[1], 0.4);
  // One move per step to the right, each lower than the last.
  for (int32_t x = 110, y = 60; x <= 390; x += 50, y += 15) EXPECT_TRUE(Send(K::MouseMove, x, y));
  EXPECT_EQ(changes.indexes, std::vector<int32_t>({1, 2, 3, 4, 5, 6, 7}));
  for (int32_t i = 2; i < 8; ++i) EXPECT_LT(values[i], values[i - 1]) << i;
  EXPECT_EQ(values[0], 0.0);
  EXPECT_TRUE(Send(K::MouseLeftUp, 390, 150));
  // Without a button a move is not the item's.
  EXPECT_FALSE(Send(K::MouseMove, 30, 10));
  EXPECT_EQ(values[0], 0.0);
  EXPECT_FALSE(Send(K::MouseLeftUp, 30, 10));
}

TEST_F(ZStepBarItemTest, QuantizationStoresTheNearestLevelInSinglePrecision) {
  struct Case {
    int32_t levels;
    double in, stored;
  } cases[] = {
      {5, 0.3, 0.5}, {5, 0.2, 0.0}, {5, -0.8, -1.0}, {2, 0.1, 1.0}, {1, 0.1, double(0.1f)}, {0, 2.0, 1.0},
  };
  for (const Case& c : cases) {
    bars.quantization = c.levels;
    values[2] = 9;
    const int32_t y = int32_t(std::lround(bars.ToPixelY((c.in + 1.0) / 2.0)));
    // The row holds the value only to a pixel: compare what the item reads there.
    const double under = bars.ValueAt(125, y);
    Send(K::MouseLeftDown, 125, y);
    Send(K::MouseLeftUp, 125, y);
    EXPECT_EQ(values[2], double(float(under))) << c.levels << " " << c.in;
    EXPECT_EQ(bars.Quantize(c.in), c.levels > 1 || c.in > 1 ? c.stored : c.in) << c.levels << " " << c.in;
  }
}

TEST_F(ZStepBarItemTest, CtrlDragsOneStepFinelyAndReturnsThePointer) {
  values[3] = 0.25;
  EXPECT_TRUE(Send(K::MouseLeftDown, 175, 100, KeyStateCtrl));
  EXPECT_TRUE(changes.indexes.empty());  // the press only chooses the step
  service->keys = KeyStateLeft | KeyStateCtrl;
  ZStyleCursor* cursor = nullptr;
  EXPECT_EQ(bars.GetCursor(*editor, 175, 100, cursor), 13);
  // 50 pixels up, over another step: step 3 gains 50 x 0.001 x 2.
  EXPECT_TRUE(Send(K::MouseMove, 230, 50, KeyStateCtrl));
  EXPECT_EQ(values[3], double(float(0.25 + 0.1)));
  EXPECT_EQ(values[4], 0.0);
  ASSERT_EQ(service->warps.size(), 1u);
  EXPECT_EQ(service->warps[0], ZPoint(175, 100));
  // A sideways move changes nothing.
  EXPECT_TRUE(Send(K::MouseMove, 250, 100, KeyStateCtrl));
  EXPECT_EQ(changes.indexes, std::vector<int32_t>({3}));
  // Limited to the range.
  EXPECT_TRUE(Send(K::MouseMove, 175, -2000, KeyStateCtrl));
  EXPECT_EQ(values[3], 1.0);
  service->keys = KeyStateLeft;
  EXPECT_EQ(bars.GetCursor(*editor, 175, 100, cursor), 6);
  Send(K::MouseLeftUp, 175, 100);
  EXPECT_EQ(bars.GetCursor(*editor, 175, 100, cursor), 0);
}

TEST_F(ZStepBarItemTest, TheRightButtonResetsWithCtrlAndOtherwiseOffersTheMenu) {
  for (double& v : values) v = 0.5;
  EXPECT_TRUE(Send(K::MouseRightDown, 75, 20, KeyStateCtrl));
  EXPECT_EQ(values[1], 0.0);
  EXPECT_TRUE(Send(K::MouseRightUp, 75, 20));
  EXPECT_TRUE(bars.rows.empty());
  // Without Ctrl: the menu; its first row resets the step under the press.
  bars.answer = 0;
  EXPECT_TRUE(Send(K::MouseRightDown, 125, 20));
  EXPECT_EQ(bars.rows, std::vector<std::string>({"Default value"}));
  EXPECT_EQ(values[2], 0.5);
  Send(K::MouseRightUp, 125, 20);
  editor->helpText = ZString("Steps");
  bars.answer = 1;
  EXPECT_TRUE(Send(K::MouseRightDown, 125, 20));
  EXPECT_EQ(bars.rows, std::vector<std::string>({"Default value", "Help"}));
  EXPECT_EQ(values[2], 0.0);
  // With the right button held a move acts again on the step under the pointer.
  bars.answer = 0;
  EXPECT_TRUE(Send(K::MouseMove, 225, 20, KeyStateCtrl));
  EXPECT_EQ(values[4], 0.0);
  EXPECT_TRUE(Send(K::MouseRightUp, 225, 20));
  // With the reset preference on, Ctrl opens the menu instead.
  ZStepBarItem::resetPreference = true;
  EXPECT_TRUE(Send(K::MouseRightDown, 275, 20));
  EXPECT_EQ(values[5], 0.0);
  Send(K::MouseRightUp, 275, 20);
  bars.rows.clear();
  EXPECT_TRUE(Send(K::MouseRightDown, 325, 20, KeyStateCtrl));
  EXPECT_FALSE(bars.rows.empty());
  ZStepBarItem::resetPreference = false;
  // Outside every step the press is still the item's.
  EXPECT_TRUE(Send(K::MouseRightDown, 500, 20, KeyStateCtrl));
}

TEST_F(ZStepBarItemTest, LosingTheFocusEndsTheDragAndNoStepsTakeNoInput) {
  Send(K::MouseLeftDown, 10, 10);
  EXPECT_FALSE(Send(K::FocusLost, 0, 0));
  const double before = values[1];
  EXPECT_FALSE(Send(K::MouseMove, 60, 150));
  EXPECT_EQ(values[1], before);
  count = 0;
  EXPECT_FALSE(Send(K::MouseLeftDown, 10, 10));
  EXPECT_FALSE(Send(K::MouseRightDown, 10, 10));
}

TEST_F(ZStepBarItemTest, SolidBarsRiseFromTheDefaultWithTwoPixelGaps) {
  for (int32_t i = 0; i < 8; ++i) values[i] = (i & 1) ? -1.0 : 1.0;
  ZGraphRecordingDrawer d(&bitmap, editor);
  bars.Paint(*editor, d);
  ASSERT_EQ(d.fills.size(), 8u);
  // Step 0 spans pixels 0..49: drawn from 1 to 48, from the zero line up to the top.
  EXPECT_EQ(d.fills[0].rect.left, 1);
  EXPECT_EQ(d.fills[0].rect.right, 48);
  EXPECT_EQ(d.fills[0].rect.bottom, Row(0.0));
  EXPECT_EQ(d.fills[1].rect.top, Row(0.0));
  EXPECT_EQ(d.fills[1].rect.left, 51);
  EXPECT_EQ(d.fills[0].color.alpha, (255 + 1) * 220 / 256);
  // The bar colour above the zero line in step 0, below it in step 1, none in the gap.
  const uint32_t background = Px(49, 30);
  EXPECT_NE(Px(25, 30), background);
  EXPECT_EQ(Px(25, 170), background);
  EXPECT_NE(Px(75, 170), background);
  EXPECT_EQ(Px(75, 30), background);
  // Open bars alternate 100 and 80 of 256.
  bars.barFlags = ZStepBarItem::kStepsAlongX;
  d.Clear();
  bars.Paint(*editor, d);
  EXPECT_EQ(d.fills[0].color.alpha, 100 * (220 + 1) / 256);
  EXPECT_EQ(d.fills[1].color.alpha, 80 * (220 + 1) / 256);
  // Steps narrower than a pixel paint nothing.
  count = 32;
  editor->UpdateLayout(ZRect(0, 0, 20, 199), 12, 36);
  d.Clear();
  bars.Paint(*editor, d);
  EXPECT_TRUE(d.fills.empty());
}

TEST_F(ZStepBarItemTest, StepsDownTheSideCountFromTheTopWithValuesToTheRight) {
  bars.barFlags = ZStepBarItem::kSolidBars;
  // Step 0 is the top eighth of the plot; the value grows to the right.
  EXPECT_EQ(bars.StepAt(10, 5), 0);
  EXPECT_EQ(bars.StepAt(10, 195), 7);
  EXPECT_TRUE(Send(K::MouseLeftDown, 300, 5));
  EXPECT_NEAR(values[0], 0.5, 0.01);
}

TEST_F(ZStepBarItemTest, WithAGeneratorDrawnStepsTakeTheSelectedShapeAndTheCurveIsPainted) {
  auto generator = std::make_unique<ZSignalGenerator>();
  bars.generator = generator.get();
  bars.values = generator->Settings.StepValues;
  bars.count = &generator->StepItemCount;
  generator->StepItemCount = 8;
  for (int32_t i = 0; i < 8; ++i) generator->Settings.StepValues[i] = (i & 1) ? -1.0 : 1.0;
  for (int32_t& t : generator->StepTypes) t = 0;
  struct Shapes : ZEventReceiver {
    void On(const ZSignalGeneratorEvent&) { ++count; }
    int32_t count = 0;
  } shapes;
  generator->PanelEvents[ZStepBarItem::kStepShapeEvent].Subscribe(&shapes, &Shapes::On);
  // The generator's item event names the step whose shape changed.
  struct Steps : ZEventReceiver {
    void On(const ZSignalGeneratorItemEvent& e) { indices.push_back(e.index); }
    std::vector<int32_t> indices;
  } steps;
  generator->StepShapeEvent.Subscribe(&steps, &Steps::On);
  Send(K::MouseLeftDown, 60, 100);
  EXPECT_EQ(generator->StepTypes[1], 0);  // no shape selected
  bars.selectedShape = 5;
  Send(K::MouseMove, 110, 100);
  Send(K::MouseLeftUp, 110, 100);
  EXPECT_EQ(generator->StepTypes[2], 5);
  EXPECT_EQ(shapes.count, 1);
  EXPECT_EQ(steps.indices, (std::vector<int32_t>{2}));
  // Ctrl and the right button: the default value with the selected shape.
  Send(K::MouseRightDown, 160, 100, KeyStateCtrl);
  EXPECT_EQ(generator->StepTypes[3], 5);
  EXPECT_EQ(steps.indices.back(), 3);
  EXPECT_EQ(generator->Settings.StepValues[3], 0.0);

  for (int32_t i = 0; i < 8; ++i) generator->Settings.StepValues[i] = (i & 1) ? -1.0 : 1.0;
  for (int32_t& t : generator->StepTypes) t = 0;
  ZGraphRecordingDrawer d(&bitmap, editor);
  bars.Paint(*editor, d);
  ASSERT_EQ(d.graphs.size(), 1u);
  EXPECT_EQ(d.graphs[0].baseline, int32_t(std::lround(bars.ToPixelY(0.5))));
  EXPECT_TRUE(d.fills.empty());
  // The curve's fill lies above the zero line in even steps and below it in odd ones.
  const uint32_t background = 0;
  EXPECT_NE(Px(25, 60), background);
  EXPECT_EQ(Px(25, 140), background);
  EXPECT_NE(Px(75, 140), background);
  EXPECT_EQ(Px(75, 60), background);
  bars.generator = nullptr;
}

} // namespace
