// The side-chain filter block with its band equaliser: no bands until set up, filtering
// as channel 0, the stored element (also one the stand-in kept) and a failing load.
#include "plugin/equalizer/ZSideChainBandEqualizer.h"

#include "library/core/string/ZException.h"
#include "library/core/string/testing/ZStringPrinter.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "library/platform/testing/ZAllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

struct Block {
  Block() { filter.Equalizer.SetEngine(std::make_unique<ZSideChainBandEqualizer>()); }
  ZBandEqualizer& Eq() { return static_cast<ZSideChainBandEqualizer*>(filter.Equalizer.GetEngine())->Equalizer; }
  ZSideChainFilter filter;
};

// The steady peak amplitude of a sine through the block, after a second of settling.
double Amplitude(ZSideChainFilter& f, double hz) {
  ZSideChainChannel channel;
  f.ResetChannel(channel);
  std::vector<float> in(48000), out(48000);
  for (size_t i = 0; i < in.size(); ++i) in[i] = float(0.25 * std::sin(2.0 * M_PI * hz * double(i) / 48000.0));
  f.Process(channel, 0, in.data(), out.data(), int32_t(in.size()), true);
  double peak = 0.0;
  for (size_t i = 24000; i < out.size(); ++i) peak = std::max(peak, std::fabs(double(out[i])));
  return peak / 0.25;
}

TEST(ZSideChainBandEqualizer, ANewBlockIsOffWithoutBands) {
  Block b;
  EXPECT_FALSE(b.filter.SideChainEqEnabled);
  EXPECT_FALSE(b.filter.EnabledSideChain);
  EXPECT_EQ(b.Eq().Bands().Count(), 0);
  b.filter.Initialize(nullptr);
  EXPECT_EQ(b.Eq().Bands().Count(), 6);
  EXPECT_FALSE(b.Eq().Parallel);
}

TEST(ZSideChainBandEqualizer, FiltersTheSideChainAsChannelZero) {
  Block b;
  b.filter.Initialize(nullptr);
  b.filter.SideChainEqEnabled = true;
  b.filter.SetSampleRate(48000.0);
  ZEqualizerBand& band = b.Eq().Bands()[2];
  band.Enabled = true;
  band.Type = ZBiquadFilter::kPeak;
  band.Frequency = 3.0;
  band.Gain = 6.0;
  band.ActiveOnChannel[1] = false;  // only channel 0 counts in a side chain
  band.CopyToProcessing();
  b.Eq().Changed = 1;
  EXPECT_NEAR(20.0 * std::log10(Amplitude(b.filter, 1000.0)), 6.0, 0.05);
  band.ActiveOnChannel[0] = false;
  b.Eq().Changed = 1;
  EXPECT_NEAR(20.0 * std::log10(Amplitude(b.filter, 1000.0)), 0.0, 0.05);
}

TEST(ZSideChainBandEqualizer, StoresTheEqualizerAndReadsTheStandInsElement) {
  Block saved;
  saved.filter.Initialize(nullptr);
  saved.filter.SideChainEqEnabled = true;
  saved.Eq().Bands()[1].Gain = -4.5;
  saved.Eq().Bands()[1].Enabled = true;
  ZXMLNode node("Detector");
  saved.filter.Store(ZXMLStoreContext{ZXMLStoreContext::kSave, &node}, true);
  ZXMLNode* element = node.GetOrAddSubItem(ZString("SideChainEq"));
  ASSERT_NE(element->GetOrAddSubItem(ZString("Graph"))->GetFirstChild(), nullptr);
  // The stand-in keeps the element as it was and writes it back unchanged ...
  ZSideChainFilter standIn;
  standIn.Store(ZXMLStoreContext{0, &node}, true);
  ZXMLNode kept("Detector");
  standIn.Store(ZXMLStoreContext{ZXMLStoreContext::kSave, &kept}, true);
  // ... and the block with its equaliser loads that element.
  Block loaded;
  loaded.filter.Initialize(nullptr);
  loaded.filter.Store(ZXMLStoreContext{0, &kept}, true);
  EXPECT_TRUE(loaded.filter.SideChainEqEnabled);
  ASSERT_EQ(loaded.Eq().Bands().Count(), 6);
  EXPECT_DOUBLE_EQ(loaded.Eq().Bands()[1].Gain, -4.5);
  EXPECT_TRUE(loaded.Eq().Bands()[1].Enabled);
  EXPECT_DOUBLE_EQ(loaded.Eq().Bands()[1].ProcessingGain, -4.5);
}

