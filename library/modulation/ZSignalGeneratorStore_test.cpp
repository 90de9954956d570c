// The generator's settings element: what a default writes, the two modes' keys, steps,
// harmonic spectra and the custom sample as FLAC, and damaged values read back limited.
#include "library/modulation/ZSignalGenerator.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/core/string/ZException.h"
#include "library/io/stream/ZMemoryStream.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "library/io/xml/testing/ZXMLTreeText.h"
#include "library/modulation/testing/ZSignalGeneratorTesting.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Saves generators into XML nodes and loads them into others, checking both the written form and
// the state after reading. Exact tree text shows which defaults are left out, and hand-built nodes
// supply values that no save would produce, such as counts beyond the arrays. Most tests go
// through Store, which resets the generator first; the spectrum tests also call the two Harmonics
// functions directly, where earlier values stay in place unless the read replaces them.
constexpr int32_t N = ZSignalGenerator::kTableSize;

// The context only points to the node, so the node must outlive it. Flags of 0 in the next helper
// mean loading.
ZXMLStoreContext Saving(ZXMLNode& node) { return {ZXMLStoreContext::kSave, &node}; }
ZXMLStoreContext Loading(ZXMLNode& node) { return {0, &node}; }

void Set(ZXMLNode& node, const char* key, double x) {
  ZVariant v;
  v.SetDouble(x);
  node.SetAttribute(key, v);
}
void SetInt(ZXMLNode& node, const char* key, int32_t x) {
  ZVariant v;
  v.SetInt32(x);
  node.SetAttribute(key, v);
}
// Stores the value as text, which is also how numbers in an older notation, such as "0,5", are set
// up.
void SetText(ZXMLNode& node, const char* key, const char* text) {
  node.SetAttribute(key, ZVariant::FromString(ZString(text)));
}

// Uses a new node on each call, so attributes of an earlier save cannot show up in the text.
std::string Saved(ZSignalGenerator& g) {
  ZXMLNode node(ZString("Signal"));
  g.Store(Saving(node));
  return TreeText(node);
}

TEST(ZSignalGeneratorStore, ADefaultGeneratorWritesOnlyTheStepPreset) {
  ZSignalGenerator g;
  // Step and Operations are opened during the save but stay empty, and so do not appear. The
  // preset mark remains because it is what stands for the default steps.
  EXPECT_EQ(Saved(g), "Signal[STEPPRESET=0]");
  // In the Harmonics mode: the mode and its child, nothing of the Normal mode.
  g.Mode = ZSignalGenerator::kHarmonicsMode;
  // Moved off its default on purpose: its absence below then comes from the mode and not from
  // being a default.
  g.Settings.Shape = 3.0;
  g.Seed = 7;
  const std::string harmonics = Saved(g);
  // The 25 characters compared end just inside the name of the child, so the Harmonics element
  // must come first.
  EXPECT_EQ(harmonics.substr(0, 25), "Signal[Mode=Harmonics](Ha") << harmonics;
  for (const char* absent : {"value", "Envelope", "Step", "Operations", "STEPPRESET"})
    EXPECT_EQ(harmonics.find(absent), std::string::npos) << absent;
  ZXMLNode node(ZString("Signal"));
  g.Store(Saving(node));
  ZXMLNode* child = node.FindSubItem(ZString("Harmonics"));
  ASSERT_NE(child, nullptr);
  EXPECT_TRUE(child->HasAttribute("Count"));
  EXPECT_NE(child->FindSubItem(ZString("Magnitudes")), nullptr);
}

