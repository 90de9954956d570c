// The meter panels: nothing passes before Attach, after Forget or while hidden; constants
// in chunks of 64; the sources' set-up, scales and extent.
#include "plugin/modulation/ZMeterPanel.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/platform/testing/ZAllocationCounter.h"
#include "plugin/modulation/testing/ZAdoptingMeterDisplay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Visible from the start, unlike its base, so a push gets through as soon as the panel is
// attached; tests of the hidden state must switch it off themselves.
struct FakeItem : ZMeterDisplayItem {
  FakeItem() { Visible = true; }
};

// Records what reaches the source's inputs.
struct RecordingSource : ZLevelMeterSource {
  // The base is not called, so only the call itself is recorded. One entry per call lets a test
  // see how a constant was split.
  void PushSamples(int32_t channel, const float* samples, int32_t count) override {
    chunks.push_back(count);
    lastChannel = channel;
    lastValue = count > 0 ? samples[count - 1] : 0.0f;
  }
  // Keeps just the two counts; the buffers are never read.
  void PushLevels(int32_t channels, const float* const*, int32_t count) override {
    levelChannels = channels;
    levelCount = count;
  }
  std::vector<int32_t> chunks;
  int32_t lastChannel = -1;
  float lastValue = 0.0f;
  int32_t levelChannels = 0;
  int32_t levelCount = 0;
};

struct FakeFactory : ZMeterItemFactory {
  std::unique_ptr<ZMeterDisplayItem> MakeMeterItem(ZMeterSource&) override { return std::make_unique<FakeItem>(); }
  std::unique_ptr<ZMeterDisplayItem> MakeHistoryItem(ZMeterSource&) override { return std::make_unique<FakeItem>(); }
};

using FakeDisplay = ZAdoptingMeterDisplay;

// A level panel whose source records its inputs.
struct RecordingPanel : ZMeterPanel {
  // The items are built and the raw pointer taken before the move, because `source` is null
  // afterwards. The recorder stays valid once Attach has passed the source on, for as long as the
  // display keeps it.
  void Create(ZMeterItemFactory& factory) override {
    auto source = std::make_unique<RecordingSource>();
    recorder = source.get();
    ownedItem1_ = factory.MakeMeterItem(*source);
    ownedItem2_ = factory.MakeHistoryItem(*source);
    ownedSource_ = std::move(source);
  }
  RecordingSource* recorder = nullptr;
};

// The panel is declared last and so destroyed first, before the display that owns its source and
// items after Attach.
struct Rig {
  Rig() { panel.Create(factory); }
  // Needs an attached panel: Create fills just the owning pointers, so GetItem returns null until
  // then. The cast holds because FakeFactory makes nothing but FakeItems.
  FakeItem& item(int32_t i) { return *static_cast<FakeItem*>(panel.GetItem(i)); }
  FakeFactory factory;
  FakeDisplay display;
  RecordingPanel panel;
};

// The same pushes and setters run twice: in phase 0 the panel is created but not attached, in
// phase 1 it has been attached and forgotten again. No push falls between Attach and Forget, so
// the recorder must still be empty at the end.
TEST(ZMeterPanel, NothingHappensBeforeAttachOrAfterForget) {
  Rig rig;
  const float samples[4] = {0.1f, 0.2f, 0.3f, 0.4f};
  const float* channels[1] = {samples};
  for (int32_t phase = 0; phase < 2; ++phase) {
    rig.panel.PushSamples(0, samples, 4);
    rig.panel.PushConstant(0, 0.5f, 100);
    rig.panel.PushLevels(1, channels, 4);
    rig.panel.SetFirstText(ZString("dB"));
    rig.panel.SetItemFlags(7);
    EXPECT_TRUE(rig.panel.GetSource() == nullptr);
    EXPECT_TRUE(rig.panel.recorder->chunks.empty());
    EXPECT_EQ(rig.panel.recorder->levelCount, 0);
    if (phase == 0) {
      rig.panel.Attach(rig.display);
      ASSERT_TRUE(rig.panel.IsCreated());
      rig.panel.Forget();
    }
  }
  EXPECT_FALSE(rig.panel.IsCreated());
  // The display still owns the item after Forget, so it can be read here. A setter that got
  // through would have left 7 in the flags.
  EXPECT_EQ(rig.display.item1->Flags, ZMeterDisplayItem::kInitialFlags);
  EXPECT_TRUE(rig.display.item1->FirstText.IsEmpty());
}

