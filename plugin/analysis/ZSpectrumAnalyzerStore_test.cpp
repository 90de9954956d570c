// The analyzer's stored settings: what a fresh save writes, what an empty element loads,
// the older keys and the names, and the round trip inside a multiband state.
#include "plugin/analysis/ZSpectrumAnalyzer.h"

#include "library/io/stream/ZMemoryStream.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "plugin/multiband/testing/ZMultibandTestPlugins.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Narrows each character to a char, which is enough for the plain ASCII keys and values compared
// in these tests.
std::string Text(const ZString& s) {
  std::string out;
  for (int32_t i = 0; i < s.Length(); ++i) out += char(s[i]);
  return out;
}

std::string Attribute(ZXMLNode& node, const char* key) {
  if (!node.HasAttribute(ZHashedString(key))) return "<none>";
  return Text(node.GetCachedAttribute().ToString());
}

// Follows the attribute list through its next pointers. Returning a set makes the comparisons
// independent of the order of writing, while a missing or an unexpected name still fails them.
std::set<std::string> AttributeNames(const ZXMLNode& node) {
  std::set<std::string> names;
  for (const ZXMLAttribute* a = node.GetAttributes().First(); a; a = a->next) {
    const ZString key = a->name.GetKey();
    names.insert(Text(key));
  }
  return names;
}

// Stores the value as a string even where it is a number, so Load has to convert it from text.
void Set(ZXMLNode& node, const char* key, const char* value) {
  node.SetAttribute(ZHashedString(key), ZVariant::FromString(ZString(value)));
}

// The write leaves the stream at its end, hence the seek back to 0 before the text is read into a
// string of the stream's size. The tests print the result when a comparison fails.
std::string Dump(const ZXMLNode& node) {
  ZMemoryStream stream;
  node.WriteTextXML(stream, false, false);
  stream.Seek(0, 0);
  std::string text(size_t(stream.GetSize()), ' ');
  stream.Read(text.data(), int32_t(text.size()));
  return text;
}

// Store works in both directions: the kSave flag makes it write into the node, and flags of 0 make
// it read from the node.
void Save(ZSpectrumAnalyzer& a, ZXMLNode& node) { a.Store({ZXMLStoreContext::kSave, &node}); }
void Load(ZSpectrumAnalyzer& a, ZXMLNode& node) { a.Store({0, &node}); }

// This flag decides which Source an absent attribute stands for: 3 with it, 0 without it. Tests
// that expect a Source to survive a save set it first.
constexpr uint8_t kInput = ZSpectrumAnalyzer::kSourceInput;

TEST(ZSpectrumAnalyzerStore, AFreshAnalyzerSavesOnlyWhatDiffersFromTheAbsentValues) {
  ZSpectrumAnalyzer a;
  a.Flags |= kInput;
  ZXMLNode node(ZString("CrossoverAnalyzer2"));
  Save(a, node);
  // The whole set is compared, so a setting that starts to be written at its absent value fails
  // here too. The two colours are written although they hold 0, which is also what an empty
  // element loads.
  EXPECT_EQ(AttributeNames(node), (std::set<std::string>{"Source", "Smoothness", "RainbowEnabled", "WindowType",
                                                          "AxisColor", "GridColor"}))
      << Dump(node);
  // With kInput set an absent Source loads as 3, so the fresh value 1 has to be written to come
  // back.
  EXPECT_EQ(Attribute(node, "Source"), "1");
  EXPECT_EQ(Attribute(node, "Smoothness"), "0.05");
  EXPECT_EQ(Attribute(node, "RainbowEnabled"), "1");
  EXPECT_EQ(Attribute(node, "WindowType"), "Hann");
  EXPECT_EQ(Attribute(node, "AxisColor"), "00000000");
  EXPECT_EQ(Attribute(node, "GridColor"), "00000000");
  ASSERT_TRUE(node.HasSubItem(ZString("AP0")));
  ZXMLNode* ap0 = node.FindSubItem(ZString("AP0"));
  // The first curve is shown with an unchanged style, so its child carries nothing but the switch.
  EXPECT_EQ(AttributeNames(*ap0), (std::set<std::string>{"Enabled"}));
  EXPECT_EQ(Attribute(*ap0, "Enabled"), "1");
  for (const char* absent : {"AP1", "AP2", "AP3", "Comparison", "Sonogram", "Colors", "Zoom"})
    EXPECT_FALSE(node.HasSubItem(ZString(absent))) << absent;
  // Unlike the children above, both envelopes are written even when nobody has changed them.
  EXPECT_TRUE(node.HasSubItem(ZString("SmoothnessEnv")));
  EXPECT_TRUE(node.HasSubItem(ZString("Prefiltering")));
}

