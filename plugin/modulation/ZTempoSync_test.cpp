/*
 * Checks the tempo block from construction through registration, factor and transport queries to
 * its XML form. Most tests set Flags, run Setup, change parameter values and call Update before
 * they ask for results, since Setup writes defaults and the queries see the stored factor.
 * Expected numbers are mostly spelled out as the arithmetic behind them and compared exactly. The
 * store tests share a fixture whose single node is written and read by turns.
 */
#include "plugin/modulation/ZTempoSync.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "plugin/core/ZPlaybackInfo.h"
#include "plugin/parameters/ZParameterGroup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

ZString Text(const char* s) { return ZString(s); }

// Returns the ids in registration order, so comparing the whole list catches a missing, an extra
// or a misplaced parameter. The cast relies on the group holding nothing but ZParameter objects.
std::vector<ZString> Ids(const ZParameterGroup& group) {
  std::vector<ZString> ids;
  for (int32_t i = 0; i < group.GetParameterCount(); ++i)
    ids.push_back(ZString(static_cast<ZParameter*>(group.GetParameter(i))->GetId()));
  return ids;
}

ZVariant Int(int32_t x) {
  ZVariant v;
  v.SetInt32(x);
  return v;
}

ZVariant Double(double x) {
  ZVariant v;
  v.SetDouble(x);
  return v;
}

TEST(ZTempoSync, FreshBlockIsUncomputedWithModifyAtOne) {
  ZTempoSync sync;
  EXPECT_EQ(sync.RateFactor, -1.0);
  // 0x05 is kPhase with kCountAlt.
  EXPECT_EQ(sync.Flags, 0x05);
  EXPECT_EQ(sync.Modify.Value().Get(), 1.0);
  EXPECT_EQ(sync.Modify.GetProcessing(), 1.0);
  EXPECT_EQ(sync.Count.Value().Get(), 1);
  EXPECT_FALSE(sync.IsOn());
  // kPhase is set here, so the 0 comes from Phase itself, which moves to 0.25 in Setup.
  EXPECT_EQ(sync.GetPhaseOffset(), 0.0);
}

// The layout follows from the number of optional groups. 0x1E has a count and the Modify divisor,
// so two groups and layout 2, yet without kPhase it registers neither syncphase nor syncmodify.
// 0x0F has all three groups and layout 3. Where both count bits are set, as in 0x07, kCount
// decides the editor code.
TEST(ZTempoSync, SetupRegistersWhatTheFlagsSelect) {
  struct Case {
    uint8_t flags;
    const char* suffix;
    std::vector<const char*> ids;
    uint8_t layout;
    int32_t countCode;
  };
  const Case cases[] = {
      {0x05, "", {"sync", "synclength__", "synctype", "syncphase", "syncmodify", "synccount"}, 2, 160900},
      {0x07, "", {"sync", "synclength__", "synctype", "syncphase", "syncmodify", "synccount"}, 2, 110300},
      {0x04, "", {"sync", "synclength__", "synctype", "synccount"}, 3, 160900},
      {0x1E, "1", {"sync1", "synclength__1", "synctype1", "synccount1"}, 2, 110300},
      {0x0F, "2", {"sync2", "synclength__2", "synctype2", "syncphase2", "syncmodify2", "synccount2"}, 3, 110300},
      {0x00, "", {"sync", "synclength__", "synctype"}, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.flags));
    ZParameterGroup group;
    ZTempoSync sync;
    // Flags and Suffix have to be in place before Setup, which reads both while registering.
    sync.Flags = c.flags;
    sync.Suffix = Text(c.suffix);
    sync.Setup(&group);
    std::vector<ZString> expected;
    for (const char* id : c.ids) expected.push_back(Text(id));
    EXPECT_EQ(Ids(group), expected);
    EXPECT_EQ(sync.PanelLayout, c.layout);
    EXPECT_EQ(sync.CountEditorCode, c.countCode);
  }
}