TEST(ZSignalGeneratorStore, StepValuesAwayFromOneAreWritten) {
  ZSignalGenerator g;
  // Step 7 is -1 by default. One differing step is enough to give up the preset mark and write the
  // values one by one.
  g.Settings.StepValues[7] = 0.0;
  ZXMLNode node(ZString("Signal"));
  g.Store(Saving(node));
  EXPECT_FALSE(node.HasAttribute("STEPPRESET"));
  ZXMLNode* step = node.FindSubItem(ZString("Step"));
  ASSERT_NE(step, nullptr);
  // Steps 0, 2, 4 and 6 are 1.0 and therefore missing, and the count of 8 is missing as the
  // default.
  EXPECT_EQ(TreeText(*step), "Step[Item1=-1,Item3=-1,Item5=-1,Item7=0]");

  // Read back: values 0..7 as stored (1.0 when absent), 8..31 keep the alternating defaults.
  ZSignalGenerator back;
  back.Store(Loading(node));
  EXPECT_EQ(back.Settings.StepValues[0], 1.0);
  EXPECT_EQ(back.Settings.StepValues[5], -1.0);
  EXPECT_EQ(back.Settings.StepValues[7], 0.0);
  // Index 9 lies beyond the stored count of 8, so it shows that the load leaves the steps past the
  // count alone.
  EXPECT_EQ(back.Settings.StepValues[9], -1.0);
  EXPECT_EQ(back.Active.StepValues[7], 0.0) << "reading ends with the edits active";
}

TEST(ZSignalGeneratorStore, ReadingLimitsWhatTheRendererCannotTake) {
  ZXMLNode node(ZString("Signal"));
  // Written in lower case, because names are matched without regard to case.
  SetText(node, "Mode", "harmonics");
  ZSignalGenerator g;
  g.Store(Loading(node));
  EXPECT_EQ(g.Mode, ZSignalGenerator::kHarmonicsMode);
  // Loading opens a Harmonics child that the node does not have, and must not leave it there.
  EXPECT_EQ(node.GetChildCount(), 0) << "no empty child left behind";

  ZXMLNode normal(ZString("Signal"));
  // The same generator is used again. This node has no Mode, so the load must also bring it back
  // from Harmonics to Normal.
  Set(normal, "Smoothness", 3.0);
  Set(normal, "value", 40.0);
  ZXMLNode* step = normal.GetOrAddSubItem(ZString("Step"));
  // More than the 32 steps available. Without the limit the indexed reads would run past the
  // arrays.
  SetInt(*step, "StepItemCount", 40);
  SetInt(*step, "Types3", 99);
  SetInt(*step, "Types4", -5);
  ZXMLNode* operations = normal.GetOrAddSubItem(ZString("Operations"));
  Set(*operations, "Skew", 7.0);
  Set(*operations, "Halve", -3.0);
  // Key number 2 belongs to index 0, and the phase wraps: -0.25 + 1 = 0.75.
  Set(*operations, "HarmonicPhase2", -0.25);
  g.Store(Loading(normal));
  EXPECT_EQ(g.Mode, ZSignalGenerator::kNormal);
  EXPECT_EQ(g.Settings.Smoothness, 1.0);
  EXPECT_EQ(g.Active.Shape, 15.0) << "the renderer limits the position and writes it back";
  EXPECT_EQ(g.StepItemCount, 32);
  EXPECT_EQ(g.StepTypes[3], 36);
  EXPECT_EQ(g.StepTypes[4], 0);
  EXPECT_EQ(g.Settings.Skew, 1.0);
  EXPECT_EQ(g.Settings.Halve, -1.0);
  EXPECT_EQ(g.Settings.HarmonicPhase[0], 0.75);

  // A child element wins over an attribute; one without "value" fails the read.
  ZXMLNode items(ZString("Signal"));
  ZXMLNode* s = items.GetOrAddSubItem(ZString("Step"));
  // The step is given twice, as attribute 0.5 and as child -0.25, so the result tells which one
  // was taken.
  Set(*s, "Item2", 0.5);
  Set(*s->GetOrAddSubItem(ZString("Item2")), "value", -0.25);
  g.Store(Loading(items));
  EXPECT_EQ(g.Settings.StepValues[2], -0.25);
  s->GetOrAddSubItem(ZString("Item4"));
  EXPECT_THROW(g.Store(Loading(items)), ZException);
}

