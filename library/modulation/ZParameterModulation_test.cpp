/*
 * Checks what a modulation block writes to an XML node on saving and what it makes of a node on
 * loading, using a small source list defined here. Most tests set up a block or a hand-written
 * node, run it through Store and compare attributes, child elements or getters; the save flag in
 * the context writes the node, a flag of 0 reads it. Sources are stored by name, so a load looks
 * them up in the list the block was built with. Two tests need no document: one covers the name
 * lookup, the other the idle, active and drift queries.
 */
#include "library/modulation/ZParameterModulation.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "library/modulation/ZModulationSourceList.h"
#include "library/modulation/ZPointArray.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

ZString Text(const char* s) { return ZString(s); }

// Four sources: "Env 1" at index 0, "LFO 1" at 1, "LFO 2" at 2 and "Velocity" at 3, of which only
// index 2 is inactive. Tests change the public fields to steer a block that already points at the
// list, so it is declared before the block and outlives it.
struct Sources : ZModulationSourceList {
  std::vector<const char*> names = {"Env 1", "LFO 1", "LFO 2", "Velocity"};
  std::vector<bool> active = {true, true, false, true};
  bool driftAllowed = true, driftSuppressed = false;

  int32_t GetSourceCount() const override { return int32_t(names.size()); }
  ZString GetSourceName(int32_t i) const override {
    return i >= 0 && i < GetSourceCount() ? ZString(names[size_t(i)]) : ZString();
  }
  // Unlike GetSourceName this has no range check, so `active` needs one entry per name and the
  // index has to be valid.
  bool IsSourceActive(int32_t i) const override { return active[size_t(i)]; }
  bool IsDriftAllowed() const override { return driftAllowed; }
  bool IsDriftSuppressed() const override { return driftSuppressed; }
};

// The cached attribute is the one HasAttribute just found, so the lookup has to come first. The
// marker text tells an absent attribute from one that is present but empty.
ZString Attribute(ZXMLNode& node, const char* name) {
  if (!node.HasAttribute(ZHashedString(ZString(name)))) return Text("<missing>");
  return node.GetCachedAttribute().ToString();
}

// Defaults are left out of the document, so an untouched block leaves the node without attributes
// and children.
TEST(ZParameterModulation, DefaultBlockWritesNothing) {
  Sources sources;
  ZParameterModulation block(&sources);
  ZXMLNode node("MOD#Gain");
  block.Store({ZXMLStoreContext::kSave, &node});
  EXPECT_EQ(node.GetAttributeCount(), 0);
  EXPECT_EQ(node.GetChildCount(), 0);
}