TEST(ZTempoSync, SetupNamesAndDefaults) {
  ZParameterGroup group;
  ZTempoSync sync;
  sync.Flags = 0x07;
  sync.Setup(&group);
  EXPECT_EQ(sync.Panel.GetDisplayName(false), Text("Synchronization"));
  EXPECT_EQ(sync.Panel.GetDisplayName(true), Text("Sync"));
  EXPECT_EQ(sync.Panel.GetHelpText(),
            Text("<name>Synchronization panel</name> contains parameters for the to-host synchronization."));
  EXPECT_FALSE(sync.IsOn());
  EXPECT_EQ(sync.Length.GetDisplayName(false), Text("Length"));
  EXPECT_EQ(sync.Length.Value().Get(), 9);
  EXPECT_EQ(sync.Length.Value().GetDefault(), 9);
  // Index 9 of list A.
  EXPECT_EQ(sync.Length.GetText(), Text("1 / 4"));
  EXPECT_EQ(sync.Type.GetText(), Text("Straight"));
  EXPECT_EQ(sync.Type.GetItemCount(), 4);
  EXPECT_EQ(sync.Phase.Value().Get(), 0.25);
  EXPECT_EQ(sync.Phase.GetProcessing(), 0.25);
  EXPECT_EQ(sync.Modify.Value().GetMin(), 0.5);
  EXPECT_EQ(sync.Modify.Value().GetMax(), 1.5);
  EXPECT_EQ(sync.Modify.Value().GetDefault(), 1.0);
  EXPECT_EQ(sync.Modify.GetOptionBits() & 1, 1);
  EXPECT_EQ(sync.ModifyEditorCode, 110300);
  EXPECT_EQ(sync.Count.Value().GetMin(), 1);
  EXPECT_EQ(sync.Count.Value().GetMax(), 64);
  EXPECT_EQ(sync.Count.Value().Get(), 1);

  // A delay tap: list B and a suffixed name.
  ZTempoSync tap;
  tap.Flags = 0x1E;
  tap.Suffix = Text("2");
  // A null owner is enough here: the parameters get their names and options without a group. The
  // same default index 9 now reads "1 / 8", and the last index, 14, reads "1 / 256".
  tap.Setup(nullptr);
  EXPECT_EQ(tap.Panel.GetDisplayName(false), Text("Synchronization 2"));
  EXPECT_EQ(tap.Length.GetText(), Text("1 / 8"));
  EXPECT_EQ(tap.Length.Value().GetOption(14), Text("1 / 256"));
}

// The rows follow samples = rate * 240 / (tempo * factor). Tuplets, for example, give factor 4 *
// 1.25 = 5 and 11520000 / 600 = 19200. The last three rows hold tempos that are not above zero,
// NaN among them, and must answer 0.
TEST(ZTempoSync, SamplesPerCycle) {
  struct Case {
    uint8_t flags;
    int32_t length, type, count;
    double tempo, rate;
    int32_t samples;
  };
  const Case cases[] = {
      {0x05, 9, 0, 1, 120.0, 48000.0, 24000},  // 1/4 at 120 bpm: half a second
      {0x05, 9, 1, 1, 120.0, 48000.0, 16000},  // Triplets
      {0x05, 9, 2, 1, 120.0, 48000.0, 18000},  // Dotted
      {0x05, 9, 3, 1, 120.0, 48000.0, 19200},  // Tuplets
      {0x05, 9, 0, 2, 120.0, 48000.0, 48000},  // Count 2 doubles it
      {0x01, 9, 0, 2, 120.0, 48000.0, 24000},  // without a count bit Count is ignored
      {0x1E, 9, 0, 1, 120.0, 48000.0, 24000},  // delay tap, list B "1 / 8"
      {0x05, 9, 0, 1, 0.0, 48000.0, 0},
      {0x05, 9, 0, 1, -120.0, 48000.0, 0},
      {0x05, 9, 0, 1, std::nan(""), 48000.0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.samples);
    ZTempoSync sync;
    sync.Flags = c.flags;
    sync.Setup(nullptr);
    sync.Panel.SetOn(true);
    // Set after Setup, which would put Length back to 9 and Count back to 1.
    sync.Length.Value().Set(c.length);
    sync.Type.Value().Set(c.type);
    sync.Count.Value().Set(c.count);
    sync.Update();
    EXPECT_EQ(sync.GetSamplesPerCycle(&c.tempo, c.rate), c.samples);
  }
}

TEST(ZTempoSync, FactorsOfCountAndModify) {
  ZTempoSync sync;
  sync.Flags = 0x0F;
  sync.Setup(nullptr);
  sync.Length.Value().Set(0);
  sync.Count.Value().Set(64);
  sync.Update();
  // Length 0 gives 2^-7 and Count 64 divides by 2^6, which makes 2^-13. Powers of two are exact in
  // a double, so exact comparison holds.
  EXPECT_EQ(sync.RateFactor, 1.0 / 8192.0);

  // Modify divides (bit 3): 1.25 shortens nothing but the factor.
  sync.Length.Value().Set(9);
  sync.Count.Value().Set(1);
  // Writes the processing number directly, because Update reads that one; the parameter's value
  // stays 1.
  sync.Modify.GetProcessingStorage().Write(1.25);
  sync.Update();
  EXPECT_EQ(sync.RateFactor, 4.0 / 1.25);
  // Clears kModifyDivisor alone: the 1.25 is still there but no longer divides.
  sync.Flags = 0x07;
  sync.Update();
  EXPECT_EQ(sync.RateFactor, 4.0);
}

