/*
 * Checks how the value, processing and previous numbers of a parameter move apart and come
 * together again, and how they are stored, ramped and rendered into blocks. The tests work on
 * concrete kinds, registered with a null owner where a name or id matters, and keep stored state
 * in ZXMLNode trees built in memory. Block tests set the start, end and flags through
 * SetBlockValues, then compare the samples with numbers worked out by hand or by closed formula. A
 * modulation block with a fixed shift stands in for real modulation, so no voice or modulation
 * source is needed.
 */
#include "plugin/parameters/ZValueParameter.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "library/modulation/ZParameterModulation.h"
#include "library/platform/testing/ZAllocationCounter.h"
#include "plugin/parameters/ZParameterFrequency.h"
#include "plugin/parameters/ZParameterFrequencyOff.h"
#include "plugin/parameters/ZParameterNumber.h"
#include "plugin/parameters/ZParameterTime.h"
#include "plugin/parameters/ZParameterVolume.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

ZString Text(const char* s) { return ZString(s); }

// A context with this flag saves; one without it loads, so the flags 0 and kHashNames below both
// mean loading.
constexpr uint8_t kSave = ZXMLStoreContext::kSave;
// Chooses the attribute name a load looks for: "#Gain12" with the flag, "parameterGain12" without
// it.
constexpr uint8_t kHashNames = ZXMLStoreContext::kOption;

// A gain parameter registered as "Gain" with id "Gain12", value and processing at x.
void Prepare(ZParameterNumber& p, double x) {
  p.Register(nullptr, Text("Gain"), Text("Gain12"), ZString());
  p.Value().Set(x);
  // Brings the processing and the previous number to x as well, so a test starts with all three
  // equal.
  p.SyncProcessing();
}

// HasAttribute has to come first: it leaves the attribute it found in the node's cache, which is
// where the next line reads it.
double StoredDouble(ZXMLNode& node, const char* name) {
  EXPECT_TRUE(node.HasAttribute(ZHashedString(ZString(name)))) << name;
  return node.GetCachedAttribute().GetDouble();
}

TEST(ZValueParameter, HostAutomationMovesOnlyTheProcessingNumber) {
  ZParameterNumber p;
  Prepare(p, 0.0);
  // -24 + 48 * 0.75 = 12, while the value number stays at 0 dB, which is position 0.5.
  p.SetNormalized(0.75);
  EXPECT_EQ(p.GetProcessing(), 12.0);
  EXPECT_TRUE(p.GetProcessingStorage().IsChanged());
  EXPECT_EQ(p.GetNormalized(), 0.75);
  EXPECT_EQ(p.GetAutomationValue(), 0.5);
  EXPECT_EQ(p.Value().Get(), 0.0);

  // -24 + 48 * 0.25 = -12. The result tells whether the value number changed, so the same position
  // a second time gives false.
  EXPECT_TRUE(p.SetValueNormalized(0.25));
  EXPECT_EQ(p.Value().Get(), -12.0);
  EXPECT_FALSE(p.SetValueNormalized(0.25));
  // Neither setter touched the previous number; SyncProcessing is what carries the value number
  // into both others.
  EXPECT_EQ(p.GetPrevious(), 0.0);
  p.SyncProcessing();
  EXPECT_EQ(p.GetProcessing(), -12.0);
  EXPECT_EQ(p.GetPrevious(), -12.0);
  EXPECT_EQ(p.GetDefaultNormalized(), 0.5);
  EXPECT_EQ(p.GetText(), Text("-12.00 dB"));
  EXPECT_EQ(p.Value().GetOrigin(), 0.5);
}

TEST(ZValueParameter, SaveLeavesDefaultsOutUnlessFull) {
  ZParameterNumber p;
  Prepare(p, 0.0);
  ZXMLNode node("Plugin");
  p.Store({kSave, &node}, false);
  EXPECT_EQ(node.GetAttributeCount(), 0);
  p.Store({kSave, &node}, true);
  // A full save uses the name form made from the display name, hence "#Gain" here but "#Gain12" in
  // the save below that is not full.
  EXPECT_EQ(StoredDouble(node, "#Gain"), 0.0);

  p.Value().Set(-6.5);
  ZXMLNode state("Plugin");
  p.Store({kSave, &state}, false);
  EXPECT_EQ(StoredDouble(state, "#Gain12"), -6.5);
}

