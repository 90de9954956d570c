// The envelope generator's stored settings: defaults left out, custom shapes, tempo grids.
#include "library/modulation/ZADSR.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "library/modulation/ZSignalGenerator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Store works in both directions and the flag in the context decides which: kSave writes the
// settings into the node, no flag reads them from it. The context holds the node's address, so the
// node has to stay alive during the call.
ZXMLStoreContext Saving(ZXMLNode& node) { return {ZXMLStoreContext::kSave, &node}; }
ZXMLStoreContext Loading(ZXMLNode& node) { return {0, &node}; }

void SetText(ZXMLNode& node, const char* key, const char* text) {
  node.SetAttribute(key, ZVariant::FromString(ZString(text)));
}

// Puts the number in as a double and not as text, so a value such as NaN reaches Store exactly as
// given.
void SetDouble(ZXMLNode& node, const char* key, double x) {
  ZVariant v;
  v.SetDouble(x);
  node.SetAttribute(key, v);
}

// The child count also covers the custom envelopes: with CustomShape off their elements are not
// written either.
TEST(ZADSRStore, DefaultsWriteNothing) {
  ZADSR adsr;
  ZXMLNode node(ZString("MIDIEnvelope"));
  adsr.Store(Saving(node));
  EXPECT_EQ(node.GetAttributeCount(), 0);
  EXPECT_EQ(node.GetChildCount(), 0) << "an empty tremolo shape element is removed";
}

TEST(ZADSRStore, AnEmptyElementRestoresEveryDefault) {
  ZADSR adsr;
  // The settings are first moved away from a new envelope's values, so that one the load skipped
  // shows up in the checks below.
  for (int32_t i = 0; i < ZADSRSettings::kCount; ++i) adsr.Stored[i] = 0.3;
  adsr.ImmediateRelease = false;
  adsr.TremoloBySustain = true;
  adsr.TempoSync = 5;
  adsr.ADSRTempoSync = 3;
  // Empty lists are the harder start: the load has to create the points again, three for the
  // attack and two for the release, and not just correct their values.
  adsr.CustomAttack.Clear();
  adsr.CustomRelease.Clear();
  ZXMLNode node(ZString("MIDIEnvelope"));
  adsr.Store(Loading(node));

  const ZADSRSettings defaults;
  for (int32_t i = 0; i < ZADSRSettings::kCount; ++i) {
    EXPECT_EQ(adsr.Stored[i], defaults[i]) << i;
    // The load has to carry the values on to Active as well, since that is the copy Update builds
    // the envelope from.
    EXPECT_EQ(adsr.Active[i], defaults[i]) << i;
  }
  EXPECT_TRUE(adsr.ImmediateRelease);
  EXPECT_FALSE(adsr.TremoloBySustain);
  EXPECT_EQ(adsr.TempoSync, 0);
  EXPECT_EQ(adsr.ADSRTempoSync, 0);
  // ASSERT ends the test on a wrong count, before the lines below index points that may not exist.
  ASSERT_EQ(adsr.CustomAttack.Count(), 3);
  EXPECT_EQ(adsr.CustomAttack[1].X, 0.5);
  EXPECT_EQ(adsr.CustomAttack[1].Y, 1.0);
  EXPECT_EQ(adsr.CustomAttack[2].Y, 0.5);
  ASSERT_EQ(adsr.CustomRelease.Count(), 2);
  EXPECT_EQ(adsr.CustomRelease[0].Y, 1.0);
  EXPECT_EQ(adsr.CustomRelease[1].Y, 0.0);
  EXPECT_TRUE(adsr.RebuildFlag);
}

TEST(ZADSRStore, CustomShapeReplacesTheStageKeys) {
  ZADSR adsr;
  adsr.CustomShape = true;
  // Decay has no part in a custom shape, so its key is left out although 0.7 is not the default.
  // Attack still sets the length the attack envelope is stretched to, so its key stays.
  adsr.Stored[ZADSRSettings::kDecay] = 0.7;
  adsr.Stored[ZADSRSettings::kAttack] = 0.2;
  ZXMLNode saved(ZString("MIDIEnvelope"));
  adsr.Store(Saving(saved));
  EXPECT_FALSE(saved.HasAttribute("Decay"));
  EXPECT_TRUE(saved.HasAttribute("Attack"));
  EXPECT_NE(saved.FindSubItem(ZString("EnvelopeAttack")), nullptr) << "written even with the default points";
  EXPECT_NE(saved.FindSubItem(ZString("EnvelopeRelease")), nullptr);

  // A stored stage key is not read while CustomShape is on.
  SetDouble(saved, "Decay", 0.9);
  ZADSR loaded;
  // 0.4 differs from both the 0.7 that was saved and the 0.9 in the element. That it survives
  // shows the load neither reads the key nor resets the setting. CustomShape has to take effect
  // before the stage keys are handled, as this envelope starts with it off.
  loaded.Stored[ZADSRSettings::kDecay] = 0.4;
  loaded.Store(Loading(saved));
  EXPECT_TRUE(loaded.CustomShape);
  EXPECT_EQ(loaded.Stored[ZADSRSettings::kDecay], 0.4);
  EXPECT_EQ(loaded.Stored[ZADSRSettings::kAttack], 0.2);
}