TEST(ZTempoSync, SwitchedOffAnswersNothing) {
  ZTempoSync sync;
  sync.Setup(nullptr);
  sync.Update();
  const double tempo = 120.0;
  EXPECT_EQ(sync.GetSamplesPerCycle(&tempo, 48000.0), 0);
  ZPlaybackInfo info;
  info.tempo = 120.0;
  info.position = 8.0;
  info.flags = ZPlaybackInfo::kPlaying;
  // Start numbers that the formulas would not give here, so any write to the outputs shows. With
  // the switch on, this transport would yield a phase of 8 * 0.25 * 4 + 0.25 = 8.25.
  double phase = 7.0, increment = 9.0;
  sync.GetPhaseAndRate(info, phase, increment, 48000.0);
  EXPECT_EQ(phase, 7.0);
  EXPECT_EQ(increment, 9.0);

  // Now the switch is on and the negative tempo alone has to keep the outputs as they are.
  sync.Panel.SetOn(true);
  info.tempo = -1.0;
  sync.GetPhaseAndRate(info, phase, increment, 48000.0);
  EXPECT_EQ(phase, 7.0);
  EXPECT_EQ(increment, 9.0);
}

TEST(ZTempoSync, PhaseAndRateFromTheTransport) {
  ZTempoSync sync;  // bit 0: the phase offset counts
  sync.Setup(nullptr);
  sync.Panel.SetOn(true);
  sync.Update();  // factor 4
  ZPlaybackInfo info;
  info.tempo = 120.0;
  info.position = 3.0;
  double phase = 7.0, increment = 0.0;

  sync.GetPhaseAndRate(info, phase, increment, 48000.0);  // stopped: the increment only
  // 480 / 11520000, or 1 / 24000 per sample, the inverse of the cycle length at the same settings.
  EXPECT_EQ(increment, 120.0 * 4.0 / (48000.0 * 240.0));
  EXPECT_EQ(phase, 7.0);

  info.flags = ZPlaybackInfo::kPlaying;
  sync.GetPhaseAndRate(info, phase, increment, 48000.0);
  // Position 3 is 0.75 of a whole note, so 3 cycles, plus the offset 0.25 makes 3.25.
  EXPECT_EQ(phase, 3.0 * 0.25 * 4.0 + 0.25);  // not wrapped

  info.position = -1.0;  // no position given
  phase = 7.0;
  sync.GetPhaseAndRate(info, phase, increment, 48000.0);
  EXPECT_EQ(phase, 7.0);

  // Zero is a valid position, unlike a negative one, and leaves just the offset.
  info.position = 0.0;
  sync.GetPhaseAndRate(info, phase, increment, 48000.0);
  EXPECT_EQ(phase, 0.25);

  ZTempoSync chorus;  // bit 0 clear: no offset
  chorus.Flags = 0x04;
  chorus.Setup(nullptr);
  chorus.Panel.SetOn(true);
  // A phase other than 0 makes sure that the missing kPhase bit, not an empty parameter, is what
  // removes the offset.
  chorus.Phase.GetProcessingStorage().Write(0.5);
  chorus.Update();
  EXPECT_EQ(chorus.GetPhaseOffset(), 0.0);
  chorus.GetPhaseAndRate(info, phase, increment, 48000.0);
  EXPECT_EQ(phase, 0.0);
}

// Load passes no kSave bit, which makes Store read. Both directions use the same node, so a test
// has to clear it where attributes from an earlier step would blur the result.
class ZTempoSyncStore : public ::testing::Test {
protected:
  void Load(ZTempoSync& sync) { sync.Store({0, &node}); }
  void Save(ZTempoSync& sync) { sync.Store({ZXMLStoreContext::kSave, &node}); }
  ZXMLNode node{Text("Sync")};
};