TEST(ZSignalGeneratorStore, HarmonicSpectraAreStoredForTheirCount) {
  ZSignalGenerator g;
  g.Mode = ZSignalGenerator::kHarmonicsMode;
  g.Count = 3;
  // Fills one entry more than the count of 3, to show that index 3 is not saved.
  for (int32_t i = 0; i < 4; ++i) {
    g.Harmonics.Magnitudes[i] = 0.1f * float(i + 1);
    g.Harmonics.Phases[i] = 0.2f * float(i);
  }
  g.Harmonics.Clean = 0.25;
  // Differs from 2, the value a load assumes when the attribute is missing.
  g.DetectionMode = 0;
  ZXMLNode node(ZString("Signal"));
  g.Store(Saving(node));
  ZSignalGenerator back;
  back.Store(Loading(node));
  EXPECT_EQ(back.Count, 3);
  // Exact equality is fair here, because the floats are stored as binary and not as decimal text.
  EXPECT_EQ(back.Harmonics.Magnitudes[2], 0.3f);
  EXPECT_EQ(back.Harmonics.Phases[2], 0.4f);
  EXPECT_EQ(back.Harmonics.Magnitudes[3], 0.0f) << "beyond the count: the default";
  EXPECT_EQ(back.Harmonics.Clean, 0.25);
  EXPECT_EQ(back.DetectionMode, 0);
  EXPECT_EQ(back.Seed, g.Seed);
  EXPECT_EQ(back.ActiveHarmonics.Magnitudes[1], 0.2f);

  // A short value fills with zeros: Count 4 and 8 bytes give two magnitudes and two zeros.
  ZXMLNode shortNode(ZString("Harmonics"));
  SetInt(shortNode, "Count", 4);
  const float two[2] = {0.5f, 0.25f};
  shortNode.GetOrAddSubItem(ZString("Magnitudes"))->SetValueBuffer(two, 8, true);
  ZSignalGenerator s;
  // A marker that must turn into 0, which proves the missing part is filled and not merely left as
  // it was.
  s.Harmonics.Magnitudes[2] = 0.9f;
  // Called without Store, so no defaults are restored first and the marker is still there when the
  // read begins.
  s.StoreHarmonicSpectrum(Loading(shortNode));
  EXPECT_EQ(s.Count, 4);
  EXPECT_EQ(s.Harmonics.Magnitudes[1], 0.25f);
  EXPECT_EQ(s.Harmonics.Magnitudes[2], 0.0f);
  EXPECT_EQ(s.Harmonics.Magnitudes[3], 0.0f);

  // The old form: "X" and "Y" numbered, a comma as decimal point; counts are limited.
  ZXMLNode old(ZString("Harmonics"));
  SetInt(old, "Count", 999);
  SetText(old, "X0", "0,5");
  Set(old, "Y0", 0.125);
  s.StoreHarmonicSpectrum(Loading(old));
  EXPECT_EQ(s.Count, 256);
  EXPECT_EQ(s.Harmonics.Magnitudes[0], 0.5f);
  EXPECT_EQ(s.Harmonics.Phases[0], 0.125f);
  // The read before this one left 0.25 here. Zero shows that an absent numbered entry clears the
  // old value.
  EXPECT_EQ(s.Harmonics.Magnitudes[1], 0.0f);

  // Detection modes by name, any case; unknown names mean 2.
  for (const auto& [text, mode] : {std::pair{"accurate BY detection", 1}, std::pair{"quick", 0}, std::pair{"x", 2}}) {
    ZXMLNode gen(ZString("Harmonics"));
    SetText(gen, "DetectionMode", text);
    s.StoreHarmonicsGenerator(Loading(gen));
    EXPECT_EQ(s.DetectionMode, mode) << text;
  }
}

