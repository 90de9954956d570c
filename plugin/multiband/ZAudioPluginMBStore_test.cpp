// The multiband settings: what a save writes, what a load reads (older layouts
// included), and that a failed load keeps the previous state.
#include "plugin/multiband/ZAudioPluginMB.h"

#include "plugin/multiband/testing/ZMultibandTestPlugins.h"

#include "library/io/stream/ZMemoryStream.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

ZString S(const char* text) { return ZString(text); }

// Turns an element into text so that a failed round-trip comparison can print both elements.
std::string Dump(ZXMLNode& node) {
  ZMemoryStream stream;
  node.WriteTextXML(stream, false, false);
  std::string text;
  // Reading starts at the current position, which the write has moved past the text, so the stream
  // goes back to its start first.
  stream.Seek(0, 0);
  text.resize(size_t(stream.GetSize()));
  stream.Read(text.data(), int32_t(text.size()));
  return text;
}

// The three calls run in this order: parameters exist before the sample rate is given, and Setup
// comes last. The result has three active bands, which the tests below rely on.
std::unique_ptr<ZTestMultiband> Made() {
  auto mb = std::make_unique<ZTestMultiband>();
  mb->PrepareParameters();
  mb->SetSampleRate(48000.0);
  mb->Setup();
  return mb;
}

// ASSERT_TRUE needs a function returning void. On failure it leaves only this helper, so the
// calling test goes on with whatever the element holds.
void Save(ZAudioPluginMB& mb, ZXMLNode& node) { ASSERT_TRUE(mb.StoreLock({ZXMLStoreContext::kSave, &node})); }
// Flags of 0, without kSave, mean loading. The result is returned rather than asserted because one
// test expects a load to fail.
[[maybe_unused]] bool Load(ZAudioPluginMB& mb, ZXMLNode& node) { return mb.StoreLock({0, &node}); }

[[maybe_unused]] std::string Attribute(ZXMLNode& node, const char* key) {
  if (!node.HasAttribute(ZHashedString(key))) return "<none>";
  ZString s = node.GetCachedAttribute().ToString();
  std::string out;
  for (int32_t i = 0; i < s.Length(); ++i) out += char(s[i]);
  return out;
}

[[maybe_unused]] void SetText(ZXMLNode& node, const char* key, const char* value) {
  node.SetAttribute(ZHashedString(key), ZVariant::FromString(S(value)));
}

// Some attributes are written even at their defaults, others only when they differ. The first
// group matters for loading: LoadingOptionsAndTypes shows that two of these switches read as off
// when absent, so leaving out a "1" would change the setting.
TEST(MultibandStore, AFreshSaveWritesTheDefaultsItMust) {
  auto mb = Made();
  ZXMLNode node(S("MB"));
  Save(*mb, node);
  EXPECT_EQ(Attribute(node, "CrossoverMode"), "24dB/oct");
  EXPECT_EQ(Attribute(node, "CrossoverType"), "Analog");
  EXPECT_EQ(Attribute(node, "DryWetAffectsInputGain"), "1");
  EXPECT_EQ(Attribute(node, "MBDryWetAffectsOutputGain"), "1");
  EXPECT_EQ(Attribute(node, "Link"), "0");
  // At their defaults these keys are left out, so their absence must read back as the default.
  for (const char* key : {"DryWetAffectsInputPan", "MBDryWetAffectsInputGain", "FilterSideChain", "CollapsedBandEditor",
                          "CollapsedMultiBandMeters", "DryWet0", "DryWet100", "DryWet20", "DryWet2100", "MasterEnabled"})
    EXPECT_EQ(Attribute(node, key), "<none>") << key;
  EXPECT_TRUE(node.HasSubItem(S("CrossoverAnalyzer2")));
}