TEST_F(ZTempoSyncStore, EmptyNodeLoadsTheFormatDefaults) {
  ZTempoSync sync;
  sync.Flags = 0x0F;
  sync.Setup(nullptr);
  // Moves the settings away from their defaults first, so the load has to reset them rather than
  // find them right already.
  sync.Panel.SetOn(true);
  sync.Type.Value().Set(2);
  sync.Phase.Value().Set(0.7);
  sync.Count.Value().Set(5);
  sync.Modify.Value().Set(1.4);
  Load(sync);
  EXPECT_FALSE(sync.IsOn());
  EXPECT_EQ(sync.Length.Value().Get(), 7);  // the format's default, not the parameter's
  EXPECT_EQ(sync.Type.Value().Get(), 0);
  EXPECT_EQ(sync.Phase.Value().Get(), 0.25);
  EXPECT_EQ(sync.Phase.GetProcessing(), 0.25);
  EXPECT_EQ(sync.Count.Value().Get(), 1);
  EXPECT_EQ(sync.Modify.Value().Get(), 1.0);
  EXPECT_EQ(sync.Modify.GetProcessing(), 1.0);
  EXPECT_EQ(sync.RateFactor, 1.0);  // the load ends with Update

  Save(sync);
  // All loaded defaults are left out on saving, so the node stays empty.
  EXPECT_EQ(node.GetAttributeCount(), 0);
}

TEST_F(ZTempoSyncStore, LengthIsStoredRelativeToIndexSeven) {
  ZTempoSync sync;
  sync.Setup(nullptr);
  node.SetAttribute(Text("Length"), Int(-2));
  Load(sync);
  // The stored -2 is added to the origin 7.
  EXPECT_EQ(sync.Length.Value().Get(), 5);

  sync.Length.Value().Set(0);
  // Removes the -2 so that the attribute found below can come from this save alone.
  node.Clear();
  Save(sync);
  ASSERT_TRUE(node.HasAttribute(Text("Length")));
  EXPECT_EQ(node.GetCachedAttribute().GetType(), ZVariant::kInt32);
  EXPECT_EQ(node.GetCachedAttribute().GetInt32(), -7);

  // Outside the table: limited into it.
  struct Case {
    int32_t stored;
    int32_t index;
  };
  // The largest int32 plus 7 would wrap in 32 bits, and here it must end at index 14. The smallest
  // one is written as a difference because 2147483648 does not fit an int literal.
  const Case cases[] = {{100, 14}, {-100, 0}, {2147483647, 14}, {-2147483647 - 1, 0}};
  for (const Case& c : cases) {
    node.SetAttribute(Text("Length"), Int(c.stored));
    Load(sync);
    EXPECT_EQ(sync.Length.Value().Get(), c.index) << c.stored;
  }
}

TEST_F(ZTempoSyncStore, DoublesWithinTheToleranceAreNotWritten) {
  struct Case {
    double phase;
    bool written;
  };
  // The first phase is 1e-11 off the default, inside the 1e-10 tolerance; the second is 1e-4 off.
  // Zero is written too, since the default is 0.25.
  const Case cases[] = {{0.25000000001, false}, {0.2501, true}, {0.0, true}};
  for (const Case& c : cases) {
    ZTempoSync sync;
    sync.Setup(nullptr);
    sync.Phase.Value().Set(c.phase);
    node.Clear();
    Save(sync);
    EXPECT_EQ(node.HasAttribute(Text("Phase")), c.written) << c.phase;
  }
}

TEST_F(ZTempoSyncStore, RoundTripOfEverySetting) {
  ZTempoSync sync;
  sync.Flags = 0x0F;
  sync.Setup(nullptr);
  sync.Panel.SetOn(true);
  sync.Length.Value().Set(12);
  sync.Type.Value().Set(3);
  sync.Phase.Value().Set(0.6);
  sync.Count.Value().Set(3);
  sync.Modify.Value().Set(1.2);
  Save(sync);
  // One attribute for the switch and one for each of the five parameters, because none of them is
  // at its stored default.
  EXPECT_EQ(node.GetAttributeCount(), 6);
  ASSERT_TRUE(node.HasAttribute(Text("Enabled")));
  EXPECT_EQ(node.GetCachedAttribute().GetType(), ZVariant::kInt8);

  // A second block makes sure that the numbers come from the node and not from the block that
  // saved them.
  ZTempoSync loaded;
  loaded.Flags = 0x0F;
  loaded.Setup(nullptr);
  Load(loaded);
  EXPECT_TRUE(loaded.IsOn());
  EXPECT_EQ(loaded.Length.Value().Get(), 12);
  EXPECT_EQ(loaded.Type.Value().Get(), 3);
  EXPECT_EQ(loaded.Phase.GetProcessing(), 0.6);
  EXPECT_EQ(loaded.Count.Value().Get(), 3);
  EXPECT_EQ(loaded.Modify.GetProcessing(), 1.2);
  // Length 12 gives 2^5 = 32 and Tuplets 1.25. The operations stand in the same order as in
  // Update, so the rounding agrees and exact comparison works.
  EXPECT_EQ(loaded.RateFactor, 32.0 * 1.25 / 3.0 / 1.2);
}

