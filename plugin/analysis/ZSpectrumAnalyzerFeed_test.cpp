/*
 * Checks which signal lands on which of the analyzer's two traces, and when nothing may land at
 * all. Blocks of constant samples are fed to a freshly prepared analyzer, and the first sample
 * stored in each trace identifies its source. One group of tests goes through the pair FeedInput
 * and FeedOutput, the other through the single call FeedSources. A counting lock shows when the
 * feeding methods try for the lock and what they do when it is refused.
 */
#include "plugin/analysis/ZSpectrumAnalyzer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Input blocks hold 1, side-chain blocks 2, output blocks 4: a trace's first sample tells
// which signal reached it.
constexpr float kInput = 1, kSide = 2, kOutput = 4, kNothing = 0;

struct Fed {
  float trace0, trace1;
  bool operator==(const Fed&) const = default;
};

// Lets GoogleTest print the two values when a comparison fails.
std::ostream& operator<<(std::ostream& os, const Fed& f) { return os << "(" << f.trace0 << ", " << f.trace1 << ")"; }

// Fill is tested first because an empty stage has no fed sample to read; kNothing then stands for
// an untouched trace.
float First(const ZSpectrumTrace& trace) {
  const ZSpectrumTrace::Stage& s = trace.Stages[0];
  return s.Fill > 0 ? s.Frame[0] : kNothing;
}

// An enabled analyzer with one display attached, mono blocks.
void Prepare(ZSpectrumAnalyzer& a, uint8_t capabilities, int32_t source) {
  // The capabilities are added to the flags the analyzer already has. Tests that change Enabled do
  // so before this call, so that Setup sees it; those that change DisplayCount must do so
  // afterwards, since it is set to 1 here.
  a.Flags = uint8_t(a.Flags | capabilities);
  a.Source = source;
  a.Setup(48000.0, true);
  a.DisplayCount = 1;
}

// Feeds one block in the order of real processing, input side before output, then reads both
// traces. A pair such as input and output is complete only after both calls.
Fed FeedBlock(ZSpectrumAnalyzer& a) {
  std::vector<float> in(8, kInput), side(8, kSide), out(8, kOutput);
  const float* inputs[1] = {in.data()};
  const float* sideChain[1] = {side.data()};
  const float* outputs[1] = {out.data()};
  a.FeedInput(inputs, sideChain, 8, 1);
  a.FeedOutput(outputs, 8, 1);
  return {First(a.Traces[0]), First(a.Traces[1])};
}

constexpr uint8_t kBoth = ZSpectrumAnalyzer::kSourceInput | ZSpectrumAnalyzer::kSourceSideChain;
constexpr uint8_t kIn = ZSpectrumAnalyzer::kSourceInput;
constexpr uint8_t kSc = ZSpectrumAnalyzer::kSourceSideChain;

// Both halves of the feed must agree on the routing. With kBoth and source 5, FeedInput puts 2 on
// trace 1, then FeedOutput puts 4 on trace 0, giving (4, 2). With source 4 FeedInput fills both
// traces and FeedOutput adds nothing, giving (1, 2).
TEST(ZSpectrumAnalyzerFeed, SourceAndCapabilitiesChooseTheTraces) {
  const struct {
    uint8_t capabilities;
    int32_t source;
    Fed fed;
  } cases[] = {
      {kBoth, 0, {kInput, kNothing}},  {kBoth, 1, {kOutput, kNothing}}, {kBoth, 2, {kSide, kNothing}},
      {kBoth, 3, {kInput, kOutput}},   {kBoth, 4, {kInput, kSide}},     {kBoth, 5, {kOutput, kSide}},
      {kIn, 0, {kInput, kNothing}},    {kIn, 1, {kOutput, kNothing}},   {kIn, 2, {kInput, kOutput}},
      {kIn, 3, {kInput, kOutput}},     {kIn, 4, {kInput, kOutput}},     {kIn, 5, {kInput, kOutput}},
      {kSc, 0, {kOutput, kNothing}},   {kSc, 1, {kSide, kNothing}},     {kSc, 2, {kOutput, kSide}},
      {kSc, 3, {kOutput, kNothing}},   {kSc, 4, {kOutput, kNothing}},   {kSc, 5, {kOutput, kNothing}},
      {0, 0, {kOutput, kNothing}},     {0, 3, {kOutput, kNothing}},     {0, 5, {kOutput, kNothing}},
      {0, 9, {kOutput, kNothing}},  // without capabilities "Source" does not matter
      {kBoth, 6, {kNothing, kNothing}}, {kBoth, -1, {kNothing, kNothing}}, {kIn, 9, {kNothing, kNothing}},
  };
  for (const auto& c : cases) {
    ZSpectrumAnalyzer a;
    Prepare(a, c.capabilities, c.source);
    EXPECT_EQ(FeedBlock(a), c.fed) << "capabilities " << int(c.capabilities) << " source " << c.source;
  }
}

