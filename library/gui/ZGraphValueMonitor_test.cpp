/*
 * Checks what a monitor stores and how a value history feeds its graph. The first test saves to a
 * node, loads it into a second monitor, then loads poorer nodes into that same monitor to see the
 * defaults return. The second runs a small fake source through an update and looks at the graph's
 * copy and appearance.
 */
#include "library/gui/ZValueHistory.h"

#include "library/gui/ZGraphEditor.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"

#include <gtest/gtest.h>

namespace {

TEST(ZGraphValueMonitor, OnlySettingsOffTheirDefaultsAreWrittenAndALoadRestoresTheRest) {
  ZGraphValueMonitor monitor(ZString("Level"));
  ZXMLNode node(ZString("M"));
  // With everything at its default, the save must leave the node without attributes.
  monitor.Store({ZXMLStoreContext::kSave, &node});
  EXPECT_EQ(node.GetAttributeCount(), 0);
  monitor.alpha = 0.8f;
  monitor.visible = 0;
  monitor.color = ZColor(255, 0, 0);
  monitor.Store({ZXMLStoreContext::kSave, &node});
  EXPECT_TRUE(node.HasAttribute("Alpha"));
  EXPECT_TRUE(node.HasAttribute("Visible"));
  EXPECT_TRUE(node.HasAttribute("Color"));
  ZGraphValueMonitor loaded(ZString("Level"));
  loaded.Store({0, &node});
  EXPECT_FLOAT_EQ(loaded.alpha, 0.8f);
  EXPECT_EQ(loaded.visible, 0);
  EXPECT_EQ(loaded.color, ZColor(255, 0, 0));
  // A node without them gives the defaults back.
  ZXMLNode bare(ZString("M"));
  // The monitor still holds the values loaded above, so the defaults seen next must come from this
  // load.
  loaded.Store({0, &bare});
  EXPECT_FLOAT_EQ(loaded.alpha, 0.5f);
  EXPECT_EQ(loaded.visible, 1);
  EXPECT_EQ(loaded.color, loaded.defaultColor);
  // Bad numbers keep the default.
  ZXMLNode bad(ZString("M"));
  bad.SetAttribute(ZString("Alpha"), ZVariant::FromString(ZString("nan")));
  loaded.Store({0, &bad});
  EXPECT_FLOAT_EQ(loaded.alpha, 0.5f);
}

// A fake source that adds up its steps and hands over a fixed ring: 3, 1, 2 with the oldest at
// index 1, which is 1, 2, 3 in time order.
class Source : public ZValueMonitorSource {
public:
  void Advance(int32_t step) override { steps += step; }
  int32_t HandOver(ZAlignedArray<float>& history) override {
    history.SetCount(3);
    history[0] = 3;
    history[1] = 1;
    history[2] = 2;
    return 1; // the oldest entry
  }
  bool IsProcessing() const override { return processing; }
  int steps = 0;
  bool processing = true;
};

TEST(ZValueHistory, AnUpdateAdvancesTheSourceAndTakesItsHistoryInTimeOrder) {
  Source source;
  ZValueHistory history(ZString("Level"));
  history.source = &source;
  ZGraphEditor editor;
  history.AttachToGraph(editor);
  EXPECT_EQ(history.graph.GetGraph(), &editor);
  history.Update(4);
  EXPECT_EQ(source.steps, 4);
  // The first and last values tell time order from ring order, which would start with 3.
  const ZAlignedArray<float>& v = history.graph.GetValues(0);
  ASSERT_EQ(v.Count(), 3);
  EXPECT_EQ(v[0], 1.0f);
  EXPECT_EQ(v[2], 3.0f);
  // A dot size above 0 is expected to turn the dots fully on, while the monitor's alpha becomes
  // the graph's opacity.
  history.dotSize = 2;
  history.alpha = 0.25f;
  history.ApplyAppearance();
  EXPECT_EQ(history.graph.dotAlpha, 1.0f);
  EXPECT_EQ(history.graph.opacity, 0.25f);
  EXPECT_TRUE(history.graph.visible);
  // A source that is not processing hides the graph, though the monitor's own switches are
  // untouched.
  source.processing = false;
  history.ApplyAppearance();
  EXPECT_FALSE(history.graph.visible);
}

} // namespace