TEST(MultibandStore, BandLayoutOnSave) {
  auto mb = Made();
  // With one band, neither the count nor a split is written, yet the band's own settings still go
  // into a child element, band0.
  mb->SetBandCount(1);
  ZXMLNode one(S("MB"));
  Save(*mb, one);
  EXPECT_EQ(Attribute(one, "BandCount"), "<none>");
  EXPECT_EQ(Attribute(one, "Limit0"), "<none>");
  EXPECT_TRUE(one.HasSubItem(S("band0")));
  EXPECT_FALSE(one.HasSubItem(S("band1")));
  mb->SetBandCount(2);
  ZParameterCrossoverLimit& split = mb->BandLimit(0);
  // A split is compared with its default using a tolerance: an offset of 1e-11 counts as unchanged
  // and is not written, while the 1e-3 further down is.
  split.Value().Set(split.Value().GetDefault() + 1e-11);
  ZXMLNode two(S("MB"));
  Save(*mb, two);
  EXPECT_EQ(Attribute(two, "BandCount"), "2");
  EXPECT_EQ(Attribute(two, "Limit0"), "<none>");
  EXPECT_EQ(Attribute(two, "Limit1"), "<none>");
  split.Value().Set(split.Value().GetDefault() + 1e-3);
  ZXMLNode moved(S("MB"));
  Save(*mb, moved);
  EXPECT_NE(Attribute(moved, "Limit0"), "<none>");
  EXPECT_TRUE(moved.HasSubItem(S("band1")));
}

// A saved element, changed by `edit`, loaded into a fresh module.
template <class Edit>
std::unique_ptr<ZTestMultiband> LoadEdited(Edit edit) {
  auto source = Made();
  ZXMLNode node(S("MB"));
  Save(*source, node);
  edit(node);
  // The element goes into a second module, so nothing set on the source can reach the result
  // except through the element.
  auto mb = Made();
  // EXPECT_TRUE, because the ASSERT macros cannot be used in a function that returns a value. A
  // failed load is reported and the module is still returned.
  EXPECT_TRUE(Load(*mb, node));
  return mb;
}

// A missing switch loads as false although a fresh module saves it as "1". The table then covers
// how type and mode texts are matched.
TEST(MultibandStore, LoadingOptionsAndTypes) {
  auto mb = LoadEdited([](ZXMLNode& n) {
    n.RemoveAttribute(ZHashedString("DryWetAffectsInputGain"));
    n.RemoveAttribute(ZHashedString("MBDryWetAffectsOutputGain"));
  });
  EXPECT_FALSE(mb->dryWetAffectsInputGain);
  EXPECT_FALSE(mb->mbDryWetAffectsOutputGain);
  struct Case {
    const char* type;
    const char* mode;
    int32_t kind, slope;
  };
  // Letter case is ignored for types such as "hYbRiD" and modes such as "120DB/OCT", but
  // "Disabled" gives kParallel only in this exact spelling; "disabled" ends at type 0 like an
  // empty text. An unknown or empty mode ends at slope 3, the index of "24dB/oct".
  const Case cases[] = {{"Disabled", "24dB/oct", ZAudioPluginMB::kParallel, 3}, {"disabled", "", 0, 3},
                        {"hYbRiD", "nonsense", ZAudioPluginMB::kHybrid, 3}, {"Level", "120DB/OCT", ZAudioPluginMB::kLevel, 7},
                        {"", "6dB/oct B", 0, 1}};
  for (const Case& c : cases) {
    auto loaded = LoadEdited([&](ZXMLNode& n) {
      SetText(n, "CrossoverType", c.type);
      SetText(n, "CrossoverMode", c.mode);
    });
    EXPECT_EQ(loaded->crossoverType.Value().Get(), c.kind) << c.type;
    EXPECT_EQ(loaded->crossoverAnalogMode.Value().Get(), c.slope) << c.mode;
  }
}