TEST(ZValueParameter, LoadReadsTheNameFormTheContextSays) {
  struct Case {
    const char* attribute;
    const char* text;
    uint8_t flags;
    double loaded;
  };
  const Case cases[] = {
      {"#Gain12", "-3", kHashNames, -3.0},
      {"parameterGain12", "-3", 0, -3.0},
      {"parameterGain12", "-3", kHashNames, 0.0},  // not the hash form: the default
      {"#Gain12", "99", kHashNames, 24.0},         // limited
      {"#Gain12", "nan", kHashNames, 0.0},         // unreadable: the default
      {"#Gain12", "loud", kHashNames, 0.0},        // no digits: 0
  };
  for (const Case& c : cases) {
    ZParameterNumber p;
    // 5.0 is no case's expected result, so a load that did nothing would fail.
    Prepare(p, 5.0);
    // Cleared so that the flag checked at the end can only come from the load, including loads
    // that fall back to the default.
    p.Value().GetStorage().ClearChanged();
    ZXMLNode node("Plugin");
    node.SetAttribute(ZHashedString(ZString(c.attribute)), ZVariant::FromString(c.text));
    p.Store({c.flags, &node}, false);
    EXPECT_EQ(p.Value().Get(), c.loaded) << c.attribute << "=" << c.text;
    EXPECT_EQ(p.GetProcessing(), c.loaded) << c.attribute << "=" << c.text;
    EXPECT_TRUE(p.Value().GetStorage().IsChanged());
  }
}

TEST(ZValueParameter, PresetTreesTakeOnlyParametersStoredInPresets) {
  ZParameterNumber p;
  Prepare(p, 3.0);
  ZXMLNode preset("Preset");
  // The mark sits on the root while Store is given a child, so the parameter has to find it
  // through the child's parents.
  preset.SetFlags(ZXMLNode::kPresetTree);
  ZXMLNode* child = preset.GetOrAddSubItem("Module");
  p.Store({kSave, child}, false);
  EXPECT_EQ(child->GetAttributeCount(), 1);

  p.SetFlag(ZParameterBase::kStoredInPresets, false);
  ZXMLNode* other = preset.GetOrAddSubItem("Other");
  p.Store({kSave, other}, false);
  EXPECT_EQ(other->GetAttributeCount(), 0);
  p.Store({kHashNames, child}, false);  // loading is skipped too
  EXPECT_EQ(p.Value().Get(), 3.0);

  // Outside a preset tree the cleared flag plays no part and the number is saved as usual.
  ZXMLNode state("Plugin");
  p.Store({kSave, &state}, false);
  EXPECT_EQ(state.GetAttributeCount(), 1);
}

TEST(ZValueParameter, NeverStoredWithoutTheStoredFlag) {
  ZParameterNumber p;
  // The id "~" registers the parameter without the stored flag.
  p.Register(nullptr, Text("Meter"), Text("~"), ZString());
  p.Value().Set(4.0);
  ZXMLNode node("Plugin");
  p.Store({kSave, &node}, true);
  EXPECT_EQ(node.GetAttributeCount(), 0);
  EXPECT_EQ(node.GetChildCount(), 0);
  // Had the load run, the missing attribute would have set the default 0; keeping 4.0 shows that
  // it was skipped.
  p.Store({kHashNames, &node}, false);
  EXPECT_EQ(p.Value().Get(), 4.0);
}

