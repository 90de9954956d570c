// The frequency-listen item: presses and moves set the listen frequency and width from
// the position over the plot, the release ends listening.
#include "plugin/equalizer/ZFrequencyListenItem.h"

#include "library/core/string/ZValueTexts.h"

#include "plugin/equalizer/testing/ZEqualizerGraphTesting.h"
#include "plugin/equalizer/testing/ZEqualizerTesting.h"

#include <gtest/gtest.h>

namespace {

namespace E = ZInputEventKind;

// Axes shown: the plot runs from column 41 to 395 inside the client 0 .. 400.
struct ListenRig {
  ListenRig() : eq(2) {
    eq.Band(0).Enabled = eq.Band(1).Enabled = false;
    view.Editor.Flags = ZGraphEditor::kDefaultFlags;
    view.Add(eq.eq.ListenItem);
    view.Layout(ZRect(0, 0, 400, 300));
  }
  bool Send(int32_t kind, int32_t x, int32_t y, uint8_t keys = KeyStateShift) {
    return view.ProcessEvent(ZGraphEvent(kind, x, y, keys));
  }
  ZEqualizerRig eq;
  ZEqualizerTestView view;
};

TEST(ZFrequencyListenItem, PositionsGiveFrequencyAndWidth) {
  ListenRig rig;
  const ZRect& plot = rig.view.Plot();
  ASSERT_EQ(plot.left, 41);
  ASSERT_EQ(plot.right, 395);
  const struct {
    int32_t x, y;
    double hz, width;
  } cases[] = {
      {218, plot.bottom, 632.4555320336759, 0.0},  // the middle: 20 x 1000^0.5
      {10, plot.top, 20.0, 1.0},                    // left of the plot
      {399, plot.top - 3, 20000.0, 1.0},            // right of it
  };
  for (const auto& c : cases) {
    rig.eq.eq.Changed = 0;
    EXPECT_TRUE(rig.Send(E::MouseLeftDown, c.x, c.y));
    EXPECT_TRUE(rig.eq.eq.FrequencyListening);
    EXPECT_NEAR(rig.eq.eq.ListenFrequency, c.hz, 1e-9 * c.hz) << c.x;
    EXPECT_NEAR(rig.eq.eq.ListenWidth, c.width, 1e-12) << c.x;
    EXPECT_EQ(rig.eq.eq.Changed, 1);
    EXPECT_TRUE(rig.Send(E::MouseLeftUp, c.x, c.y));
    EXPECT_FALSE(rig.eq.eq.FrequencyListening);
  }
}

TEST(ZFrequencyListenItem, OnlyAShiftPressOrAutomaticListeningStarts) {
  ListenRig rig;
  EXPECT_FALSE(rig.Send(E::MouseLeftDown, 500, 100));  // outside the client
  EXPECT_FALSE(rig.Send(E::MouseLeftDown, 200, 100, 0));
  EXPECT_FALSE(rig.Send(E::MouseMove, 200, 100));
  EXPECT_FALSE(rig.Send(E::MouseLeftUp, 200, 100));
  EXPECT_FALSE(rig.eq.eq.FrequencyListening);
  rig.eq.eq.AutoListenEnabled = true;
  EXPECT_TRUE(rig.Send(E::MouseLeftDown, 200, 100, 0));
  EXPECT_TRUE(rig.Send(E::MouseMove, 300, 100, 0));
  EXPECT_GT(rig.eq.eq.ListenFrequency, 2000.0);
  // The listen band is designed at the next update, and gone after the release.
  rig.eq.Update();
  EXPECT_EQ(rig.eq.eq.StagesInUse, 1);
  EXPECT_EQ(rig.eq.eq.Stages[0].Band, nullptr);
  EXPECT_TRUE(rig.Send(E::MouseLeftUp, 300, 100, 0));
  EXPECT_EQ(rig.eq.eq.StagesInUse, 0);
}

TEST(ZFrequencyListenItem, PaintSetsTheHintAndTheRubberBandSwitch) {
  ListenRig rig;
  ZBitmap bitmap;
  bitmap.SetSize(10, 10);
  ZEqualizerTestDrawer drawer(bitmap);
  rig.view.Paint(drawer);
  EXPECT_TRUE(rig.eq.eq.BandGraph.DisplayFlags & ZEqualizerBandGraph::kRubberBand);
  rig.eq.eq.AutoListenEnabled = true;
  rig.Send(E::MouseLeftDown, 218, 100, 0);
  rig.view.Paint(drawer);
  EXPECT_FALSE(rig.eq.eq.BandGraph.DisplayFlags & ZEqualizerBandGraph::kRubberBand);
  ZString expected = FormatFrequency(rig.eq.eq.ListenFrequency);
  expected.Append(ZString("\n"));
  expected.Append(FormatFrequencyAsNoteAndCents(rig.eq.eq.ListenFrequency));
  EXPECT_TRUE(rig.view.Hint == expected);
}

} // namespace
