/*
 * Checks the level detector and its meter item with small inputs whose results can be worked out
 * by hand. Several detector tests write the history and write position straight into the source's
 * public fields, call one operation and read the fields back. A fake owner supplies block length
 * and history mode and records the reported write index. The item tests cover saving, loading and
 * the menu toggle, then attach an item to a real meter set.
 */
#include "plugin/modulation/ZMeterPanel.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "library/platform/testing/ZAllocationCounter.h"
#include "plugin/modulation/ZMeterSourceItem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

class FakeOwner : public ZMeterOwner {
public:
  int32_t GetBlockLength() const override { return blockLength; }
  bool IsLinearHistory() const override { return linear; }
  void SetHistoryWriteIndex(int32_t index) override { writeIndex = index; }
  int32_t blockLength = 64;
  bool linear = false;
  // Starts at -1, which no real index equals, so a report of 0 could be told from no report at
  // all.
  int32_t writeIndex = -1;
};

std::vector<float> History(const ZMeterSource& source) { return source.History; }

// At a rate of 2560 the decay is exp(-10 / 2560), about 0.9961, its complement about 0.0039, and
// the hold 2 * 2560 = 5120 samples. A rate of 0 gives a decay of 0 and a complement of 1, so
// nothing is smoothed.
TEST(ZMeterSourceDetector, SetUpGivesTheDetectorAndEveryRecordItsDecayAndHold) {
  ZMeterSource source;
  source.SetUp(2, 0.0);
  EXPECT_EQ(source.Smoothing[1], 0.0);
  EXPECT_EQ(source.Smoothing[0], 1.0);
  EXPECT_EQ(source.Length, 0);
  ASSERT_EQ(source.Peaks.size(), 2u);
  // Filled so that the second SetUp can be seen to empty the rings of records that already exist.
  source.Peaks[1].Ring.assign(4, 1.0f);
  source.SetUp(3, 2560.0);
  ASSERT_EQ(source.Peaks.size(), 3u);
  for (const ZMeterSource::Peak& p : source.Peaks) {
    EXPECT_DOUBLE_EQ(p.Complement, 0.0038986305298824853);
    EXPECT_DOUBLE_EQ(p.Decay, std::exp(-10.0 / 2560.0));
    EXPECT_EQ(p.HoldSamples, 5120);
    EXPECT_TRUE(p.Ring.empty());
  }
  // A record made later starts from the record defaults.
  EXPECT_DOUBLE_EQ(ZMeterSource::Peak().Complement, 0.0038986305298824853);
  EXPECT_EQ(ZMeterSource::Peak().HoldSamples, 256);
}

TEST(ZMeterSourceDetector, WithoutAHistoryEveryCallIsOneBlock) {
  ZMeterSource source;
  source.SetUp(2, 2560.0);
  const float left[2] = {0.25f, -0.5f};
  const float right[2] = {0.1f, 0.05f};
  source.ProcessChannel(0, left, 2);
  source.ProcessChannel(1, right, 2);
  // The level is the largest absolute sample, so -0.5 counts as 0.5, and the source's level is the
  // louder of the two channels.
  EXPECT_DOUBLE_EQ(source.GetChannelRms(0), 0.5);
  EXPECT_NEAR(source.GetChannelRms(1), 0.1, 1e-7);
  EXPECT_DOUBLE_EQ(source.GetRms(), 0.5);
  EXPECT_DOUBLE_EQ(source.GetMaximum(), 0.5);
  EXPECT_EQ(source.GetChannelRms(2), -1.0);
  EXPECT_EQ(source.GetChannelValue(-1), -1.0);
  // Channels without samples count as silent blocks.
  source.ProcessChannel(0, nullptr, 2);
  source.ProcessChannel(1, nullptr, 2);
  EXPECT_EQ(source.GetRms(), 0.0);
  EXPECT_DOUBLE_EQ(source.GetMaximum(), 0.5);
}