TEST(ZValueParameter, ModulationChildKeptOnlyWhenItHoldsSomething) {
  ZParameterNumber p;
  Prepare(p, 0.0);
  p.EnableModulation(nullptr);
  ASSERT_NE(p.GetModulation(), nullptr);
  EXPECT_TRUE(p.HasFlag(ZParameterBase::kModulatable));

  ZXMLNode empty("Plugin");
  p.Store({kSave, &empty}, false);
  EXPECT_EQ(empty.GetChildCount(), 0);

  p.GetModulation()->SetDepth(0.5);
  ZXMLNode node("Plugin");
  p.Store({kSave, &node}, false);
  EXPECT_EQ(node.GetAttributeCount(), 0);  // the value is at its default
  // The child is named "MOD" plus the parameter's store name. It is written even though the value
  // itself is left out as a default.
  ASSERT_TRUE(node.HasSubItem("MOD#Gain12"));
  EXPECT_EQ(StoredDouble(*node.GetCachedSubItem(), "Depth"), 0.5);

  // Reset first, so that the 0.5 checked next must come from the node.
  p.GetModulation()->SetDepth(0.0);
  p.Store({kHashNames, &node}, false);
  EXPECT_EQ(p.GetModulation()->GetDepth(), 0.5);
  // With no modulation child the load puts the depth back to 0, and looking for the child must not
  // create it.
  ZXMLNode loadEmpty("Plugin");
  p.Store({kHashNames, &loadEmpty}, false);
  EXPECT_EQ(loadEmpty.GetChildCount(), 0);
  EXPECT_EQ(p.GetModulation()->GetDepth(), 0.0);
}

TEST(ZValueParameter, DecibelGainRamp) {
  ZParameterGain p;
  p.Value().Set(-6.0);
  p.SyncProcessing();
  // Moves only the processing number; the previous one stays at -6 dB and gives the ramp its
  // start, 10^(-6/20) = 0.5012.
  p.SetNormalized(0.5);  // 0 dB
  double start = 0.0, step = 0.0;
  ASSERT_TRUE(p.GetGainRamp(64, start, step, 1.0));
  EXPECT_NEAR(start, 0.501187233627272, 1e-12);
  EXPECT_NEAR(step, (1.0 - 0.501187233627272) / 64.0, 1e-15);
  // The first call moved the previous number up to the processing number, so nothing is left to
  // ramp: false, with a constant gain of 1.
  EXPECT_FALSE(p.GetGainRamp(64, start, step, 1.0));
  EXPECT_DOUBLE_EQ(start, 1.0);
  EXPECT_EQ(step, 0.0);

  p.Value().Set(0.0);
  // 20 * log10(0.5) = -6.0206 dB, added to the value number of 0 dB; the processing number follows
  // at once.
  EXPECT_TRUE(p.ApplyGainFactor(0.5));
  EXPECT_NEAR(p.Value().Get(), -6.020599913279624, 1e-12);
  EXPECT_EQ(p.GetProcessing(), p.Value().Get());
  EXPECT_TRUE(p.ApplyGainFactor(0.0));  // minus infinity dB: the bottom
  EXPECT_EQ(p.Value().Get(), -24.0);
  // A plain number is no gain kind, so both gain operations decline.
  ZParameterNumber plain;
  EXPECT_FALSE(plain.ApplyGainFactor(2.0));
  EXPECT_FALSE(plain.GetGainRamp(64, start, step, 1.0));
}

TEST(ZValueParameter, SquareRootGainRamp) {
  ZParameterVolumeGain p(0.0, 2.0);
  p.Value().Set(0.5);
  p.SyncProcessing();
  p.SetNormalized(0.5);  // 1.0
  double start = 0.0, step = 0.0;
  // The gain is the number squared times scale: it starts at 0.5 * 0.5 * 2 = 0.5 and ends at 1 * 1
  // * 2 = 2, a step of 0.15 over 10 samples.
  ASSERT_TRUE(p.GetGainRamp(10, start, step, 2.0));
  EXPECT_DOUBLE_EQ(start, 0.5);
  EXPECT_DOUBLE_EQ(step, (2.0 - 0.5) / 10.0);
  // The value number is still 0.5, and a gain factor of 4 scales a square root by 2, giving 1.0.
  EXPECT_TRUE(p.ApplyGainFactor(4.0));
  EXPECT_DOUBLE_EQ(p.Value().Get(), 1.0);
}

TEST(ZValueParameter, BlockOperationsAllocateNothing) {
  ZParameterGain p;
  Prepare(p, -6.0);
  p.EnableModulation(nullptr);
  float block[64];
  double start = 0.0, step = 0.0;
  p.GetGainRamp(64, start, step, 1.0);  // first use of everything
  p.SetBlockValues(-6.0, 3.0, true, true);
  p.FillBlock(nullptr, 64, block);
  ZAllocationCounter counter;
  p.SetNormalized(0.9);
  p.GetGainRamp(64, start, step, 1.0);
  // Kept aside and compared only after the count is read, so that the comparison cannot add to it.
  double n = p.GetNormalized();
  p.SyncProcessing();
  p.ResetPrevious();
  p.FillBlock(nullptr, 64, block);
  EXPECT_EQ(counter.Count(), 0);
  EXPECT_NEAR(n, 0.9, 1e-15);
}

