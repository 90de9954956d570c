// Harmonic bars: octave labels and their colours, drawing in single precision, and the
// label mask cache.
#include "library/gui/editors/ZHarmonicsBarItem.h"

#include "library/gui/testing/ZGraphTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace K = ZInputEventKind;

// Index i stands for harmonic i + 1, so the labels belong at 0, 1, 3, 7 and 15 and the other
// eleven strings stay empty.
TEST(ZHarmonicsBarItem, OnlyOctaveHarmonicsAreLabelled) {
  std::vector<std::string> labels;
  for (int32_t i = 0; i < 16; ++i) labels.push_back(Utf8Of(ZHarmonicsBarItem::LabelOf(i)));
  const std::vector<std::string> expected = {"Fundamental", "+1 oct", "", "+2 oct", "", "", "", "+3 oct",
                                             "",            "",       "", "",       "", "", "", "+4 oct"};
  EXPECT_EQ(labels, expected);
}

// The greys 129 and 127 lie on either side of the threshold: their luminance comes out as 128 and
// 126. The first two cases also check that the text takes over the bar's alpha.
TEST(ZHarmonicsBarItem, LabelTextIsBlackOnLightBarsAndWhiteOnDarkOnes) {
  struct Case {
    ZColor bar, text;
  } cases[] = {
      {ZColor(255, 255, 160, 200), ZColor(0, 0, 0, 200)},     // light yellow
      {ZColor(0, 0, 128, 220), ZColor(255, 255, 255, 220)},   // dark blue
      {ZColor(129, 129, 129), ZColor(0, 0, 0)},
      {ZColor(127, 127, 127), ZColor(255, 255, 255)},
  };
  for (const Case& c : cases) EXPECT_EQ(ZHarmonicsBarItem::TextColorOn(c.bar), c.text) << Utf8Of(c.bar.ToString());
}

// The item reads magnitudes and count through pointers to these members, so a test can change
// either one directly and the next paint or event sees it.
class ZHarmonicsBarItemTest : public ZGraphTest {
protected:
  void SetUp() override {
    ZGraphTest::SetUp();
    editor = MakeEditor(ZRect(0, 0, 319, 199), 0);
    bars.floats = magnitudes;
    bars.count = &count;
    editor->AddGraph(bars);
    bars.changeEvent.Subscribe(&changes, &Changes::On);
  }
  // The item is a member of the fixture and not the editor's own, so it is taken out before the
  // base class tears down.
  void TearDown() override {
    editor->RemoveGraph(bars);
    ZGraphTest::TearDown();
  }
  // Hands the event to the item itself instead of sending it through the editor.
  bool Send(int32_t kind, int32_t x, int32_t y, uint8_t keys = 0) {
    ZInputEvent e = Event(kind, x, y, keys);
    return bars.ProcessEvent(*editor, e);
  }
  struct Changes : ZEventReceiver {
    void On(const ZStepBarEvent& e) { indexes.push_back(e.index); }
    std::vector<int32_t> indexes;
  } changes;
  float magnitudes[256] = {};
  int32_t count = 16;
  ZGraphEditor* editor = nullptr;
  ZHarmonicsBarItem bars;
};

TEST_F(ZHarmonicsBarItemTest, DrawingStoresFloatsAndFiresOnceForEachHarmonicPassed) {
  // 16 harmonics over 320 pixels: 20 pixels each; values 0..1 upwards.
  Send(K::MouseLeftDown, 5, 100);
  // The moves go to x 25, 45 and 65 with y 75, 55 and 35, one step further each time, so together
  // with the press four harmonics are touched.
  for (int32_t x = 25; x <= 65; x += 20) Send(K::MouseMove, x, 100 - x);
  // The release repeats the last move's point and must not add a fifth index.
  Send(K::MouseLeftUp, 65, 35);
  EXPECT_EQ(changes.indexes, std::vector<int32_t>({0, 1, 2, 3}));
  for (int32_t i = 0; i < 4; ++i) {
    const int32_t x = 5 + 20 * i, y = i == 0 ? 100 : 100 - x;
    // The expected value is narrowed to float as StoreValue does it; comparing with the double
    // could fail on rounding alone.
    EXPECT_EQ(magnitudes[i], float(bars.ValueAt(x, y))) << i;
  }
  EXPECT_EQ(magnitudes[4], 0.0f);
  // Ctrl and the right button: the default.
  Send(K::MouseRightDown, 45, 10, KeyStateCtrl);
  // x 45 lies in step 45 / 20 = 2, which the drag had set before.
  EXPECT_EQ(magnitudes[2], 0.0f);
  EXPECT_EQ(changes.indexes.back(), 2);
}

TEST_F(ZHarmonicsBarItemTest, OctaveColumnsGetABandAndLabelsRenderOnlyWhenTheirTextChanges) {
  for (float& m : magnitudes) m = 0.5f;
  ZGraphRecordingDrawer d(&bitmap, editor);
  bars.Paint(*editor, d);
  // Five octave bands and sixteen bars.
  EXPECT_EQ(d.fills.size(), 5u + 16u);
  EXPECT_EQ(bars.labelRenders, 5);
  // The band over harmonic 3's column (index 2) is absent; over harmonic 4's present.
  const auto column = [&](int32_t left) {
    // Counts the fills that cover the pixel column one to the right of left, whatever their
    // height.
    int32_t n = 0;
    for (const auto& f : d.fills)
      if (f.rect.left <= left + 1 && f.rect.right >= left + 1) ++n;
    return n;
  };
  // x 40 is index 2, with only its bar; x 60 is index 3, with bar and band.
  EXPECT_EQ(column(40), 1);
  EXPECT_EQ(column(60), 2);
  d.Clear();
  bars.Paint(*editor, d);
  EXPECT_EQ(bars.labelRenders, 5);
  // Fewer harmonics: the labels that remain are reused.
  count = 8;
  // Index 15 drops out with the smaller count; 0, 1, 3 and 7 keep their masks, so the counter
  // stays at 5.
  bars.Paint(*editor, d);
  EXPECT_EQ(bars.labelRenders, 5);
  SaveShot("harmonics_bars");
}

} // namespace