// The older name "Disabled" is translated while reading, not by rewriting the attribute, so the
// caller's element still holds its original text after the load.
TEST(MultibandStore, DisabledIsReadWithoutChangingTheElement) {
  auto source = Made();
  ZXMLNode node(S("MB"));
  Save(*source, node);
  SetText(node, "CrossoverType", "Disabled");
  auto mb = Made();
  ASSERT_TRUE(Load(*mb, node));
  EXPECT_EQ(mb->crossoverType.Value().Get(), ZAudioPluginMB::kParallel);
  EXPECT_EQ(Attribute(node, "CrossoverType"), "Disabled");
}

// Without CrossoverType, the type comes from separate switches. Disabled wins over level, as the
// first case sets both. Linear phase with fixed Q gives kHybrid and linear phase alone
// kLinearPhase, while fixed Q without linear phase has no effect and gives kAnalog.
TEST(MultibandStore, OlderSwitchesForTheType) {
  struct Case {
    bool linear, fixedQ, disabled, level;
    int32_t kind;
  };
  const Case cases[] = {{false, false, true, true, ZAudioPluginMB::kParallel}, {false, false, false, true, ZAudioPluginMB::kLevel},
                        {true, true, false, false, ZAudioPluginMB::kHybrid},   {true, false, false, false, ZAudioPluginMB::kLinearPhase},
                        {false, true, false, false, ZAudioPluginMB::kAnalog}};
  for (const Case& c : cases) {
    auto mb = LoadEdited([&](ZXMLNode& n) {
      // The saved element carries a CrossoverType, so it is removed to leave the decision to the
      // older switches.
      n.RemoveAttribute(ZHashedString("CrossoverType"));
      SetText(n, "LinearPhaseCrossover", c.linear ? "1" : "0");
      SetText(n, "LinearPhaseCrossoverFixedQ", c.fixedQ ? "1" : "0");
      // These two are written only when set, so the other cases also cover their absence.
      if (c.disabled) SetText(n, "CrossoverDisabled", "1");
      if (c.level) SetText(n, "CrossoverLevel", "1");
    });
    EXPECT_EQ(mb->crossoverType.Value().Get(), c.kind) << c.linear << c.fixedQ << c.disabled << c.level;
  }
}

TEST(MultibandStore, BandCountIsLimited) {
  // The count is limited to 1 through 6: "0" and "-1" become 1, "99" becomes 6, and "4" passes
  // unchanged.
  for (auto edge : {std::pair{"0", 1}, std::pair{"-1", 1}, std::pair{"1", 1}, std::pair{"4", 4}, std::pair{"99", 6}}) {
    const char* text = edge.first;
    const int count = edge.second;
    auto mb = LoadEdited([&](ZXMLNode& n) { SetText(n, "BandCount", text); });
    EXPECT_EQ(mb->GetBandCount(), count) << text;
  }
}

// An element that holds a band's settings directly, with no band0 child, loads as a single band
// whose settings are read from the element itself.
TEST(MultibandStore, OneBandFromTheElementItself) {
  auto source = Made();
  source->bands[0]->gain.Value().Set(0.7);
  ZXMLNode band(S("MB"));
  source->bands[0]->StoreLock({ZXMLStoreContext::kSave, &band});  // a band's settings as the whole element
  auto mb = Made();
  // Starting from three bands makes sure the single band seen afterwards comes from the load.
  ASSERT_EQ(mb->GetBandCount(), 3);
  ASSERT_TRUE(Load(*mb, band));
  EXPECT_EQ(mb->GetBandCount(), 1);
  EXPECT_DOUBLE_EQ(mb->bands[0]->gain.Value().Get(), 0.7);
}

// Missing parts are treated differently: a missing band child resets that band to its defaults,
// while a missing Link attribute leaves the current value alone.
TEST(MultibandStore, MissingBandChildGivesDefaultsAndLinkStays) {
  auto source = Made();
  source->bands[1]->gain.Value().Set(0.4);
  ZXMLNode node(S("MB"));
  Save(*source, node);
  node.RemoveSubItems(S("band2"));
  node.RemoveAttribute(ZHashedString("Link"));
  auto mb = Made();
  // Moved off its default first; otherwise a band the load had skipped would look the same as one
  // it had reset.
  mb->bands[2]->gain.Value().Set(0.9);
  mb->linkBands = true;
  ASSERT_TRUE(Load(*mb, node));
  EXPECT_DOUBLE_EQ(mb->bands[1]->gain.Value().Get(), 0.4);
  EXPECT_DOUBLE_EQ(mb->bands[2]->gain.Value().Get(), mb->bands[2]->gain.Value().GetDefault());
  EXPECT_TRUE(mb->linkBands);
}