TEST(ZParameterModulation, SettingsRoundTrip) {
  Sources sources;
  ZParameterModulation block(&sources);
  block.SetEnabled(false);
  block.SetCircular(true);
  block.SetDomain(ZParameterModulation::kDomainLinearFrequency);
  block.SetDepth(-0.5);
  block.SetDrift(0.25);
  block.SetSlotCount(2);
  block.SetChainLength(0, 2);
  block.SetBipolar(0, true);
  block.GetSource(0, 0).sourceIndex = 1;
  // A negative amount survives loading in the first entry of a chain; the second entry is held to
  // 0 to 1.
  block.GetSource(0, 0).amount = -0.75;
  block.GetSource(0, 1).sourceIndex = 3;
  block.GetSource(0, 1).operation = ZModulationSource::kMax;
  block.GetSource(0, 1).invert = true;
  block.SetChainLength(1, 1);
  block.GetSource(1, 0).sourceIndex = 2;

  ZXMLNode node("MOD#Gain");
  block.Store({ZXMLStoreContext::kSave, &node});
  EXPECT_EQ(Attribute(node, "Enabled"), Text("0"));
  EXPECT_EQ(Attribute(node, "Domain"), Text("Linear frequency"));
  EXPECT_EQ(Attribute(node, "Count"), Text("2"));
  ZXMLNode* slot = node.FindSubItem("R0");
  ASSERT_NE(slot, nullptr);
  // The document holds names, not indices: index 1 becomes "LFO 1" and index 3 "Velocity".
  EXPECT_EQ(Attribute(*slot, "src0"), Text("LFO 1"));
  EXPECT_EQ(Attribute(*slot, "src1"), Text("Velocity"));
  EXPECT_EQ(Attribute(*slot, "op1"), Text("Max"));
  // Entry 0 was given no operation and entry 1 no amount, so neither attribute is written.
  EXPECT_EQ(Attribute(*slot, "op0"), Text("<missing>"));
  EXPECT_EQ(Attribute(*slot, "x1"), Text("<missing>"));

  ZParameterModulation loaded(&sources);
  loaded.Store({0, &node});
  EXPECT_FALSE(loaded.IsEnabled());
  EXPECT_TRUE(loaded.IsCircular());
  EXPECT_EQ(loaded.GetDomain(), ZParameterModulation::kDomainLinearFrequency);
  EXPECT_EQ(loaded.GetDepth(), -0.5);
  EXPECT_EQ(loaded.GetDrift(), 0.25);
  EXPECT_EQ(loaded.GetSlotCount(), 2);
  EXPECT_EQ(loaded.GetChainLength(0), 2);
  EXPECT_TRUE(loaded.IsBipolar(0));
  EXPECT_EQ(loaded.GetSource(0, 0).sourceIndex, 1);
  EXPECT_EQ(loaded.GetSource(0, 0).amount, -0.75);
  EXPECT_EQ(loaded.GetSource(0, 1).sourceIndex, 3);
  EXPECT_EQ(loaded.GetSource(0, 1).operation, ZModulationSource::kMax);
  EXPECT_TRUE(loaded.GetSource(0, 1).invert);
  EXPECT_EQ(loaded.GetChainLength(1), 1);
  EXPECT_EQ(loaded.GetSource(1, 0).sourceIndex, 2);
  EXPECT_EQ(loaded.GetChainLength(2), 0);

  ZXMLNode again("MOD#Gain");
  loaded.Store({ZXMLStoreContext::kSave, &again});
  EXPECT_EQ(again.Compare(node), 0);
}

TEST(ZParameterModulation, DamagedSettingsLoadWithinBounds) {
  Sources sources;
  ZParameterModulation block(&sources);
  // Starts from a chain of three, so the load has something to clear: the stored count of -3
  // becomes 0 and entry 2 goes back to no source.
  block.SetSlotCount(1);
  block.SetChainLength(0, 3);
  block.GetSource(0, 2).sourceIndex = 2;

  ZXMLNode node("MOD#Gain");
  // Loading limits these: 99 slots become 4, a depth of 7 becomes 1.0, the drift in "Analog" goes
  // from "nan" to 0.0, and an unknown domain name means off.
  node.SetAttribute("Count", ZVariant::FromString("99"));
  node.SetAttribute("Depth", ZVariant::FromString("7"));
  node.SetAttribute("Analog", ZVariant::FromString("nan"));
  node.SetAttribute("Domain", ZVariant::FromString("Exponential"));
  ZXMLNode* slot = node.GetOrAddSubItem("R0");
  slot->SetAttribute("Count", ZVariant::FromString("-3"));
  ZXMLNode* slot1 = node.GetOrAddSubItem("R1");
  // Reads as 2: the leading digit counts and the rest is ignored, so two entries are loaded.
  slot1->SetAttribute("Count", ZVariant::FromString("2x"));
  slot1->SetAttribute("src0", ZVariant::FromString("Nobody"));
  // The same text meets a different limit in each entry: -5 becomes -1.0 in entry 0, whose range
  // is -1 to 1, and 0.0 in entry 1, whose range starts at 0.
  slot1->SetAttribute("x0", ZVariant::FromString("-5"));
  slot1->SetAttribute("x1", ZVariant::FromString("-5"));
  slot1->SetAttribute("op1", ZVariant::FromString("Divide"));

  block.Store({0, &node});
  EXPECT_EQ(block.GetSlotCount(), 4);
  EXPECT_EQ(block.GetDepth(), 1.0);
  EXPECT_EQ(block.GetDrift(), 0.0);
  EXPECT_EQ(block.GetDomain(), ZParameterModulation::kDomainOff);
  EXPECT_EQ(block.GetChainLength(0), 0);
  EXPECT_EQ(block.GetSource(0, 2).sourceIndex, -1);  // reset beyond the chain
  EXPECT_EQ(block.GetChainLength(1), 2);
  EXPECT_EQ(block.GetSource(1, 0).sourceIndex, 0);  // unknown name: the first source
  EXPECT_EQ(block.GetSource(1, 0).amount, -1.0);
  EXPECT_EQ(block.GetSource(1, 1).amount, 0.0);
  EXPECT_EQ(block.GetSource(1, 1).operation, ZModulationSource::kMul);
  EXPECT_EQ(block.GetSource(1, 1).sourceIndex, 0);  // missing name reads "Env 1"
}