TEST(ZSignalGeneratorStore, TheCustomSampleTravelsAsFLAC) {
  ZSignalGenerator g;
  for (int32_t i = 0; i < N; ++i) g.CustomSample[i] = float(std::sin(i * 0.01) * 0.9);
  g.CustomSamplePresent = true;
  // Stored next to the sample as a double, apart from the 24-bit audio, so it comes back exactly.
  g.Settings.Depth = 0.4;
  ZXMLNode node(ZString("Signal"));
  g.Store(Saving(node));
  ZXMLNode* sample = node.FindSubItem(ZString("Operations"))->FindSubItem(ZString("CustomSample"));
  ASSERT_NE(sample, nullptr);
  EXPECT_TRUE(sample->HasAttribute("flac"));
  ZSignalGenerator back;
  back.Store(Loading(node));
  EXPECT_TRUE(back.CustomSamplePresent);
  EXPECT_EQ(back.Settings.Depth, 0.4);
  // 24 bits as trunc(x 8388605), read back over 2^31 - 1: one step plus 3.6e-7 x |x|.
  for (int32_t i = 0; i < N; ++i) {
    const double x = g.CustomSample[i];
    ASSERT_NEAR(back.CustomSample[i], x, std::ldexp(1.0, -23) + 3.6e-7 * std::fabs(x)) << i;
  }

  // A FLAC stream of another length reads as silence.
  ZSampleBuffer longer;
  longer.SetFormat(1, 48000, N + 10, true);
  // Starts with a non-zero sample: if the stream were cut to N frames instead of rejected, the
  // first value would read 0.5.
  longer.GetChannel(0)[0] = 0.5f;
  ZMemoryStream flac;
  longer.SetBitsPerSample(24);
  longer.WriteFLAC(flac);
  // Replaces only the data. The flac mark and the depth from the earlier save stay, so the load
  // takes the same path as before.
  sample->SetValueBuffer(flac.GetData(), flac.GetLength(), false);
  back.Store(Loading(node));
  EXPECT_TRUE(back.CustomSamplePresent);
  for (float v : back.CustomSample) ASSERT_EQ(v, 0.0f);

  // Without the element the sample is off and its depth 0.
  ZXMLNode bare(ZString("Signal"));
  // This generator had a sample and a depth of 0.4, so both checks below see values that the load
  // has reset.
  back.Store(Loading(bare));
  EXPECT_FALSE(back.CustomSamplePresent);
  EXPECT_EQ(back.Settings.Depth, 0.0);
}

TEST(ZSignalGeneratorStore, EnvelopeAndOperationsRoundTrip) {
  ZSignalGenerator g;
  g.Settings.EnvelopeDepth = 0.5;
  // A fifth point between the default ones. A changed number of points alone makes the envelope
  // non-default, so it is written.
  g.Envelope.Insert(new ZShapePoint(0.5, 0.2, 0.0));
  g.Settings.Phase = 0.125;
  g.Settings.Harmonic[2] = -0.5;
  // Needed for the curve to be saved at all, since the points of a disabled transform are left
  // out.
  g.TransformEnable = true;
  g.Transform.SetLine(1.0, 0.0);
  g.Settings.PostEnable = true;
  // The edits must be copied before the table is rebuilt. Loading does both by itself, so only
  // this side needs the calls for the two tables to be comparable.
  g.CopySettingsBlock();
  g.Regenerate();
  ZXMLNode node(ZString("Signal"));
  g.Store(Saving(node));
  ZSignalGenerator back;
  back.Store(Loading(node));
  EXPECT_EQ(back.Envelope.Count(), 5);
  EXPECT_EQ(back.Settings.Phase, 0.125);
  EXPECT_EQ(back.Settings.Harmonic[2], -0.5);
  EXPECT_TRUE(back.TransformEnable);
  // The line runs from 1 down to 0, so its first point tells it apart from a rising curve.
  EXPECT_EQ(back.Transform[0].Y, 1.0);
  EXPECT_TRUE(back.Active.PostEnable);
  EXPECT_EQ(TableOf(back), TableOf(g));
  ZXMLNode again(ZString("Signal"));
  back.Store(Saving(again));
  // Saving the loaded generator again must give the same text, which catches values that are
  // changed or added on the way in without altering the table.
  EXPECT_EQ(TreeText(again), TreeText(node));
}

} // namespace