TEST(ZMeterSourceDetector, WithAHistoryOnlyFullOwnerBlocksAreAnalysed) {
  FakeOwner owner;
  ZMeterSource source;
  source.Owner = &owner;
  source.SetUp(2, 2560.0);
  source.ResizeHistory(8);
  // 150 samples are two blocks of 64 plus 22 left over, so two history entries are written and the
  // block position stops at 22. Each entry is the larger peak of both channels, here 0.5 and then
  // 0.75.
  std::vector<float> a(150, 0.5f), b(150, -0.25f);
  a[70] = 0.75f;  // in the second block
  source.ProcessChannel(0, a.data(), 150);
  source.ProcessChannel(1, b.data(), 150);
  EXPECT_EQ(source.BlockPosition, 22);
  EXPECT_EQ(source.WritePosition, 2);
  const std::vector<float> h = History(source);
  EXPECT_FLOAT_EQ(h[0], 0.5f);
  EXPECT_FLOAT_EQ(h[1], 0.75f);
  EXPECT_EQ(h[2], 0.0f);
  int32_t index = -1;
  ZAlignedArray<float> out;
  source.GetHistory(out, index);
  EXPECT_EQ(out.Count(), 8);
  EXPECT_EQ(index, 2);
  // A linear history is handed out with index 0, and the real write index goes to the owner.
  owner.linear = true;
  source.GetHistory(out, index);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(owner.writeIndex, 2);
}

TEST(ZMeterSourceDetector, AGrownRingKeepsItsNewestEntriesAfterTheNewOnes) {
  ZMeterSource source;
  source.ResetValue = -1.0f;
  source.History = {30.0f, 40.0f, 10.0f, 20.0f};  // oldest at the write index 2
  source.WritePosition = 2;
  // In time order the ring is 10, 20, 30, 40. Growing to 6 puts two reset values in front, where
  // index 0 overwrites them first, and shrinking to 3 drops the oldest.
  source.ResizeHistory(6);
  EXPECT_EQ(History(source), (std::vector<float>{-1.0f, -1.0f, 10.0f, 20.0f, 30.0f, 40.0f}));
  EXPECT_EQ(source.WritePosition, 0);
  source.ResizeHistory(3);
  EXPECT_EQ(History(source), (std::vector<float>{20.0f, 30.0f, 40.0f}));
}

TEST(ZMeterSourceDetector, ALinearHistoryIsCutAtItsEnd) {
  FakeOwner owner;
  owner.linear = true;
  ZMeterSource source;
  source.Owner = &owner;
  source.History = {1, 2, 3, 4, 5, 6};
  source.WritePosition = 5;
  // The write index 5 lies outside the 4 kept entries and goes back to 0, whereas 2 below still
  // fits 5 entries and stays.
  source.ResizeHistory(4);
  EXPECT_EQ(source.WritePosition, 0);
  EXPECT_EQ(History(source), (std::vector<float>{1, 2, 3, 4}));
  source.WritePosition = 2;
  source.ResizeHistory(5);
  EXPECT_EQ(source.WritePosition, 2);
  EXPECT_EQ(History(source), (std::vector<float>{1, 2, 3, 4, 0}));
}

TEST(ZMeterSourceDetector, SetDelayRotatesTheRingToTheNewWriteIndex) {
  ZMeterSource source;
  source.SetUp(1, 100.0);
  source.History = {0, 1, 2, 3};
  source.WritePosition = 3;
  source.Peaks[0].Ring = {0, 1, 2, 3};
  source.Peaks[0].RingIndex = 3;
  source.BlockPosition = 7;
  // Every entry moves by the same two places, so the oldest, 3, goes from index 3 to the new write
  // index 1 and the time order 3, 0, 1, 2 is kept.
  source.SetDelay(1);
  EXPECT_EQ(History(source), (std::vector<float>{2, 3, 0, 1}));
  EXPECT_EQ(source.WritePosition, 1);
  EXPECT_EQ(source.Peaks[0].Ring, (std::vector<float>{2, 3, 0, 1}));
  EXPECT_EQ(source.BlockPosition, 0);
  source.SetDelay(4);
  EXPECT_TRUE(source.History.empty());
  EXPECT_TRUE(source.Peaks[0].Ring.empty());
}

