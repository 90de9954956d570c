// The envelope windows' presets through the preset manager: the bar on the window and a
// loaded preset reaching the envelope and the menu's targets.
#include "library/presets/ZEnvelopePresetManagerHost.h"

#include "library/gui/controls/ZSubControl.h"
#include "library/gui/editors/ZEnvelopeGraphControl.h"
#include "library/gui/editors/ZEnvelopeGraphMenu.h"
#include "library/gui/editors/testing/ZEnvelopeMenuTestSupport.h"
#include "library/io/xml/ZXMLNode.h"

#include <gtest/gtest.h>

namespace {

class ZEnvelopePresetManagerHostTest : public ZEnvelopeMenuTest {
protected:
  void SetUp() override {
    ZEnvelopeMenuTest::SetUp();
    previous = ZEnvelopePresetHost::Install(&host);
  }
  void TearDown() override {
    ZEnvelopePresetHost::Install(previous);
    ZEnvelopeMenuTest::TearDown();
  }
  ZEnvelopePresetManagerHost host;
  ZEnvelopePresetHost* previous = nullptr;
};

TEST_F(ZEnvelopePresetManagerHostTest, ALoadedPresetReplacesThePointsAndTheMenuFollowsIt) {
  graph.Points.SetLine(0.0, 1.0);
  std::vector<ZShapePoint*> targets = Targets({0});
  ZEnvelopeGraphMenu menu(*editor, graph, ZPoint(0, 0), targets, false);
  auto* presets = dynamic_cast<ZEnvelopePresetManager*>(menu.GetPresets());
  ASSERT_NE(presets, nullptr);
  EXPECT_EQ(presets->manager.GetPresetType(), ZString("zenvelope"));
  EXPECT_GE(menu.subControls.Count(), 4);  // random, bar and clipboard items

  ZEnvelopeGraph source;
  source.Points.SetLine(0.5, 0.5);
  source.Points.Insert(new ZShapePoint(0.3, 0.9, 0.0));
  ZXMLNode preset(ZString("Preset"));
  ASSERT_TRUE(source.SavePreset(preset, 0, nullptr, true, ZString()));
  ASSERT_TRUE(presets->manager.ApplyPreset(preset, &menu));
  EXPECT_EQ(Ys(), (std::vector<double>{0.5, 0.9, 0.5}));
  EXPECT_EQ(changes.indexes.size(), 1u);
  EXPECT_EQ(targets.size(), 3u);  // rebuilt over the new points
}

TEST_F(ZEnvelopePresetManagerHostTest, TheEditorWindowGetsItsBarWithClipboardButtons) {
  graph.Points.SetLine(0.0, 1.0);
  ZEnvelopeGraphControl dialog(window.get(), ZString("EnvelopeWindow"), ZString("Envelope"), graph.Points);
  EXPECT_GE(dialog.subControls.Count(), 3);
}

} // namespace