// The lookup ignores case and accepts a name with a leading "Note ": "Note velocity" is found as
// "Velocity" at index 3. The prefix alone leaves nothing to look for, and "pitch" is not in the
// list, so both give -1.
TEST(ZParameterModulation, SourceNamesWithTheNotePrefix) {
  Sources sources;
  EXPECT_EQ(sources.FindByName(Text("lfo 2")), 2);
  EXPECT_EQ(sources.FindByName(Text("Note velocity")), 3);
  EXPECT_EQ(sources.FindByName(Text("note Velocity")), 3);
  EXPECT_EQ(sources.FindByName(Text("Note ")), -1);
  EXPECT_EQ(sources.FindByName(Text("Note pitch")), -1);
}

TEST(ZParameterModulation, CurvesSurviveALoadAndASave) {
  Sources sources;
  ZParameterModulation block(&sources);
  block.SetSlotCount(1);
  block.SetChainLength(0, 2);
  block.GetSource(0, 0).sourceIndex = 1;
  block.GetSource(0, 1).sourceIndex = 2;
  ZModulationSource& first = block.GetSource(0, 0);
  first.CreateTransformation();
  first.curve->SetLine(1.0, -0.5);
  first.transformationEnabled = true;
  block.GetSource(0, 1).CreateTransformation();  // a curve that is off
  block.SetTransformationEnabled(true);
  // The envelope takes ownership of the new point. Together with the two ends of the default line
  // this makes three, the count expected after loading.
  block.GetTransformation().Insert(new ZShapePoint(0.5, 0.75, 0.0));
  block.GetTransformation().Refresh();

  ZXMLNode saved("MOD#Gain");
  block.Store({ZXMLStoreContext::kSave, &saved});
  ZXMLNode* slot = saved.FindSubItem("R0");
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(Attribute(*slot, "Enabled"), Text("1"));
  // Both curves are stored, though the second is switched off: having a curve decides, not the
  // flag.
  EXPECT_NE(slot->FindSubItem("Transformation0"), nullptr);
  EXPECT_NE(slot->FindSubItem("Transformation1"), nullptr);
  ASSERT_NE(saved.FindSubItem("Transformation"), nullptr);

  ZParameterModulation loaded(&sources);
  loaded.Store({0, &saved});
  EXPECT_TRUE(loaded.IsTransformationEnabled());
  ASSERT_NE(loaded.GetSource(0, 0).curve, nullptr);
  EXPECT_NEAR(loaded.GetSource(0, 0).Shape(0.0), 1.0, 1e-12);
  EXPECT_NEAR(loaded.GetSource(0, 0).Shape(1.0), -0.5, 1e-12);
  // One "Enabled" per slot: the second source's curve comes back on as well.
  EXPECT_TRUE(loaded.GetSource(0, 1).transformationEnabled);
  EXPECT_EQ(loaded.GetTransformation().Count(), 3);
  ZXMLNode again("MOD#Gain");
  loaded.Store({ZXMLStoreContext::kSave, &again});
  EXPECT_EQ(again.Compare(saved), 0);

  // A load without the curves drops them and puts the output curve back to its line.
  ZXMLNode plain("MOD#Gain");
  // R0 counts one entry and has no "Transformation0" child, so entry 0 loses its curve for want of
  // the child and entry 1 because it lies beyond the count.
  plain.SetAttribute("Count", ZVariant::FromString("1"));
  plain.GetOrAddSubItem("R0")->SetAttribute("Count", ZVariant::FromString("1"));
  loaded.Store({0, &plain});
  EXPECT_FALSE(loaded.IsTransformationEnabled());
  EXPECT_EQ(loaded.GetTransformation().Count(), 2);
  EXPECT_EQ(loaded.GetSource(0, 0).curve, nullptr);
  EXPECT_EQ(loaded.GetSource(0, 1).curve, nullptr);

  // "TransformationEnabled" with an empty curve gives the line.
  ZXMLNode empty("MOD#Gain");
  empty.SetAttribute("TransformationEnabled", ZVariant::FromString("1"));
  loaded.Store({0, &empty});
  EXPECT_TRUE(loaded.IsTransformationEnabled());
  EXPECT_EQ(loaded.GetTransformation().Count(), 2);
}