TEST(MultibandStore, RoundTripKeepsTheSettings) {
  auto source = Made();
  source->crossoverType.Value().Set(ZAudioPluginMB::kLinearPhase);
  source->filterSideChain = false;
  source->dryWet100 = 1;
  source->BandGain(1).Value().Set(-3.0);
  source->BandMute(2).SetOn(true);
  ZXMLNode first(S("MB"));
  Save(*source, first);
  auto mb = Made();
  ASSERT_TRUE(Load(*mb, first));
  EXPECT_EQ(mb->crossoverType.Value().Get(), ZAudioPluginMB::kLinearPhase);
  EXPECT_FALSE(mb->filterSideChain);
  EXPECT_EQ(mb->dryWet100, 1);
  EXPECT_DOUBLE_EQ(mb->BandGain(1).Value().Get(), -3.0);
  EXPECT_TRUE(mb->BandMute(2).IsOn());
  // Saving the loaded module again and comparing whole elements also covers stored settings that
  // have no expectation of their own above.
  ZXMLNode second(S("MB"));
  Save(*mb, second);
  EXPECT_EQ(first.Compare(second), 0) << Dump(first) << Dump(second);
}

// A band module that fails to load fails the whole load: the previous state stays.
TEST(MultibandStore, AFailingBandFailsTheLoad) {
  auto source = Made();
  source->crossoverType.Value().Set(ZAudioPluginMB::kSerial);
  source->bands[0]->gain.Value().Set(0.25);
  ZXMLNode node(S("MB"));
  Save(*source, node);
  auto mb = Made();
  // The target's type and gain differ from the saved ones, so a partly applied load would show up
  // in the checks below.
  mb->crossoverType.Value().Set(ZAudioPluginMB::kLevel);
  mb->bands[0]->gain.Value().Set(0.5);
  // The failure sits in band 1, while the checks look at band 0 and the crossover type: parts that
  // did not fail must keep their old values too. The exception does not reach the caller;
  // StoreLock returns false.
  mb->bands[1]->throwOnLoad = true;
  EXPECT_FALSE(Load(*mb, node));
  EXPECT_EQ(mb->crossoverType.Value().Get(), ZAudioPluginMB::kLevel);
  EXPECT_DOUBLE_EQ(mb->bands[0]->gain.Value().Get(), 0.5);
}


// The load warnings the multiband store (and its band modules) may leave start empty, in
// both directions: a warning of an earlier load does not stay with this one.
TEST(MultibandStore, TheLoadWarningsStartEmpty) {
  for (const bool saving : {true, false}) {
    SCOPED_TRACE(saving ? "save" : "load");
    auto mb = Made();
    ZXMLNode node(S("Statesettings"));
    // Saved before the warnings are planted, because a save clears them as well and would leave
    // the load nothing to clear.
    if (!saving) Save(*mb, node);
    ZSharedProcessingContext& shared = mb->GetSharedContext();
    shared.loadingMessages = S("An earlier warning.");
    shared.loadingMessagesTitle = S("Earlier");
    // Both branches are cast to uint8_t to give the conditional one narrow type, since braces
    // reject a narrowing conversion of a value known only at run time.
    mb->Store(ZXMLStoreContext{saving ? uint8_t(ZXMLStoreContext::kSave) : uint8_t(0), &node});
    EXPECT_TRUE(shared.loadingMessages.IsEmpty());
    EXPECT_TRUE(shared.loadingMessagesTitle.IsEmpty());
  }
}

} // namespace