TEST(ZSideChainBandEqualizer, ABrokenBandFailsTheBlocksLoad) {
  Block b;
  b.filter.Initialize(nullptr);
  ZXMLNode node("Detector");
  ZVariant on;
  on.SetBool(true);
  node.SetAttribute(ZHashedString("SideChainEqEnabled"), std::move(on));
  ZXMLNode* graph = node.GetOrAddSubItem(ZString("SideChainEq"))->GetOrAddSubItem(ZString("Graph"));
  ZXMLNode* first = ZXMLNode::NewPooled(ZString("point"));
  first->SetAttribute(ZHashedString("Y"), ZVariant::FromString(ZString("5")));
  graph->AppendChild(first);
  ZXMLNode* broken = ZXMLNode::NewPooled(ZString("point"));
  broken->GetOrAddSubItem(ZString("Harmonics"))->GetOrAddSubItem(ZString("Item1"));
  graph->AppendChild(broken);
  try {
    b.filter.Store(ZXMLStoreContext{0, &node}, true);
    ADD_FAILURE() << "the load did not fail";
  } catch (const ZException& e) {
    EXPECT_EQ(Utf8Of(e.GetMessage()), "Could not find required attribute (value).");
  }
  // The band read before the broken one keeps what it read.
  ASSERT_GE(b.Eq().Bands().Count(), 1);
  EXPECT_DOUBLE_EQ(b.Eq().Bands()[0].Gain, 5.0);
}

} // namespace

namespace {

TEST(ZSideChainBandEqualizer, ABlockAfterAFilterChangeAllocatesNothing) {
  Block b;
  b.filter.Initialize(nullptr);
  b.filter.SideChainEqEnabled = true;
  b.filter.SetSampleRate(48000.0);
  for (int32_t i = 0; i < 6; ++i) b.Eq().Bands()[i].Enabled = true;
  b.Eq().CopyBandPointsToWorking();
  b.Eq().Changed = 1;
  ZSideChainChannel channel;
  b.filter.ResetChannel(channel);
  std::vector<float> buffer(512, 0.1f);
  ZAllocationCounter allocations;
  b.filter.Process(channel, 0, buffer.data(), buffer.data(), 512, true);
  EXPECT_EQ(allocations.Count(), 0);
  EXPECT_EQ(b.Eq().Changed, 0);
  EXPECT_EQ(b.Eq().StagesInUse, 6);
}

// Two side-chain channels with different signals, block by block in turn, each come out
// as the same channel alone through a block of its own: every channel keeps its own
// filter memories, and each is filtered by the bands' channel-0 switches.
TEST(ZSideChainBandEqualizer, EveryChannelKeepsItsOwnFilterMemories) {
  auto configure = [](Block& b, int32_t channels) {
    b.filter.Initialize(nullptr);
    b.filter.SideChainEqEnabled = true;
    b.filter.SetChannelCount(channels);
    b.filter.SetSampleRate(48000.0);
    for (int32_t i : {1, 3}) {
      ZEqualizerBand& band = b.Eq().Bands()[i];
      band.Enabled = true;
      band.Gain = i == 1 ? 9.0 : -7.0;
      band.Width = 0.3;
      band.ActiveOnChannel[1] = false;  // a side chain's channels all use channel 0's switch
    }
    b.Eq().CopyBandPointsToWorking();
    b.Eq().Changed = 1;
  };
  constexpr int32_t kLength = 4096, kBlock = 256;
  std::vector<float> signal[2] = {std::vector<float>(kLength), std::vector<float>(kLength)};
  uint32_t seed = 77u;
  for (int32_t i = 0; i < kLength; ++i) {
    signal[0][size_t(i)] = float(0.5 * std::sin(2.0 * M_PI * 150.0 * i / 48000.0));
    seed = seed * 1664525u + 1013904223u;
    signal[1][size_t(i)] = float(double(seed >> 8) / double(1u << 24) - 0.5);
  }
  Block both;
  configure(both, 2);
  ZSideChainChannel channels[2];
  std::vector<float> out[2] = {std::vector<float>(kLength), std::vector<float>(kLength)};
  ZAllocationCounter allocations;
  for (int32_t at = 0; at < kLength; at += kBlock)
    for (int32_t c = 0; c < 2; ++c)
      both.filter.Process(channels[c], c, signal[c].data() + at, out[c].data() + at, kBlock, true);
  EXPECT_EQ(allocations.Count(), 0);
  for (int32_t c = 0; c < 2; ++c) {
    Block alone;
    configure(alone, 1);
    ZSideChainChannel channel;
    std::vector<float> reference(kLength);
    for (int32_t at = 0; at < kLength; at += kBlock)
      alone.filter.Process(channel, 0, signal[c].data() + at, reference.data() + at, kBlock, true);
    EXPECT_EQ(out[c], reference) << c;
    double difference = 0.0;
    for (int32_t i = 0; i < kLength; ++i) difference = std::max(difference, std::fabs(double(out[c][size_t(i)]) - signal[c][size_t(i)]));
    EXPECT_GT(difference, 0.01) << c;  // filtered, not passed
  }
  // A channel beyond those set up passes unfiltered.
  std::vector<float> beyond(kBlock);
  ZSideChainChannel extra;
  both.filter.Process(extra, 2, signal[1].data(), beyond.data(), kBlock, true);
  EXPECT_TRUE(std::equal(beyond.begin(), beyond.end(), signal[1].begin()));
}

} // namespace