TEST(ZParameterModulation, ActivityTests) {
  Sources sources;
  ZParameterModulation block(&sources);
  EXPECT_TRUE(block.IsIdle());
  EXPECT_FALSE(block.IsActive());

  block.SetDrift(0.1);
  EXPECT_TRUE(block.IsDriftActive());
  EXPECT_FALSE(block.IsIdle());
  EXPECT_TRUE(block.IsActive());
  // The source list can veto the drift through either flag, while the block keeps its own amount.
  sources.driftSuppressed = true;
  EXPECT_FALSE(block.IsDriftActive());
  sources.driftSuppressed = false;
  sources.driftAllowed = false;
  EXPECT_FALSE(block.IsDriftActive());
  sources.driftAllowed = true;
  // Not zero, but too small to count. It stays set below, so from here on the slots decide.
  block.SetDrift(1e-9);
  EXPECT_FALSE(block.IsDriftActive());

  block.SetSlotCount(1);
  block.SetChainLength(0, 1);
  block.GetSource(0, 0).sourceIndex = 2;  // a disabled modulator
  EXPECT_TRUE(block.IsIdle());
  block.GetSource(0, 0).sourceIndex = -1;  // no source at all still counts
  EXPECT_FALSE(block.IsIdle());
  block.GetSource(0, 0).sourceIndex = 1;
  EXPECT_FALSE(block.IsIdle());
  EXPECT_TRUE(block.IsActive());
  block.SetEnabled(false);
  EXPECT_FALSE(block.IsActive());
}

ZString Indexed(const char* prefix, int32_t i) {
  ZString name(prefix);
  name.Append(ZString::Int(i));
  return name;
}

ZXMLNode* Slot(ZXMLNode& node, int32_t slot, const char* count) {
  ZXMLNode* e = node.GetOrAddSubItem(Indexed("R", slot));
  if (count) e->SetAttribute("Count", ZVariant::FromString(count));
  return e;
}

TEST(ZParameterModulation, NamesLoadWithoutRegardToCase) {
  const struct {
    const char* domain;
    int32_t loaded;
  } domains[] = {{"LINEAR FREQUENCY", 1}, {"linear Frequency", 1}, {"Off", 0}, {"", 0}, {"Linear", 0}};
  Sources sources;
  for (const auto& c : domains) {
    ZParameterModulation block(&sources);
    // Starts from the opposite domain, so a load that left the field alone would fail: "Linear"
    // starts at 1 and has to come back to 0.
    block.SetDomain(1 - c.loaded);
    ZXMLNode node("MOD#Gain");
    node.SetAttribute("Domain", ZVariant::FromString(c.domain));
    block.Store({0, &node});
    EXPECT_EQ(block.GetDomain(), c.loaded) << c.domain;
  }
  const struct {
    const char* op;  // null: missing
    int32_t loaded;
  } ops[] = {{"max", 3}, {"MIN", 4}, {"add", 1}, {"sUB", 2}, {"Mul", 0}, {"Divide", 0}, {nullptr, 0}};
  for (const auto& c : ops) {
    ZParameterModulation block(&sources);
    // kSub is 2, so a missing or unknown name has to overwrite it with 0, which is kMul.
    block.GetSource(0, 1).operation = ZModulationSource::kSub;
    ZXMLNode node("MOD#Gain");
    node.SetAttribute("Count", ZVariant::FromString("1"));
    // Two entries, because "op1" belongs to the second; beyond the count it would be reset
    // whatever the attribute says.
    ZXMLNode* slot = Slot(node, 0, "2");
    if (c.op) slot->SetAttribute("op1", ZVariant::FromString(c.op));
    block.Store({0, &node});
    EXPECT_EQ(block.GetSource(0, 1).operation, c.loaded) << (c.op ? c.op : "missing");
  }
}