TEST(ZADSRStore, ValuesAndNamesThatAreWrittenOrNot) {
  ZADSR adsr;
  // This is 1e-11 above the default of 0.01, so it counts as unchanged.
  adsr.Stored[ZADSRSettings::kAttack] = 0.01000000001;
  adsr.TempoSync = 18;
  ZXMLNode node(ZString("MIDIEnvelope"));
  adsr.Store(Saving(node));
  EXPECT_FALSE(node.HasAttribute("Attack")) << "within 1e-10 of the default";
  EXPECT_FALSE(node.HasAttribute("ImmediateRelease"));
  ASSERT_TRUE(node.HasAttribute("TempoSync"));
  // GetCachedAttribute takes no key: it gives the attribute that the HasAttribute call just before
  // it found. Another lookup in between would change what is compared.
  EXPECT_EQ(Utf8Of(node.GetCachedAttribute().ToString()), "1/8 T");

  // ImmediateRelease is on by default, so its key appears once it is off, here on a second save
  // into the same node.
  adsr.ImmediateRelease = false;
  adsr.Store(Saving(node));
  ASSERT_TRUE(node.HasAttribute("ImmediateRelease"));
  EXPECT_FALSE(node.GetCachedAttribute().GetBool());
}

TEST(ZADSRStore, TempoGridNamesAreFoundWithoutRegardToCase) {
  struct Case {
    const char* key;
    const char* text;
    int32_t tempoSync;
    int32_t adsrTempoSync;
  };
  // An unknown or empty name gives 0, which is no sync. The two keys have their own name lists:
  // "1/2" is not in the one for ADSRTempoSync.
  for (const Case& c : {Case{"TempoSync", "1/8 t", 18, 0}, Case{"TempoSync", "3/16", 0, 0}, Case{"TempoSync", "", 0, 0},
                        Case{"ADSRTempoSync", "straight & triplets (8)", 0, 3}, Case{"ADSRTempoSync", "1/2", 0, 0}}) {
    ZADSR adsr;
    // 4 is not an expected result in these cases, so a field the load left alone would fail. The
    // key that is absent from the element must go back to 0 too.
    adsr.TempoSync = 4;
    adsr.ADSRTempoSync = 4;
    ZXMLNode node(ZString("MIDIEnvelope"));
    SetText(node, c.key, c.text);
    adsr.Store(Loading(node));
    EXPECT_EQ(adsr.TempoSync, c.tempoSync) << c.text;
    EXPECT_EQ(adsr.ADSRTempoSync, c.adsrTempoSync) << c.text;
  }
}

TEST(ZADSRStore, ADamagedNumberLoadsTheDefault) {
  ZADSR adsr;
  ZXMLNode node(ZString("MIDIEnvelope"));
  // NaN would spread through every calculation on the sustain level. It is also unequal to every
  // number, so the check below fails if it is kept.
  SetDouble(node, "Sustain", std::nan(""));
  adsr.Store(Loading(node));
  EXPECT_EQ(adsr.Stored[ZADSRSettings::kSustain], 0.5);
}