TEST(ZSpectrumAnalyzerStore, AnEmptyElementLoadsTheAbsentValues) {
  // Both flag states are run because the Source loaded for an absent attribute depends on the
  // flag.
  for (const uint8_t flags : {uint8_t(0), kInput}) {
    ZSpectrumAnalyzer a;
    a.Flags |= flags;
    // The settings from here to the envelopes are moved away from what an empty element stands
    // for. A Load that merely skipped absent attributes would leave these values in place and fail
    // below.
    a.Smoothness = 0.3;
    a.RainbowEnabled = true;
    a.AxisColor = ZColor::FromValue(0xFF123456);
    a.WindowType = 5;
    a.AnalyzerChannelMode = 0;
    a.KindsShown[2] = true;
    a.ComparisonEnable = true;
    a.SonogramEnabled = true;
    a.SonogramAlpha = 0.5f;
    a.SonogramColors.Colors[3] = ZColor::FromValue(0xFF000000);
    a.Smoother.SmoothnessEnv.SetLine(0.5, 0.5);
    a.Prefiltering.SetLine(6.0, 6.0);
    ZXMLNode empty(ZString("Analyzer"));
    Load(a, empty);
    EXPECT_EQ(a.Source, flags ? 3 : 0);
    EXPECT_DOUBLE_EQ(a.Smoothness, 0.01);
    EXPECT_FALSE(a.RainbowEnabled);
    EXPECT_EQ(a.AxisColor.GetValue(), 0u);
    EXPECT_EQ(a.WindowType, 2);
    EXPECT_EQ(a.AnalyzerChannelMode, ZSpectrumAnalyzer::kMonoMix);
    // Without a child for any curve the first one is shown alone. The curves test below has the
    // counterpart: an element that enables AP1 does not get the first curve as well.
    EXPECT_TRUE(a.KindsShown[0]);
    EXPECT_FALSE(a.KindsShown[1] || a.KindsShown[2] || a.KindsShown[3]);
    EXPECT_FALSE(a.ComparisonEnable);
    EXPECT_FALSE(a.SonogramEnabled);
    EXPECT_FLOAT_EQ(a.SonogramAlpha, 1.0f);
    EXPECT_TRUE(a.SonogramColors.IsDefault());
    EXPECT_FLOAT_EQ(a.Alpha, a.DefaultAlpha);
    // The envelopes keep what their own store loads from an empty child: none, so their
    // default lines.
    ASSERT_GE(a.Smoother.SmoothnessEnv.Count(), 2);
    EXPECT_NEAR(a.Smoother.SmoothnessEnv.GetValue(0.0), 1.0, 1e-9);
    EXPECT_NEAR(a.Smoother.SmoothnessEnv.GetValue(1.0), 0.0, 1e-9);
    EXPECT_TRUE(a.Prefiltering.IsFlat(0.0));
    // The smoothing follows the loaded widths: 0.01 x 1024 points, one kernel.
    ASSERT_EQ(a.Smoother.GetKernelCount(), 1);
    EXPECT_NEAR(a.Smoother.GetKernel(0).GetWidth(), 10.24, 1e-9);
    // Loading leaves no empty children behind.
    EXPECT_EQ(empty.GetFirstChild(), nullptr) << Dump(empty);
  }
}