// An entry without a source name is read as "Env 1", found by name and not by position: index 1 in
// the first list. A list without that name falls back to index 0.
TEST(ZParameterModulation, MissingSourceNamesReadTheFirstEnvelope) {
  const struct {
    std::vector<const char*> names;
    int32_t loaded;
  } cases[] = {{{"LFO 1", "Env 1", "LFO 2"}, 1}, {{"LFO 1", "LFO 2"}, 0}, {{"Env 1"}, 0}};
  for (const auto& c : cases) {
    Sources sources;
    sources.names = c.names;
    sources.active.assign(c.names.size(), true);
    ZParameterModulation block(&sources);
    ZXMLNode node("MOD#Gain");
    node.SetAttribute("Count", ZVariant::FromString("1"));
    Slot(node, 0, "1");
    block.Store({0, &node});
    EXPECT_EQ(block.GetSource(0, 0).sourceIndex, c.loaded) << c.names[0];
  }
}

// What a load leaves of entries and slots beyond the stored counts.
TEST(ZParameterModulation, LoadsResetWhatTheCountsLeaveOut) {
  Sources sources;
  ZParameterModulation block(&sources);
  // Gives all 16 entries values that differ from the reset ones, whatever the chain lengths, so
  // that a leftover shows up.
  for (int32_t s = 0; s < 4; ++s) {
    block.SetBipolar(s, s != 0);
    for (int32_t k = 0; k < 4; ++k) {
      ZModulationSource& e = block.GetSource(s, k);
      e.sourceIndex = 2;
      e.amount = 0.5;
      e.operation = ZModulationSource::kMin;
      e.invert = true;
      e.CreateTransformation();
      e.transformationEnabled = true;
    }
  }
  ZXMLNode node("MOD#Gain");
  node.SetAttribute("Count", ZVariant::FromString("1"));
  // Slot 0 counts two entries, so its entries 2 and 3 and the whole of slots 1 to 3 lie beyond the
  // counts.
  Slot(node, 0, "2");
  block.Store({0, &node});

  EXPECT_EQ(block.GetSlotCount(), 1);
  EXPECT_EQ(block.GetChainLength(0), 2);
  for (int32_t s = 0; s < 4; ++s) {
    EXPECT_EQ(block.IsBipolar(s), s != 0) << s;  // slot 0 read its flag; the others keep theirs
    if (s > 0) {
      EXPECT_EQ(block.GetChainLength(s), 0) << s;
    }
    for (int32_t k = s == 0 ? 2 : 0; k < 4; ++k) {
      const ZModulationSource& e = block.GetSource(s, k);
      EXPECT_EQ(e.sourceIndex, -1) << s << k;
      EXPECT_EQ(e.amount, 1.0) << s << k;
      EXPECT_EQ(e.operation, ZModulationSource::kMul) << s << k;
      EXPECT_FALSE(e.invert) << s << k;
      EXPECT_FALSE(e.transformationEnabled) << s << k;
      EXPECT_EQ(e.curve, nullptr) << s << k;
    }
  }
  // The two counted entries were read: no "Transformation" child, so their curves went.
  EXPECT_EQ(block.GetSource(0, 1).curve, nullptr);
  EXPECT_EQ(block.GetSource(0, 1).amount, 1.0);

  // A slot element missing below the count is added and read as empty.
  ZXMLNode sparse("MOD#Gain");
  sparse.SetAttribute("Count", ZVariant::FromString("2"));
  Slot(sparse, 0, "1");
  block.Store({0, &sparse});
  EXPECT_NE(sparse.FindSubItem("R1"), nullptr);
  EXPECT_EQ(block.GetSlotCount(), 2);
  EXPECT_EQ(block.GetChainLength(1), 0);
}