TEST(ZMeterPanel, PushesReachTheSourceOnlyWhileAnItemIsVisible) {
  Rig rig;
  rig.panel.Attach(rig.display);
  rig.item(0).Visible = false;
  rig.item(1).Visible = false;
  rig.panel.PushConstant(1, 0.25f, 10);
  EXPECT_TRUE(rig.panel.recorder->chunks.empty());

  // One visible item is enough; the first stays hidden. 150 samples then arrive as 64 + 64 + 22.
  rig.item(1).Visible = true;
  rig.panel.PushConstant(1, 0.25f, 150);
  EXPECT_EQ(rig.panel.recorder->chunks, (std::vector<int32_t>{64, 64, 22}));
  EXPECT_EQ(rig.panel.recorder->lastChannel, 1);
  EXPECT_EQ(rig.panel.recorder->lastValue, 0.25f);

  const float a[3] = {}, b[3] = {}, c[3] = {};
  const float* channels[3] = {a, b, c};
  rig.panel.PushLevels(3, channels, 3);
  EXPECT_EQ(rig.panel.recorder->levelChannels, 2) << "held to the display's channel limit";
}

// The flags and the second text go to both items, the history words and mode to the last one
// alone. Switching off clears the bits 0x010100 and leaves 0x000001; switching on restores the
// initial value.
TEST(ZMeterPanel, ItemPropertiesWhileCreated) {
  Rig rig;
  rig.panel.Attach(rig.display);
  rig.panel.SetActive(false);
  EXPECT_EQ(rig.item(0).Flags, 0x000001u);
  rig.panel.SetActive(true);
  EXPECT_EQ(rig.item(1).Flags, 0x010101u);
  rig.panel.SetHistoryWords(12);
  rig.panel.SetHistoryMode(3);
  EXPECT_EQ(rig.item(1).HistoryWords[1], 12) << "the last item";
  EXPECT_EQ(rig.item(0).HistoryWords[0], 0);
  EXPECT_EQ(rig.item(1).HistoryMode, 3);
  rig.panel.SetSecondText(ZString("Out"));
  EXPECT_EQ(Utf8Of(rig.item(0).SecondText), "Out");
  EXPECT_EQ(Utf8Of(rig.item(1).SecondText), "Out");
}

// Two counters, because Create, Attach and Setup may allocate between them. The first covers
// panels never created, the second pushes that do reach the sources, as the fake items are
// visible.
TEST(ZMeterPanel, PushesWhileHiddenOrAttachedNeverAllocate) {
  FakeFactory factory;
  FakeDisplay display;
  ZLevelMeterPanel level;
  ZHistoryPanel history;
  float samples[300] = {};
  const float* channels[2] = {samples, samples};
  ZAllocationCounter counter;
  level.PushConstant(0, 0.5f, 300);
  history.PushLevels(2, channels, 300);
  EXPECT_EQ(counter.Count(), 0);

  level.Create(factory);
  level.Attach(display);
  level.GetSource()->Setup(2, 48000.0);
  history.Create(factory);
  FakeDisplay historyDisplay;
  history.Attach(historyDisplay);
  history.GetItem(0)->Visible = true;
  history.GetSource()->Setup(2, 48000.0);
  ZAllocationCounter attached;
  level.PushConstant(0, 0.5f, 300);
  level.PushSamples(1, samples, 300);
  history.PushLevels(2, channels, 300);
  EXPECT_EQ(attached.Count(), 0);
}