// Sizes and overlaps under the older keys are plain numbers that load as the power of two at or
// below them: 1000 lies between 512 and 1024 and gives 9. Zero and negative sizes give 0. Names
// match whatever their case, and an empty window name loads 2, as an absent one does.
TEST(ZSpectrumAnalyzerStore, OlderKeysAndNames) {
  const struct {
    const char* key;
    const char* value;
    const char* key2;  // optional second attribute
    const char* value2;
    // A pointer to member lets one table check several integer settings through the same loop.
    int32_t ZSpectrumAnalyzer::*field;
    int32_t expected;
  } cases[] = {
      {"FFTSize", "4096", nullptr, nullptr, &ZSpectrumAnalyzer::FFTSizePow, 12},
      {"FFTSize", "1000", nullptr, nullptr, &ZSpectrumAnalyzer::FFTSizePow, 9},
      {"FFTSize", "1", nullptr, nullptr, &ZSpectrumAnalyzer::FFTSizePow, 0},
      {"FFTSize", "0", nullptr, nullptr, &ZSpectrumAnalyzer::FFTSizePow, 0},
      {"FFTSize", "-8", nullptr, nullptr, &ZSpectrumAnalyzer::FFTSizePow, 0},
      {"FFTSize", "256", "FFTSizePow", "14", &ZSpectrumAnalyzer::FFTSizePow, 8},
      {"FFTSizePow", "14", nullptr, nullptr, &ZSpectrumAnalyzer::FFTSizePow, 14},
      {"Overlap", "4", nullptr, nullptr, &ZSpectrumAnalyzer::OverlapPow, 2},
      {"Overlap", "8", "OverlapPow", "1", &ZSpectrumAnalyzer::OverlapPow, 3},
      {"WindowType", "kaiser", nullptr, nullptr, &ZSpectrumAnalyzer::WindowType, 8},
      {"WindowType", "Triangle", nullptr, nullptr, &ZSpectrumAnalyzer::WindowType, 2},
      {"WindowType", "", nullptr, nullptr, &ZSpectrumAnalyzer::WindowType, 2},
      {"AnalyzerChannelMode", "LEFT AND RIGHT", nullptr, nullptr, &ZSpectrumAnalyzer::AnalyzerChannelMode, 3},
      {"AnalyzerChannelMode", "right", nullptr, nullptr, &ZSpectrumAnalyzer::AnalyzerChannelMode, 1},
      {"AnalyzerChannelMode", "Both", nullptr, nullptr, &ZSpectrumAnalyzer::AnalyzerChannelMode, 2},
  };
  for (const auto& c : cases) {
    ZSpectrumAnalyzer a;
    ZXMLNode node(ZString("Analyzer"));
    Set(node, c.key, c.value);
    // With both keys present the older one wins: FFTSize 256 gives 8 in spite of FFTSizePow 14,
    // and Overlap 8 gives 3 in spite of OverlapPow 1.
    if (c.key2) Set(node, c.key2, c.value2);
    Load(a, node);
    EXPECT_EQ(a.*c.field, c.expected) << c.key << "=" << c.value;
  }
  // The older keys are never written; mode 2 writes nothing, mode 3 its name.
  ZSpectrumAnalyzer a;
  a.AnalyzerChannelMode = 2;
  ZXMLNode mix(ZString("Analyzer"));
  Save(a, mix);
  EXPECT_EQ(Attribute(mix, "AnalyzerChannelMode"), "<none>");
  EXPECT_EQ(Attribute(mix, "FFTSize"), "<none>");
  EXPECT_EQ(Attribute(mix, "Overlap"), "<none>");
  a.AnalyzerChannelMode = 3;
  a.WindowType = 8;
  ZXMLNode both(ZString("Analyzer"));
  Save(a, both);
  EXPECT_EQ(Attribute(both, "AnalyzerChannelMode"), "Left and right");
  EXPECT_EQ(Attribute(both, "WindowType"), "Kaiser");
}