TEST(ZSpectrumAnalyzerFeed, HiddenFrozenOrSwitchedOffAnalyzersGetNothing) {
  {
    ZSpectrumAnalyzer a;
    Prepare(a, kIn, 3);
    a.Freeze = true;
    EXPECT_EQ(FeedBlock(a), (Fed{kNothing, kNothing}));
  }
  {
    ZSpectrumAnalyzer a;
    Prepare(a, kIn, 3);
    a.DisplayCount = 0;
    EXPECT_EQ(FeedBlock(a), (Fed{kNothing, kNothing}));
  }
  {
    ZSpectrumAnalyzer a;
    a.Enabled = false;
    Prepare(a, kIn, 3);
    EXPECT_EQ(FeedBlock(a), (Fed{kNothing, kNothing}));
  }
}

TEST(ZSpectrumAnalyzerFeed, EnableWhenHiddenFeedsWithoutDisplays) {
  // While the spectrum is active both sides; frozen or not.
  for (bool frozen : {false, true}) {
    ZSpectrumAnalyzer a;
    a.EnableWhenHidden = true;
    Prepare(a, kIn, 3);
    a.DisplayCount = 0;
    a.Freeze = frozen;
    EXPECT_EQ(FeedBlock(a), (Fed{kInput, kOutput})) << frozen;
  }
  // The sonogram alone keeps both sides too.
  {
    ZSpectrumAnalyzer a;
    a.EnableWhenHidden = true;
    a.Enabled = false;
    a.SonogramEnabled = true;
    Prepare(a, kIn, 3);
    a.DisplayCount = 0;
    EXPECT_EQ(FeedBlock(a), (Fed{kInput, kOutput}));
  }
  // With both displays off only the input side runs.
  {
    // TakesSources accepts the hidden analyzer, so FeedInput stores 1 on trace 0; FeedOutput
    // returns at its first test, leaving trace 1 empty although source 3 routes a pair.
    ZSpectrumAnalyzer a;
    a.EnableWhenHidden = true;
    a.Enabled = false;
    Prepare(a, kIn, 3);
    a.DisplayCount = 0;
    EXPECT_EQ(FeedBlock(a), (Fed{kInput, kNothing}));
  }
}

// Counts the attempts on the analyzer lock and can refuse them.
class CountingLock : public ZLockable {
public:
  // The waited flag is sticky: one waiting attempt keeps it set for the rest of the test.
  // Returning false makes the caller's try-lock report that it is not held.
  bool Lock(bool wait, bool, bool) override {
    ++attempts;
    waited = waited || wait;
    return !busy;
  }
  void Unlock(bool) override { ++releases; }
  int attempts = 0, releases = 0;
  bool busy = false, waited = false;
};

TEST(ZSpectrumAnalyzerFeed, IdleAnalyzerTakesNoLockAndBusyLockSkipsTheBlock) {
  ZSpectrumAnalyzer a;
  a.Enabled = false;
  Prepare(a, kIn, 3);
  CountingLock lock;
  a.Lock = &lock;
  EXPECT_EQ(FeedBlock(a), (Fed{kNothing, kNothing}));
  // The activity test comes before the lock, so an idle analyzer never touches it.
  EXPECT_EQ(lock.attempts, 0);

  a.Enabled = true;
  // The counting lock is detached during Setup, so the counts below come from feeding alone.
  a.Lock = nullptr;
  a.Setup(48000.0, true);
  a.Lock = &lock;
  lock.busy = true;
  EXPECT_EQ(FeedBlock(a), (Fed{kNothing, kNothing}));
  // One refused attempt each from FeedInput and FeedOutput.
  EXPECT_EQ(lock.attempts, 2);
  EXPECT_FALSE(lock.waited);  // the audio thread never waits
  lock.busy = false;
  EXPECT_EQ(FeedBlock(a), (Fed{kInput, kOutput}));
  // The two refused attempts released nothing; these releases belong to the two successful ones.
  EXPECT_EQ(lock.releases, 2);
}