TEST(ZMeterSourceDetector, TheBlockPathAllocatesNothingAfterSetUp) {
  FakeOwner owner;
  owner.blockLength = 256;
  ZMeterSource source;
  source.Owner = &owner;
  source.PreparedBlockSize = 512;
  source.SetUp(2, 2560.0);
  source.ResizeHistory(512);
  std::vector<float> a(2048, 0.5f), b(2048, 0.25f);
  ZAllocationCounter counter;
  for (int32_t block = 0; block < 32; ++block) {
    source.ProcessChannel(0, a.data(), 64);
    source.ProcessChannel(1, b.data(), 64);
  }
  // A call longer than the prepared size runs on the caller's buffers.
  source.ProcessChannel(0, a.data(), 2048);
  source.ProcessChannel(1, b.data(), 2048);
  EXPECT_EQ(counter.Count(), 0);
  // 32 calls of 64 samples and one of 2048 give 4096 samples per channel, which is 16 blocks of
  // 256.
  EXPECT_EQ(source.WritePosition, 16);
  EXPECT_DOUBLE_EQ(source.GetRms(), 0.5);
}

TEST(ZMeterSourceItem, TheMaximumOptionIsStoredOnlyOffItsDefaultAndToggledByItsRow) {
  ZMeterSource source;
  ZMeterSourceItem item(&source, false);
  ZXMLNode node(ZString("Meter"));
  item.Store({ZXMLStoreContext::kSave, &node});
  EXPECT_FALSE(node.HasAttribute("DisplayMaximum"));
  std::vector<ZMenuRowDescription> rows;
  item.AddMenuItems(rows);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].title, ZString("Maximum value"));
  EXPECT_EQ(rows[0].description, ZString("Displays maximum value instead of current temporary maximum"));
  EXPECT_EQ(rows[0].icon, 92);
  EXPECT_EQ(rows[0].command, 1000);
  EXPECT_FALSE(item.OnCommand(999));
  EXPECT_TRUE(item.OnCommand(1000));
  EXPECT_TRUE(item.DisplaysMaximum());
  rows.clear();
  item.AddMenuItems(rows);
  EXPECT_EQ(rows[0].icon, 93);
  item.Store({ZXMLStoreContext::kSave, &node});
  EXPECT_TRUE(node.HasAttribute("DisplayMaximum"));
  ZMeterSourceItem loaded(&source, false);
  loaded.Store({0, &node});
  EXPECT_TRUE(loaded.DisplaysMaximum());
  // A load without the attribute puts the default back.
  ZXMLNode bare(ZString("Meter"));
  loaded.Store({0, &bare});
  EXPECT_FALSE(loaded.DisplaysMaximum());
}

TEST(ZMeterSourceItem, TheMeterSetOwnsTheItemAndBecomesTheSourcesOwner) {
  // Declared before the set so that it is destroyed after it: the set owns the item but not the
  // source the item points to.
  ZMeterSource source;
  ZMeters meters;
  meters.SetBlock(4, 48000.0); // at most the set's maximum block count (8)
  meters.AddSource(new ZMeterSourceItem(&source, false));
  ASSERT_EQ(meters.SourceCount(), 1);
  EXPECT_EQ(source.Owner, &meters);
  source.SetUp(1, 0.0);
  source.ResizeHistory(4);
  // Blocks of the set's length: 8 samples give two history entries.
  const float samples[8] = {0.1f, -0.2f, 0.1f, 0.1f, 0.4f, 0.1f, -0.3f, 0.2f};
  source.ProcessChannel(0, samples, 8);
  EXPECT_EQ(source.WritePosition, 2);
  EXPECT_GT(source.GetMaximum(), 0.3);
  // A linear history reports its write index to the set.
  meters.SetLinearHistory(true);
  ZAlignedArray<float> out;
  int32_t index = -1;
  source.GetHistory(out, index);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(meters.GetHistoryWriteIndex(), source.WritePosition);
  // The set's reset reaches the source.
  meters.Reset();
  EXPECT_EQ(source.GetMaximum(), 0.0);
}

} // namespace