TEST(ZADSRStore, TheTremoloShapeIsTheGeneratorsElement) {
  ZXMLNode node(ZString("MIDIEnvelope"));
  ZXMLNode* shape = node.GetOrAddSubItem(ZString("TremoloShape"));
  SetDouble(*shape, "value", 11.0);  // "Rectangle"
  ZADSR adsr;
  adsr.Store(Loading(node));
  // No Update has run here, so the load itself has to make the generator and fill its table.
  ASSERT_NE(adsr.GetTremoloGenerator(), nullptr);
  EXPECT_EQ(adsr.GetTremoloGenerator()->Active.Shape, 11.0);
  EXPECT_EQ(adsr.TremoloTable()[1000], 1.0f) << "the flat part of the rectangle";
  ZXMLNode saved(ZString("MIDIEnvelope"));
  adsr.Store(Saving(saved));
  ZXMLNode* out = saved.FindSubItem(ZString("TremoloShape"));
  ASSERT_NE(out, nullptr);
  ASSERT_TRUE(out->HasAttribute("value"));
  EXPECT_EQ(out->GetCachedAttribute().GetDouble(), 11.0);

  // A later load without the element gives the generator's defaults, and nothing is saved.
  ZXMLNode bare(ZString("MIDIEnvelope"));
  // The same envelope is used again, so the 11 from the first load must be replaced and not kept.
  adsr.Store(Loading(bare));
  EXPECT_EQ(adsr.GetTremoloGenerator()->Active.Shape, ZSignalGenerator::kDefaultShape);
  EXPECT_EQ(bare.GetChildCount(), 0) << "reading leaves no empty element behind";
  ZXMLNode resaved(ZString("MIDIEnvelope"));
  adsr.Store(Saving(resaved));
  EXPECT_EQ(resaved.FindSubItem(ZString("TremoloShape")), nullptr);
}

// A load skips the rebuild only when nothing the template is built from changed: each
// case changes one such input between two loads, and the template must then differ from the
// first one and equal that of a new envelope loading the same.
TEST(ZADSRStore, ALoadRebuildsWhenAnythingTheTemplateIsBuiltFromChanged) {
  // The change gets both the envelope and the element, because most inputs are stored settings
  // while the sample rate and the tempo belong to the envelope. The lambdas capture nothing, which
  // lets them convert to plain function pointers.
  struct Case {
    const char* what;
    // Without a sync the tremolo rate does not follow the tempo, and the tempo case would leave
    // the numbers as they were.
    bool synced;  // both loads carry a tremolo tempo sync
    void (*change)(ZADSR&, ZXMLNode&);
  } cases[] = {
      {"attack", false, [](ZADSR&, ZXMLNode& n) { SetDouble(n, "Attack", 0.2); }},
      {"sustain", false, [](ZADSR&, ZXMLNode& n) { SetDouble(n, "Sustain", 0.25); }},
      {"tremolo rate", false, [](ZADSR&, ZXMLNode& n) { SetDouble(n, "TremoloRate", 0.5); }},
      {"tremolo tempo sync", false, [](ZADSR&, ZXMLNode& n) { SetText(n, "TempoSync", "1/4"); }},
      {"stage tempo grid", false, [](ZADSR&, ZXMLNode& n) { SetText(n, "ADSRTempoSync", "1/8"); }},
      {"tremolo by sustain", false, [](ZADSR&, ZXMLNode& n) { SetDouble(n, "TremoloBySustain", 1.0); }},
      {"random phase", false, [](ZADSR&, ZXMLNode& n) { SetDouble(n, "TremoloRandomPhase", 1.0); }},
      {"sample rate", false, [](ZADSR& a, ZXMLNode&) { a.SetSampleRate(96000.0); }},
      {"tempo", true, [](ZADSR& a, ZXMLNode&) {
         // The direct effect of the call lands in a scratch state, so the new tempo has to reach
         // the template by way of the load.
         ZADSRState other;
         a.SetTempo(other, 90.0);
       }},
  };
  // The template's stage ends and tremolo steps, then the shape's points.
  const auto numbers = [](const ZADSR& a, ZADSRState& t) {
    std::vector<double> n{t.AttackEnd, t.DecayEnd, t.ReleaseEnd, t.PhaseStep, t.Depth, t.FadeInStep, a.Shape().MaxX};
    for (int32_t i = 0; i < a.Shape().Count(); ++i) n.insert(n.end(), {a.Shape()[i].X, a.Shape()[i].Y});
    return n;
  };
  for (const Case& c : cases) {
    ZXMLNode first(ZString("MIDIEnvelope"));
    // A tremolo depth above 0 lets the tremolo cases show. The sustain of 0.75 is neither the
    // default 0.5 nor the 0.25 of its own case.
    SetDouble(first, "Tremolo", 0.5);
    SetDouble(first, "Sustain", 0.75);
    if (c.synced) SetText(first, "TempoSync", "1/4");
    ZADSR adsr;
    adsr.SetSampleRate(48000.0);
    adsr.Store(Loading(first));
    // The second load finds nothing changed, which is the situation in which a rebuild may be
    // skipped.
    adsr.Store(Loading(first));
    // Template() is an argument and so runs before the lambda's body, which means Shape() is read
    // after any rebuild it brings about.
    const std::vector<double> before = numbers(adsr, adsr.Template());

    ZXMLNode second(ZString("MIDIEnvelope"));
    // Merge brings over the content of the first element, so the two loads differ in the one
    // change alone.
    second.Merge(first);
    c.change(adsr, second);
    adsr.Store(Loading(second));
    EXPECT_TRUE(adsr.RebuildFlag) << c.what;

    ZADSR fresh;
    fresh.SetSampleRate(adsr.GetSampleRate());
    // The 90 has to match the tempo case above, or the new envelope would be built for another
    // tempo. A further synced case would need the same tempo.
    if (c.synced) {
      ZADSRState other;
      fresh.SetTempo(other, 90.0);
    }
    fresh.Store(Loading(second));
    const std::vector<double> after = numbers(adsr, adsr.Template());
    // The first check proves that the change matters to the template, the second that the rebuild
    // took in all of it. The doubles can be compared exactly because both envelopes do the same
    // arithmetic on the same inputs.
    EXPECT_NE(after, before) << c.what;
    EXPECT_EQ(after, numbers(fresh, fresh.Template())) << c.what;
  }
}

} // namespace