// A lone signal is added with -1, which leaves both traces free for left and right. In a pair each
// signal owns one trace, so its channels are averaged: (1 + 3) / 2 = 2.
TEST(ZSpectrumAnalyzerFeed, StereoBlocksFollowTheChannelMode) {
  ZSpectrumAnalyzer a;
  a.AnalyzerChannelMode = ZSpectrumAnalyzer::kBothChannels;
  Prepare(a, kIn, 0);  // one signal: left and right on their own traces
  std::vector<float> left(8, 1.0f), right(8, 3.0f);
  const float* inputs[2] = {left.data(), right.data()};
  a.FeedInput(inputs, inputs, 8, 2);
  EXPECT_EQ(First(a.Traces[0]), 1.0f);
  EXPECT_EQ(First(a.Traces[1]), 3.0f);

  ZSpectrumAnalyzer two;
  two.AnalyzerChannelMode = ZSpectrumAnalyzer::kBothChannels;
  Prepare(two, kIn, 3);  // two signals: each the mix of its channels
  two.FeedInput(inputs, inputs, 8, 2);
  two.FeedOutput(inputs, 8, 2);
  EXPECT_EQ(First(two.Traces[0]), 2.0f);
  EXPECT_EQ(First(two.Traces[1]), 2.0f);
}

} // namespace

namespace {

// A display tap's three lists hold 1, 2 and 3.
Fed FeedTap(ZSpectrumAnalyzer& a) {
  std::vector<float> la(8, 1.0f), lb(8, 2.0f), lc(8, 3.0f);
  const float* pa[1] = {la.data()};
  const float* pb[1] = {lb.data()};
  const float* pc[1] = {lc.data()};
  a.FeedSources(pa, pb, pc, 8, 1);
  return {First(a.Traces[0]), First(a.Traces[1])};
}

TEST(ZSpectrumAnalyzerFeed, DisplayTapSourcesFollowTheRoutingTables) {
  // Per source choice s: s 0 a, 1 c, 2 b, 3 a and c, 4 a and b, 5 c and b.
  const Fed bySource[6] = {{1, 0}, {3, 0}, {2, 0}, {1, 3}, {1, 2}, {3, 2}};
  // These two tables turn the source setting into an index of bySource when one capability is
  // absent. Setting 2 with the input only becomes 3, so the tap gives (1, 3); with the side chain
  // only it becomes 5, giving (3, 2).
  const int32_t inputOnly[6] = {0, 1, 3, 3, 3, 3};
  const int32_t sideChainOnly[6] = {1, 2, 5, 1, 1, 1};
  for (int32_t setting = 0; setting < 6; ++setting) {
    const struct {
      uint8_t capabilities;
      Fed fed;
    } cases[] = {{kBoth, bySource[setting]},
                 {kIn, bySource[inputOnly[setting]]},
                 {kSc, bySource[sideChainOnly[setting]]},
                 {0, {3, 0}}};
    for (const auto& c : cases) {
      ZSpectrumAnalyzer a;
      Prepare(a, c.capabilities, setting);
      EXPECT_EQ(FeedTap(a), c.fed) << "capabilities " << int(c.capabilities) << " source " << setting;
    }
  }
  // A setting above 5 matches no case of the routing, so both traces stay empty even with a
  // display attached.
  ZSpectrumAnalyzer outside;
  Prepare(outside, kBoth, 6);
  EXPECT_EQ(FeedTap(outside), (Fed{0, 0}));
  ZSpectrumAnalyzer idle;
  Prepare(idle, kBoth, 0);
  idle.DisplayCount = 0;
  EXPECT_EQ(FeedTap(idle), (Fed{0, 0}));
}

} // namespace