TEST(ZSpectrumAnalyzerStore, CurvesComparisonAndTheOlderComparisonSwitch) {
  {
    ZSpectrumAnalyzer a;
    ZXMLNode node(ZString("Analyzer"));
    // Just AP1 is present, so the first curve, shown for an empty element, must now be off.
    ZXMLNode* ap1 = node.GetOrAddSubItem(ZString("AP1"));
    Set(*ap1, "Enabled", "1");
    Load(a, node);
    EXPECT_FALSE(a.KindsShown[0]);
    EXPECT_TRUE(a.KindsShown[1]);
    EXPECT_FALSE(a.KindsShown[2] || a.KindsShown[3]);
  }
  // A saved comparison curve comes back; "ShowComparison" overrides "ComparisonEnable".
  ZSpectrumAnalyzer source;
  source.ComparisonEnable = true;
  // A ramp in steps of 1/1024 is exact in float and puts 0.5 at point 512, the value the loop
  // below looks for.
  for (int32_t i = 0; i < ZSpectrumAnalyzer::kPointCount; ++i) source.Comparison[i] = float(i) / 1024.0f;
  ZXMLNode saved(ZString("Analyzer"));
  Save(source, saved);
  EXPECT_EQ(Attribute(saved, "ComparisonEnable"), "1");
  ASSERT_TRUE(saved.HasSubItem(ZString("Comparison")));
  // The comparison style differs from its absent values: fill 0.3, width 2.
  ZXMLNode* comparison = saved.FindSubItem(ZString("Comparison"));
  // The stored number is compared with a tolerance, since 0.3 has no exact binary form. A missing
  // attribute counts as 0 and fails.
  EXPECT_NEAR(comparison->HasAttribute(ZHashedString("Fill")) ? comparison->GetCachedAttribute().GetDouble() : 0.0,
              0.3, 1e-6);
  EXPECT_EQ(Attribute(*comparison, "LineWidth"), "2");

  // In each row the older "ShowComparison" decides when it is present, otherwise
  // "ComparisonEnable" does, and with neither the comparison is off.
  const struct {
    const char* enable;
    const char* show;
    bool enabled;
  } cases[] = {{nullptr, "1", true}, {"1", "0", false}, {"1", nullptr, true}, {nullptr, nullptr, false}};
  for (const auto& c : cases) {
    ZXMLNode node(ZString("Analyzer"));
    node.AppendChild(ZXMLNode::NewPooled(ZString("Comparison")));
    // The child gets the saved curve in all four cases, so the switches alone decide the outcome.
    node.FindSubItem(ZString("Comparison"))->SetValue(comparison->GetValue());
    if (c.enable) Set(node, "ComparisonEnable", c.enable);
    if (c.show) Set(node, "ShowComparison", c.show);
    ZSpectrumAnalyzer a;
    Load(a, node);
    EXPECT_EQ(a.ComparisonEnable, c.enabled) << (c.enable ? c.enable : "-") << (c.show ? c.show : "-");
    // When the comparison is off the curve stays at zero, even though the child holds one.
    EXPECT_FLOAT_EQ(a.Comparison[512], c.enabled ? 0.5f : 0.0f);
  }
}

// Flags is left alone here, so kInput is not set. The save still writes the old Source 2 and the
// member drops to 0 afterwards, so the node and the analyzer differ once it returns.
TEST(ZSpectrumAnalyzerStore, SourceFallsToZeroWithoutSourceSignalsAfterSaving) {
  ZSpectrumAnalyzer a;
  a.Source = 2;
  ZXMLNode node(ZString("Analyzer"));
  Save(a, node);
  EXPECT_EQ(Attribute(node, "Source"), "2");
  EXPECT_EQ(a.Source, 0);
}

// The settings are changed in the plain values, the styles, the sonogram, the zoom and an
// envelope, then go through save, load and save again. Comparing the two nodes also covers
// settings that have no check of their own, such as Deharmonization and MinSmoothness.
TEST(ZSpectrumAnalyzerStore, SaveLoadSaveIsIdenticalForChangedSettings) {
  ZSpectrumAnalyzer a;
  a.Flags |= kInput;
  a.Source = 4;
  a.Slope = 4.5;
  a.Deharmonization = 0.25;
  a.AnalyzerChannelMode = 3;
  a.ViewType = 2;
  a.Alpha = 0.5f;
  a.MinSmoothness = 0.25;
  a.ResolutiondB = -90;
  a.WindowType = 3;
  a.GridColor = ZColor::FromValue(0xAA696274);
  a.KindsShown[3] = true;
  a.Styles[3].Peaks = true;
  a.Styles[0].Color0 = ZColor::FromValue(0xFF693274);
  a.SonogramEnabled = true;
  a.SonogramAlpha = 0.4f;
  a.SonogramColors.Colors[1] = ZColor::FromValue(0xFF0000FF);
  a.Zoom.MinX = 0.25;
  a.Zoom.LY = true;
  a.Prefiltering.SetLine(-6.0, 3.0);
  a.Depth = 0.5;
  ZXMLNode first(ZString("Analyzer"));
  Save(a, first);
  ZSpectrumAnalyzer b;
  // The second analyzer needs the flag as well, or Source 4 would not last until the second save.
  b.Flags |= kInput;
  Load(b, first);
  EXPECT_EQ(b.Source, 4);
  EXPECT_DOUBLE_EQ(b.Slope, 4.5);
  EXPECT_EQ(b.ViewType, 2);
  EXPECT_FLOAT_EQ(b.Alpha, 0.5f);
  EXPECT_EQ(b.GridColor.GetValue(), 0xAA696274u);
  EXPECT_TRUE(b.KindsShown[0] && b.KindsShown[3]);
  EXPECT_TRUE(b.Styles[3].Peaks);
  EXPECT_TRUE(b.DisplayRecords[3].Peaks);  // the records follow the loaded styles
  EXPECT_EQ(b.DisplayRecords[0].Colors[0], 0xFF693274u);
  EXPECT_TRUE(b.SonogramEnabled);
  EXPECT_EQ(b.SonogramColors.Colors[1].GetValue(), 0xFF0000FFu);
  EXPECT_DOUBLE_EQ(b.Zoom.MinX, 0.25);
  EXPECT_TRUE(b.Zoom.LY);
  EXPECT_DOUBLE_EQ(b.Depth, 0.5);
  ZXMLNode second(ZString("Analyzer"));
  Save(b, second);
  EXPECT_EQ(first.Compare(second), 0) << Dump(first) << Dump(second);
}