// A modulation block that moves every position by a fixed amount.
class ShiftingModulation : public ZParameterModulation {
public:
  using ZParameterModulation::ZParameterModulation;
  // In positions, not in units of the value: on a -24..24 dB range 0.25 means 12 dB.
  double shift = 0.25;
  // FillBlock works in floats and calls this one; the logarithmic fill works in doubles and calls
  // ApplyToBlock.
  void ApplyToFloatBlock(ZModulationVoice*, float* values, int32_t count) override {
    for (int32_t i = 0; i < count; ++i) values[i] += float(shift);
  }
  void ApplyToBlock(ZModulationVoice*, double* values, int32_t count) override {
    for (int32_t i = 0; i < count; ++i) values[i] += shift;
  }
};

// Any parameter kind whose EnableModulation installs the shifting block above, through the
// CreateModulation hook.
template <class Kind>
class Shifted : public Kind {
public:
  using Kind::Kind;

protected:
  ZParameterModulation* CreateModulation(ZModulationSourceList* sources) override {
    return new ShiftingModulation(sources);
  }
};

// The block starts out as -1, so a sample that FillBlock leaves unwritten stands out.
std::vector<float> Render(ZValueParameter& p, int32_t count) {
  std::vector<float> block(size_t(count), -1.0f);
  p.FillBlock(nullptr, count, block.data());
  return block;
}

TEST(ZValueParameter, FillBlockRampsBetweenTheBlockPositions) {
  // A fourth-root time scale: the ramp runs over positions, not over seconds.
  ZParameterTime time(0.001, 5.0);
  auto seconds = [](double position) { return 0.001 + 4.999 * std::pow(position, 4.0); };
  auto position = [](double x) { return std::pow((x - 0.001) / 4.999, 0.25); };

  time.SetBlockValues(0.1, 2.0, true, false);
  std::vector<float> block = Render(time, 64);
  // Divided by the sample count, not by 63: the last sample stops one step short of the end, which
  // is where the next block starts.
  const double p0 = position(0.1), step = (position(2.0) - p0) / 64.0;
  for (int32_t i = 0; i < 64; ++i) EXPECT_NEAR(block[size_t(i)], seconds(p0 + i * step), 2e-6) << i;

  // Equal ends: one constant, bit for bit. Below the range: from the minimum.
  time.SetBlockValues(1.0, 1.0, false, false);
  block = Render(time, 16);
  for (float v : block) EXPECT_EQ(v, block[0]);
  EXPECT_NEAR(block[0], 1.0, 1e-6);
  time.SetBlockValues(0.0, 0.0, false, false);
  EXPECT_FLOAT_EQ(Render(time, 4)[0], 0.001f);
}

TEST(ZValueParameter, FillBlockAddsTheModulationOfAModulatedParameter) {
  Shifted<ZParameterNumber> gain;  // -24..24 dB, linear
  gain.EnableModulation(nullptr);
  struct Case {
    double start, end;
    bool changing, modulated;
    std::vector<float> values;
  };
  // In the first case the positions run 0, 0.125, 0.25, 0.375; the shift makes them 0.25 to 0.625,
  // and -24 + 48 * 0.25 = -12 is the first sample.
  const Case cases[] = {
      // Modulated and moving: ramp plus modulation.
      {-24.0, 0.0, true, true, {-12.0f, -6.0f, 0.0f, 6.0f}},
      // Modulated but not changing: the start plus modulation, however far the end lies.
      {0.0, 6.0, false, true, {12.0f, 12.0f, 12.0f, 12.0f}},
      // Not modulated: the block's own ramp, whatever the changing flag says.
      {-24.0, 0.0, false, false, {-24.0f, -18.0f, -12.0f, -6.0f}},
  };
  for (const Case& c : cases) {
    gain.SetBlockValues(c.start, c.end, c.changing, c.modulated);
    std::vector<float> block = Render(gain, 4);
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(block[i], c.values[i], 1e-5) << c.start << " " << c.modulated << " " << i;
  }
}