// Whatever an editor changed in the custom envelopes, a load without CustomShape brings
// back the shapes of a new envelope.
TEST(ZADSRStore, ALoadResetsEveryChangeToTheCustomEnvelopes) {
  const struct {
    const char* what;
    void (*edit)(ZADSR&);
  } cases[] = {
      {"nothing", [](ZADSR&) {}},
      {"attack peak moved", [](ZADSR& a) { a.CustomAttack[1].Y = 0.75; }},
      {"attack end level", [](ZADSR& a) { a.CustomAttack[2].Y = 0.25; }},
      {"release point selected", [](ZADSR& a) { a.CustomRelease[0].Flags |= ZShapePoint::kSelected; }},
      {"curvature", [](ZADSR& a) { a.CustomAttack[0].Curvature = 0.3; }},
      {"segment type", [](ZADSR& a) { a.CustomRelease[0].Type = 3; }},
      {"smoothing", [](ZADSR& a) { a.CustomAttack[1].SmoothX1 = 0.1; }},
      {"release range", [](ZADSR& a) { a.CustomRelease.MaxX = 2.0; }},
      {"release point added", [](ZADSR& a) { a.CustomRelease.Insert(new ZShapePoint(0.5, 0.5, 0.0)); }},
      {"attack point deleted", [](ZADSR& a) { a.CustomAttack.DeletePoint(1); }},
      {"attack snapshot", [](ZADSR& a) { a.CustomAttack.Snapshot[1].Y = 0.9; }},
      {"attack emptied", [](ZADSR& a) { a.CustomAttack.Clear(); }},
  };
  const ZADSR fresh;
  // The loop below relies on this predicate, so it is first shown to hold for a new envelope.
  ASSERT_TRUE(fresh.CustomShapesAtReset());
  for (const auto& c : cases) {
    ZADSR adsr;
    c.edit(adsr);
    ZXMLNode node(ZString("MIDIEnvelope"));
    adsr.Store(Loading(node));
    EXPECT_TRUE(adsr.CustomShapesAtReset()) << c.what;
    // The points are compared directly as well, so a property that CustomShapesAtReset does not
    // look at still shows.
    for (const auto* pair : {&adsr.CustomAttack, &adsr.CustomRelease}) {
      const ZPointArray& expected = pair == &adsr.CustomAttack ? fresh.CustomAttack : fresh.CustomRelease;
      ASSERT_EQ(pair->Count(), expected.Count()) << c.what;
      for (int32_t i = 0; i < expected.Count(); ++i) {
        EXPECT_EQ((*pair)[i].X, expected[i].X) << c.what;
        EXPECT_EQ((*pair)[i].Y, expected[i].Y) << c.what;
        EXPECT_EQ((*pair)[i].Flags, expected[i].Flags) << c.what;
        EXPECT_EQ((*pair)[i].Curvature, expected[i].Curvature) << c.what;
        EXPECT_EQ((*pair)[i].Type, expected[i].Type) << c.what;
        EXPECT_EQ((*pair)[i].SmoothX1, expected[i].SmoothX1) << c.what;
      }
      EXPECT_EQ(pair->MaxX, expected.MaxX) << c.what;
      // The snapshot is separate from the live points: the "attack snapshot" case edits it while
      // they stay at their defaults.
      EXPECT_EQ(pair->Snapshot[1].Y, expected.Snapshot[1].Y) << c.what;
    }
  }
}