// An amount that equals 1.0 within a small tolerance is left out: 1.00000000001 is 1e-11 off and
// not written, 0.9999 is 1e-4 off and written.
TEST(ZParameterModulation, AmountsAreWrittenOutsideTheToleranceAndLoadInRange) {
  Sources sources;
  const struct {
    int32_t k;
    double amount;
    bool written;
  } saved[] = {{0, 1.00000000001, false}, {0, 0.9999, true}, {1, 1.0 - 1e-11, false}, {1, 0.0, true}};
  for (const auto& c : saved) {
    ZParameterModulation block(&sources);
    block.SetSlotCount(1);
    block.SetChainLength(0, 2);
    block.GetSource(0, 0).sourceIndex = 0;
    block.GetSource(0, 1).sourceIndex = 1;
    block.GetSource(0, c.k).amount = c.amount;
    ZXMLNode node("MOD#Gain");
    block.Store({ZXMLStoreContext::kSave, &node});
    EXPECT_EQ(node.FindSubItem("R0")->HasAttribute(Indexed("x", c.k)), c.written) << c.amount;
  }
  // The first entry ranges from -1 to 1, the second from 0 to 1. So "-2" becomes -1.0, "-0.5"
  // becomes 0.0 and "3" becomes 1.0, while "nan" in the first entry gives its default of 1.0.
  const struct {
    const char* x0;
    const char* x1;
    double a0, a1;
  } loaded[] = {{"-2", "-0.5", -1.0, 0.0}, {"2", "3", 1.0, 1.0}, {"-0.25", "0.25", -0.25, 0.25}, {"nan", "", 1.0, 0.0}};
  for (const auto& c : loaded) {
    ZParameterModulation block(&sources);
    ZXMLNode node("MOD#Gain");
    node.SetAttribute("Count", ZVariant::FromString("1"));
    ZXMLNode* slot = Slot(node, 0, "2");
    slot->SetAttribute("x0", ZVariant::FromString(c.x0));
    slot->SetAttribute("x1", ZVariant::FromString(c.x1));
    block.Store({0, &node});
    EXPECT_EQ(block.GetSource(0, 0).amount, c.a0) << c.x0;
    EXPECT_EQ(block.GetSource(0, 1).amount, c.a1) << c.x1;
  }
}

// The curve decides what is stored, not the flag: a flag without a curve leaves neither a child
// element nor "Enabled" in the slot.
TEST(ZParameterModulation, OnlySourcesWithACurveStoreTheirTransformation) {
  Sources sources;
  ZParameterModulation block(&sources);
  block.SetSlotCount(1);
  block.SetChainLength(0, 1);
  block.GetSource(0, 0).sourceIndex = 1;
  block.GetSource(0, 0).transformationEnabled = true;  // on, but no curve
  ZXMLNode node("MOD#Gain");
  block.Store({ZXMLStoreContext::kSave, &node});
  ZXMLNode* slot = node.FindSubItem("R0");
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(slot->GetChildCount(), 0);
  EXPECT_FALSE(slot->HasAttribute(ZString("Enabled")));

  ZParameterModulation loaded(&sources);
  // Set beforehand so that the load has to clear it.
  loaded.GetSource(0, 0).transformationEnabled = true;
  loaded.Store({0, &node});
  EXPECT_FALSE(loaded.GetSource(0, 0).transformationEnabled);
  EXPECT_EQ(loaded.GetSource(0, 0).curve, nullptr);

  // A missing "Enabled" loads the block enabled, whatever it was before.
  ZXMLNode empty("MOD#Gain");
  loaded.SetEnabled(false);
  loaded.Store({0, &empty});
  EXPECT_TRUE(loaded.IsEnabled());
}

} // namespace