TEST(ZMeterSource, SetupSmoothingAndHistory) {
  ZLevelMeterSource source;
  EXPECT_EQ(source.Smoothing[1], ZMeterSource::kInitialDecay);
  // A rate of 0 cannot be divided by, so d becomes 0: the pair is (1, 0) and the length int(2 x 0)
  // = 0.
  source.Setup(2, 0.0);
  EXPECT_EQ(source.Smoothing[0], 1.0);
  EXPECT_EQ(source.Smoothing[1], 0.0);
  EXPECT_EQ(source.Length, 0);
  // d = exp(-10 / 100) = exp(-0.1), and the length is int(2 x 100) = 200.
  source.Setup(2, 100.0);
  EXPECT_DOUBLE_EQ(source.Smoothing[1], std::exp(-0.1));
  EXPECT_EQ(source.Length, 200);

  // A set-up right after a clear keeps the history; after writing it is released.
  source.SetHistoryLength(8);
  source.Setup(2, 100.0);
  EXPECT_EQ(source.History.size(), 8u);
  source.Advance();
  source.Setup(2, 100.0);
  EXPECT_TRUE(source.History.empty());
  EXPECT_EQ(source.WritePosition, 0);
}

TEST(ZMeterSource, DecibelScale) {
  ZLevelMeterSource source;
  struct Case {
    double level;
    double position;
    double display;
  };
  // Level 0.1 is -20 dB: 1 - 20 / 80 = 0.75 on the fixed scale and (-40 + 20) / -40 = 0.5 on the
  // one down to -40 dB. Level 0 is raised to 1e-20, which is -400 dB, hence the same -4 and -9 as
  // the case before it.
  for (const Case& c : {Case{1.0, 1.0, 1.0}, Case{0.1, 0.75, 0.5}, Case{0.01, 0.5, 0.0}, Case{1e-20, -4.0, -9.0},
                        Case{0.0, -4.0, -9.0}}) {
    EXPECT_NEAR(source.Position(c.level), c.position, 1e-12) << c.level;
    EXPECT_NEAR(source.DisplayPosition(c.level, -40), c.display, 1e-12) << c.level;
  }
  ZLinearMeterSource linear;
  EXPECT_EQ(linear.Position(0.3), 0.3);
}

TEST(ZLevelHistorySource, ExtentAndBlocks) {
  ZLevelHistorySource source;
  struct Case {
    double minimum, maximum;
    double first, second;
  };
  // A negative minimum gives the levels 0.5 and -0.25, otherwise the maximum comes first: 0.3 and
  // 0.1. Squares are compared because the sign of a level is lost when it is stored.
  for (const Case& c : {Case{-0.5, 0.25, 0.5, -0.25}, Case{0.1, 0.3, 0.3, 0.1}, Case{0.0, 0.0, 0.0, 0.0}}) {
    source.SetExtent(c.minimum, c.maximum, 16);
    EXPECT_DOUBLE_EQ(source.FirstSquare, c.first * c.first) << c.minimum;
    EXPECT_DOUBLE_EQ(source.SecondSquare, c.second * c.second) << c.minimum;
  }
  const float left[3] = {0.2f, -0.6f, 0.1f};
  const float right[3] = {0.4f, 0.0f, -0.1f};
  const float* channels[2] = {left, right};
  // The extent spans both channels: the minimum -0.6 comes from the left, the maximum 0.4 from the
  // right. The second level is -0.4 and reads back as 0.4 through its square.
  source.PushLevels(2, channels, 3);
  EXPECT_NEAR(source.FirstLevel(), 0.6, 1e-7);
  EXPECT_NEAR(source.SecondLevel(), 0.4, 1e-7);
  // An empty block counts as the extent (0, 0) and replaces the levels of the block before.
  source.PushLevels(2, channels, 0);
  EXPECT_EQ(source.FirstSquare, 0.0);
}

} // namespace