// Without their bits the three keys are neither written nor read: the values set here must survive
// a node that holds different ones.
TEST_F(ZTempoSyncStore, WithoutOptionBitsPhaseCountAndModifyAreLeftAlone) {
  ZTempoSync sync;
  sync.Flags = 0;
  sync.Setup(nullptr);
  sync.Phase.Value().Set(0.9);
  sync.Count.Value().Set(9);
  sync.Modify.Value().Set(1.3);
  Save(sync);
  EXPECT_FALSE(node.HasAttribute(Text("Phase")));
  EXPECT_FALSE(node.HasAttribute(Text("Count")));
  EXPECT_FALSE(node.HasAttribute(Text("Modify")));

  node.SetAttribute(Text("Phase"), Double(0.1));
  node.SetAttribute(Text("Count"), Int(4));
  node.SetAttribute(Text("Modify"), Double(0.7));
  Load(sync);
  EXPECT_EQ(sync.Phase.Value().Get(), 0.9);
  EXPECT_EQ(sync.Count.Value().Get(), 9);
  EXPECT_EQ(sync.Modify.Value().Get(), 1.3);
}

// Each bad number ends inside its range: Type 9 at the last index 3, Count 0 at 1 and Modify -4 at
// 0.5, while NaN takes the stored default. The factor becomes 1 * 1.25 / 1 / 0.5 = 2.5.
TEST_F(ZTempoSyncStore, BadNumbersLoadInRange) {
  ZTempoSync sync;
  sync.Flags = 0x0F;
  sync.Setup(nullptr);
  node.SetAttribute(Text("Type"), Int(9));
  node.SetAttribute(Text("Phase"), Double(std::nan("")));
  node.SetAttribute(Text("Count"), Int(0));
  node.SetAttribute(Text("Modify"), Double(-4.0));
  Load(sync);
  EXPECT_EQ(sync.Type.Value().Get(), 3);
  EXPECT_EQ(sync.Phase.Value().Get(), 0.25);
  EXPECT_EQ(sync.Count.Value().Get(), 1);
  EXPECT_EQ(sync.Modify.GetProcessing(), 0.5);
  EXPECT_TRUE(std::isfinite(sync.RateFactor));
  EXPECT_GT(sync.RateFactor, 0.0);

  // The other side: a count above the range and NaN for Modify.
  node.SetAttribute(Text("Count"), Int(1000));
  node.SetAttribute(Text("Modify"), Double(std::nan("")));
  Load(sync);
  EXPECT_EQ(sync.Count.Value().Get(), 64);
  EXPECT_EQ(sync.Modify.GetProcessing(), 1.0);
}

} // namespace

namespace {

// Calls SetupPanel without Setup, so the group must hold the three panels and no length or type.
// Blocks sharing a group are told apart by their suffix, which goes into both the id and the
// display name.
TEST(ZTempoSync, SetupPanelRegistersOneColouredPanelPerSuffix) {
  ZParameterGroup group;
  const struct {
    const char* suffix;
    const char* id;
    const char* name;
  } cases[] = {{"A", "syncA", "Synchronization A"}, {"B", "syncB", "Synchronization B"}, {"", "sync", "Synchronization"}};
  // The blocks can be neither copied nor moved, so the vector holds pointers; their addresses also
  // stay the same when it grows.
  std::vector<std::unique_ptr<ZTempoSync>> blocks;
  for (const auto& c : cases) {
    blocks.push_back(std::make_unique<ZTempoSync>());
    ZTempoSync& sync = *blocks.back();
    sync.Suffix = Text(c.suffix);
    sync.SetupPanel(&group);
    EXPECT_EQ(ZString(sync.Panel.GetId()), Text(c.id));
    EXPECT_EQ(sync.Panel.GetDisplayName(false), Text(c.name));
    EXPECT_EQ(sync.Panel.GetDisplayName(true), Text("Sync"));
    EXPECT_EQ(sync.Panel.GetColour(), 0xFF4F6C7Fu);
    EXPECT_FALSE(sync.Panel.IsOn());
    EXPECT_EQ(sync.Panel.GetPanelFlags() & ZParameterPanel::kCollapsed, 0);
  }
  EXPECT_EQ(Ids(group), (std::vector<ZString>{Text("syncA"), Text("syncB"), Text("sync")}));
}

} // namespace