// Builds a multiband that is ready for StoreLock: the parameters and the sample rate are in place
// before Setup runs. The caller owns the result.
std::unique_ptr<ZTestMultiband> Multiband() {
  auto mb = std::make_unique<ZTestMultiband>();
  mb->PrepareParameters();
  mb->SetSampleRate(48000.0);
  mb->Setup();
  return mb;
}

TEST(ZSpectrumAnalyzerStore, TheMultibandStateCarriesTheAnalyzer) {
  auto source = Multiband();
  source->CrossoverAnalyzer().Slope = 6.0;
  source->CrossoverAnalyzer().ViewType = 1;
  ZXMLNode first(ZString("MB"));
  ASSERT_TRUE(source->StoreLock({ZXMLStoreContext::kSave, &first}));
  ASSERT_TRUE(first.HasSubItem(ZString("CrossoverAnalyzer2")));
  EXPECT_EQ(Attribute(*first.FindSubItem(ZString("CrossoverAnalyzer2")), "Slope"), "6");

  auto mb = Multiband();
  ASSERT_TRUE(mb->StoreLock({0, &first}));
  EXPECT_DOUBLE_EQ(mb->CrossoverAnalyzer().Slope, 6.0);
  EXPECT_EQ(mb->CrossoverAnalyzer().ViewType, 1);
  ZXMLNode second(ZString("MB"));
  ASSERT_TRUE(mb->StoreLock({ZXMLStoreContext::kSave, &second}));
  EXPECT_EQ(first.Compare(second), 0) << Dump(first) << Dump(second);

  // A state without the child keeps the analyzer's settings.
  first.FindSubItem(ZString("CrossoverAnalyzer2"))->Delete();
  // 1.5 differs from the 6 loaded before, so the last check can tell settings that were kept from
  // a reload of the old state.
  mb->CrossoverAnalyzer().Slope = 1.5;
  ASSERT_TRUE(mb->StoreLock({0, &first}));
  EXPECT_DOUBLE_EQ(mb->CrossoverAnalyzer().Slope, 1.5);
}

// The load has to be all or nothing: an error deep inside the analyzer's child must also undo what
// was read before it.
TEST(ZSpectrumAnalyzerStore, AFailingAnalyzerLoadKeepsTheWholePreviousState) {
  auto source = Multiband();
  source->CrossoverAnalyzer().Slope = 6.0;
  ZXMLNode node(ZString("MB"));
  ASSERT_TRUE(source->StoreLock({ZXMLStoreContext::kSave, &node}));
  // An envelope with more points than any store accepts, after "Slope" was read.
  ZXMLNode* prefilter = node.FindSubItem(ZString("CrossoverAnalyzer2"))->GetOrAddSubItem(ZString("Prefiltering"));
  // The saved envelope must have a point already, because its element name is reused for the added
  // ones.
  ASSERT_NE(prefilter->GetFirstChild(), nullptr);
  const ZString point = prefilter->GetFirstChild()->GetName();
  // The <= adds kMaxStoredPoints + 1 children to those already there, so the limit is passed
  // whatever the envelope held.
  for (int32_t i = 0; i <= ZPointArray::kMaxStoredPoints; ++i) prefilter->AppendChild(ZXMLNode::NewPooled(point));

  auto mb = Multiband();
  // Both values differ from the saved state, which has Slope 6, so a partial load would show in
  // the checks after the failed call.
  mb->CrossoverAnalyzer().Slope = 1.5;
  mb->CrossoverAnalyzer().Depth = 0.5;
  EXPECT_FALSE(mb->StoreLock({0, &node}));
  EXPECT_DOUBLE_EQ(mb->CrossoverAnalyzer().Slope, 1.5);
  EXPECT_DOUBLE_EQ(mb->CrossoverAnalyzer().Depth, 0.5);
}

} // namespace
