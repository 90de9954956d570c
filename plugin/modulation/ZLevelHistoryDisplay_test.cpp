// The history panel's display: built over the panel's source, joined to a graph editor as
// a two-curve graph, and showing the source's two level histories oldest first.
#include "plugin/modulation/ZLevelHistoryDisplay.h"

#include "library/gui/ZGraphEditor.h"
#include "plugin/modulation/testing/ZAdoptingMeterDisplay.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct NoItems : ZMeterItemFactory {
  std::unique_ptr<ZMeterDisplayItem> MakeMeterItem(ZMeterSource&) override { return nullptr; }
  std::unique_ptr<ZMeterDisplayItem> MakeHistoryItem(ZMeterSource&) override { return nullptr; }
};

std::vector<float> Values(const ZAlignedArray<float>& v) {
  std::vector<float> out;
  for (int32_t i = 0; i < v.Count(); ++i) out.push_back(v[i]);
  return out;
}

TEST(ZLevelHistoryDisplay, ShowsTheHistoryPanelsLevelsOldestFirst) {
  NoItems factory;
  ZAdoptingMeterDisplay display;
  ZHistoryPanel panel;
  panel.Create(factory);
  panel.Attach(display);
  auto* item = dynamic_cast<ZLevelHistoryDisplay*>(panel.GetItem(0));
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(panel.GetItem(1), nullptr);
  auto& source = *static_cast<ZLevelHistorySource*>(panel.GetSource());

  ZGraphEditor editor;
  item->AttachToGraph(editor);
  ASSERT_EQ(editor.GetGraphCount(), 1);
  EXPECT_EQ(editor.GetGraphItem(0), &item->GetGraph());
  EXPECT_TRUE(item->GetGraph().HasTwoCurves());

  // Before anything was recorded the curves are a single 0 each.
  item->GetGraph().Unroll();
  EXPECT_EQ(Values(item->GetGraph().GetValues(0)), std::vector<float>{0.0f});

  // Six blocks into histories of four: the last four, the newest last.
  item->Update(4);
  const float highs[] = {0.5f, 0.25f, 0.75f, 0.125f, 1.0f, 0.375f};
  const float lows[] = {0.0625f, 0.03125f, 0.1875f, 0.09375f, 0.15625f, 0.21875f};
  for (int32_t k = 0; k < 6; ++k) {
    const float block[2] = {lows[k], highs[k]};
    const float* channel[1] = {block};
    panel.GetItem(0)->Visible = true;
    panel.PushLevels(1, channel, 2);
    source.Advance();
  }
  item->Update(4);
  EXPECT_EQ(Values(item->GetRing(0)), (std::vector<float>{highs[4], highs[5], highs[2], highs[3]}));
  EXPECT_EQ(Values(item->GetGraph().GetValues(0)), (std::vector<float>{highs[2], highs[3], highs[4], highs[5]}));
  EXPECT_EQ(Values(item->GetGraph().GetValues(1)), (std::vector<float>{lows[2], lows[3], lows[4], lows[5]}));
}

TEST(ZLevelHistoryDisplay, AHistoryTheSourceLacksCopiesAsEmpty) {
  ZLevelMeterSource level;
  level.SetHistoryLength(3);
  ZAlignedArray<float> out;
  EXPECT_EQ(level.CopyHistory(0, out), 0);
  EXPECT_EQ(out.Count(), 3);
  EXPECT_EQ(level.CopyHistory(1, out), 0);
  EXPECT_EQ(out.Count(), 0);
}

} // namespace