TEST(ZValueParameter, FillBlockLogarithmicStartsFromTheMinimum) {
  Shifted<ZParameterFrequency> cutoff;  // 20..20000 Hz
  cutoff.EnableModulation(nullptr);
  double block[4];
  // 0 Hz has no logarithm, so the start is raised to 20 Hz, position 0. The end is position 1, so
  // sample i lies at i / 4.
  cutoff.SetBlockValues(0.0, 20000.0, true, false);
  cutoff.FillBlockLogarithmic(nullptr, 4, block);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(block[i], 20.0 * std::pow(1000.0, i / 4.0), 1e-9 * block[i]) << i;

  // Position 0 plus the shift of 0.25 gives 20 * 1000^0.25, about 112.5 Hz, in every sample.
  cutoff.SetBlockValues(20.0, 20.0, false, true);
  cutoff.FillBlockLogarithmic(nullptr, 4, block);
  for (double v : block) EXPECT_NEAR(v, 20.0 * std::pow(1000.0, 0.25), 1e-9);
}

TEST(ZValueParameter, StoreAsKeepsTheNumberUnderItsKey) {
  ZParameterNumber p;
  p.Register(nullptr, Text("Gain"), Text("~"), ZString());  // never in the plug-in state
  ZXMLNode node("Settings");
  // Within 1e-10 of the default 0, so it counts as the default and is not written.
  p.Value().Set(1e-11);
  p.StoreAs({kSave, &node}, Text("OutGain"));
  EXPECT_EQ(node.GetAttributeCount(), 0);
  p.Value().Set(6.0);
  p.Store({kSave, &node});  // no id: the display name
  EXPECT_EQ(StoredDouble(node, "Gain"), 6.0);

  struct Case {
    const char* stored;  // null: missing
    double number;
  };
  const Case cases[] = {{"3.5", 3.5}, {nullptr, 0.0}, {"99", 24.0}, {"-99", -24.0}};
  for (const Case& c : cases) {
    ZXMLNode loaded("Settings");
    if (c.stored) loaded.SetAttribute("Key", ZVariant::FromString(c.stored));
    // Differs from every expected number, so the missing key must actively load the default.
    p.Value().Set(-3.0);
    p.StoreAs({0, &loaded}, Text("Key"));
    EXPECT_EQ(p.Value().Get(), c.number) << (c.stored ? c.stored : "missing");
    EXPECT_EQ(p.GetProcessing(), c.number);
  }
}

TEST(ZValueParameter, LogStoredFrequencyTwin) {
  ZParameterFrequencyLowOffLog p;
  p.Register(nullptr, Text("High-pass"), Text("HP"), ZString());
  p.Value().Set(1000.0);
  ZXMLNode node("Plugin");
  p.Store({kSave, &node}, false);
  // This kind stores the base-10 logarithm: 1000 Hz is written as 3.
  EXPECT_NEAR(StoredDouble(node, "#HP"), 3.0, 1e-15);

  // Log10 of 20 rounded up: 10^1.30103 is about 20.0000002, yet the load must land on exactly 20,
  // where the text reads "Off".
  node.SetAttribute("#HP", ZVariant::FromString("1.30103"));
  p.Store({kHashNames, &node}, false);
  EXPECT_EQ(p.Value().Get(), 20.0);
  EXPECT_EQ(p.GetText(), Text("Off"));
}

} // namespace

TEST(ZValueParameter, FillBlockInPiecesFollowsTheWholeRamp) {
  ZParameterTime time(0.001, 5.0);
  time.SetBlockValues(0.1, 2.0, true, false);
  const std::vector<float> whole = Render(time, 100);
  std::vector<float> pieces(100, -1.0f);
  // Pieces of 30, 30, 30 and 10 samples. Passing the total of 100 each time keeps the step that of
  // the whole block.
  for (int32_t first = 0; first < 100; first += 30)
    time.FillBlock(nullptr, first, std::min(30, 100 - first), 100, pieces.data() + first);
  for (size_t i = 0; i < 100; ++i) EXPECT_NEAR(pieces[i], whole[i], 1e-6) << i;
}
