/*
 * Exercises the store context through a sample settings object whose single Store method serves
 * saving and loading alike. The Save and Load helpers differ only in the flags they put into the
 * context. Tests fill a node by saving or by hand, load it into an object whose fields differ from
 * the expected result, and compare fields, attribute names and stored types. Others look at the
 * preset mark, the flags a child context receives and when child elements are removed.
 */
#include "library/io/xml/ZXMLStoreContext.h"

#include "library/core/string/ZException.h"
#include "library/core/string/testing/ZStringPrinter.h"
#include "library/io/stream/ZMemoryStream.h"
#include "library/io/xml/ZXMLNode.h"

#include <zlib.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A small settings class of the usual shape: fields of every natural type, a global
// option kept out of presets, a sub-object in a child element and a list.
struct Envelope {
  double attack = 0.01;
  bool sustain = false;
  void Store(ZXMLStoreContext& c) {
    // At their defaults neither field is written, which leaves the element empty and lets the
    // parent's StoreChild remove it.
    c.StoreUnlessDefault("Attack", attack, 0.01);
    c.Store("Sustain", sustain);
  }
};

struct Settings {
  bool enabled = false;
  bool visible = true;
  bool disableZBX = false;  // global: not part of presets
  int32_t mode = 0;
  int32_t steps = 16;
  int64_t stamp = 0;
  float width = 0.5f;
  double gain = 1.0;
  ZString label = "Main";
  Envelope envelope;

  // The force argument reaches only the four StoreUnlessDefault calls below; booleans and the
  // envelope still leave out their defaults when it is true.
  void Store(ZXMLStoreContext& c, bool force = false) {
    c.Store("Enabled", enabled);
    c.Store("Visible", visible, true);
    // The check applies in both directions: loading from a preset leaves the field as it was
    // instead of resetting it to false.
    if (!c.InPresetTree()) c.Store("DisableZBX", disableZBX);
    c.Store("Mode", mode, 0);
    c.StoreUnlessDefault("Steps", steps, 16, force);
    c.StoreUnlessDefault("Stamp", stamp, int64_t(0), force);
    c.StoreUnlessDefault("Width", width, 0.5f, force);
    c.StoreUnlessDefault("Gain", gain, 1.0, force);
    c.Store("Label", label, "Main");
    c.StoreChild("Envelope", [this](ZXMLStoreContext& sub) { envelope.Store(sub); });
  }

  // Every field away from its default.
  void Change() {
    enabled = true;
    visible = false;
    disableZBX = true;
    mode = 3;
    steps = 7;
    // Needs more than 32 bits: cut down to an int32 it would become 0, the default, and the loss
    // would show in the round trip.
    stamp = int64_t(1) << 40;
    // This value and the gain below are exact in binary, so the tests can compare them with plain
    // equality.
    width = 0.25f;
    gain = -6.5;
    label = ZString("Side");
    envelope.attack = 0.2;
    envelope.sustain = true;
  }
};

void Save(Settings& s, ZXMLNode& node, bool force = false) {
  ZXMLStoreContext c{ZXMLStoreContext::kSave, &node};
  s.Store(c, force);
}

void Load(Settings& s, ZXMLNode& node) {
  // Flags of 0 leave the save bit clear, which selects loading.
  ZXMLStoreContext c{0, &node};
  s.Store(c);
}

// Names come back in list order, so comparing with a literal vector also checks the order in which
// Store wrote them.
std::vector<std::string> AttributeNames(const ZXMLNode& node) {
  std::vector<std::string> names;
  for (ZXMLAttribute* a = node.GetAttributes().First(); a; a = a->next) names.push_back(Utf8Of(a->name.GetKey()));
  return names;
}

// Compares with a freshly constructed object, so the defaults are not repeated here and follow the
// member initialisers.
void ExpectDefaults(const Settings& s) {
  Settings d;
  EXPECT_EQ(s.enabled, d.enabled);
  EXPECT_EQ(s.visible, d.visible);
  EXPECT_EQ(s.disableZBX, d.disableZBX);
  EXPECT_EQ(s.mode, d.mode);
  EXPECT_EQ(s.steps, d.steps);
  EXPECT_EQ(s.stamp, d.stamp);
  EXPECT_EQ(s.width, d.width);
  EXPECT_EQ(s.gain, d.gain);
  EXPECT_EQ(s.label, d.label);
  EXPECT_EQ(s.envelope.attack, d.envelope.attack);
  EXPECT_EQ(s.envelope.sustain, d.envelope.sustain);
}

TEST(ZXMLStoreContext, DefaultsLeaveOutFlagsDefaultsAndEmptyChildren) {
  Settings s;
  ZXMLNode node("Settings");
  Save(s, node);
  EXPECT_EQ(AttributeNames(node), (std::vector<std::string>{"Mode", "Label"})) << "only the always-written fields";
  EXPECT_EQ(node.GetChildCount(), 0) << "the empty Envelope element is removed";

  ZXMLNode forced("Settings");
  // Forcing adds the four numbers that sit at their defaults, but Enabled, Visible and DisableZBX
  // stay out because their overload has no force argument.
  Save(s, forced, true);
  EXPECT_EQ(AttributeNames(forced), (std::vector<std::string>{"Mode", "Steps", "Stamp", "Width", "Gain", "Label"}));
}

TEST(ZXMLStoreContext, LoadingTheDefaultFormRestoresDefaults) {
  Settings saved;
  ZXMLNode node("Settings");
  Save(saved, node);
  Settings loaded;
  // Moves every field off its default first, so a default seen afterwards must have been assigned
  // by Load and not left over from construction.
  loaded.Change();
  Load(loaded, node);
  ExpectDefaults(loaded);

  // With no attributes at all, even the fields that saving always writes, Mode and Label, have to
  // come from their fallbacks.
  ZXMLNode empty("Settings");
  loaded.Change();
  Load(loaded, empty);
  ExpectDefaults(loaded);
  EXPECT_EQ(empty.GetChildCount(), 0) << "the element opened for loading is removed again";
  EXPECT_EQ(empty.GetAttributeCount(), 0);
}

TEST(ZXMLStoreContext, ChangedValuesRoundTripWithTheirTypes) {
  Settings s;
  s.Change();
  ZXMLNode node("Settings");
  Save(s, node);
  struct Expect {
    const char* key;
    int32_t type;
  } types[] = {{"Enabled", ZVariant::kInt8}, {"Visible", ZVariant::kInt8},  {"DisableZBX", ZVariant::kInt8},
               {"Mode", ZVariant::kInt32},   {"Steps", ZVariant::kInt32},   {"Stamp", ZVariant::kInt64},
               {"Width", ZVariant::kFloat},  {"Gain", ZVariant::kDouble},   {"Label", ZVariant::kText}};
  for (const Expect& e : types) {
    // The assertion also performs the lookup that fills the cached attribute read on the next
    // line, so the two must stay together and in this order.
    ASSERT_TRUE(node.HasAttribute(e.key)) << e.key;
    EXPECT_EQ(node.GetCachedAttribute().GetType(), e.type) << e.key;
  }
  EXPECT_EQ(node.GetRequiredAttribute("Visible").GetInt32(), 0) << "a default-true flag is written when false";
  ASSERT_TRUE(node.HasSubItem("Envelope"));

  Settings loaded;
  Load(loaded, node);
  EXPECT_TRUE(loaded.enabled);
  EXPECT_FALSE(loaded.visible);
  EXPECT_TRUE(loaded.disableZBX);
  EXPECT_EQ(loaded.mode, 3);
  EXPECT_EQ(loaded.steps, 7);
  EXPECT_EQ(loaded.stamp, int64_t(1) << 40);
  EXPECT_EQ(loaded.width, 0.25f);
  EXPECT_EQ(loaded.gain, -6.5);
  EXPECT_EQ(Utf8Of(loaded.label), "Side");
  // The attribute holds a double and never passes through text here, so even 0.2 compares equal.
  EXPECT_EQ(loaded.envelope.attack, 0.2);
  EXPECT_TRUE(loaded.envelope.sustain);
  EXPECT_TRUE(node.HasSubItem("Envelope")) << "a child with content stays after loading";
}

// The state chunk's path: Store, compressed binary form into memory, Load, Store back.
TEST(ZXMLStoreContext, StateChunkRoundTripRestoresEveryField) {
  Settings s;
  s.Change();
  ZXMLNode state("Settings");
  Save(s, state);
  ZMemoryStream chunk;
  state.WriteZBX(chunk, true);

  std::vector<uint8_t> inflated(4096);
  // Passes the buffer's capacity in and receives the inflated size back. A state larger than 4096
  // bytes would make uncompress fail, so the buffer has to grow with the settings.
  uLongf length = uLongf(inflated.size());
  ASSERT_EQ(uncompress(inflated.data(), &length, chunk.GetData(), uLong(chunk.GetLength())), Z_OK);
  // Guards the four-byte comparison below against a shorter result.
  ASSERT_GE(length, 4u);
  EXPECT_EQ(std::vector<uint8_t>(inflated.begin(), inflated.begin() + 4), (std::vector<uint8_t>{0x00, 'Z', 'B', 'X'}));

  // Writing left the stream position at the end, so it is rewound before the tree is read back.
  chunk.Seek(0, ZStream::kBegin);
  ZXMLNode restored;
  restored.Load(chunk);
  // Compares the trees before any field is loaded, so a fault in the binary form shows up
  // separately from one in Store.
  EXPECT_EQ(restored.Compare(state), 0);
  Settings loaded;
  Load(loaded, restored);
  EXPECT_TRUE(loaded.enabled);
  EXPECT_FALSE(loaded.visible);
  EXPECT_TRUE(loaded.disableZBX);
  EXPECT_EQ(loaded.mode, 3);
  EXPECT_EQ(loaded.steps, 7);
  EXPECT_EQ(loaded.stamp, int64_t(1) << 40);
  EXPECT_EQ(loaded.width, 0.25f);
  EXPECT_EQ(loaded.gain, -6.5);
  EXPECT_EQ(Utf8Of(loaded.label), "Side");
  EXPECT_EQ(loaded.envelope.attack, 0.2);
  EXPECT_TRUE(loaded.envelope.sustain);
}

TEST(ZXMLStoreContext, LoadingConvertsWhateverTypeWasStored) {
  ZXMLNode node("Settings");
  ZVariant v;
  v.SetInt32(7);
  node.SetAttribute("Gain", v);        // an int32 into a double
  v.SetInt8(1);
  node.SetAttribute("Enabled", v);     // the int8 1 into a bool
  // The text uses a comma as its decimal separator and is still expected to load as 0.75.
  node.SetAttribute("Width", ZVariant::FromString("0,75"));  // a text into a float
  // 4.6 tells rounding from truncation: the expected Mode is 5, where cutting off the fraction
  // would give 4.
  v.SetDouble(4.6);
  node.SetAttribute("Mode", v);        // a double into an int32: rounded
  v.SetInt32(12);
  node.SetAttribute("Label", v);       // a number into a text
  Settings s;
  Load(s, node);
  EXPECT_EQ(s.gain, 7.0);
  EXPECT_TRUE(s.enabled);
  EXPECT_EQ(s.width, 0.75f);
  EXPECT_EQ(s.mode, 5);
  EXPECT_EQ(Utf8Of(s.label), "12");
}

TEST(ZXMLStoreContext, PresetTreesSkipGlobalFields) {
  ZXMLNode root("Preset");
  root.SetFlags(ZXMLNode::kPresetTree);
  // The mark sits two levels above the element being stored, so the answer depends on following
  // the parent links.
  ZXMLNode* element = root.GetOrAddSubItem("Plugin")->GetOrAddSubItem("Settings");
  ZXMLStoreContext probe{0, element};
  EXPECT_TRUE(probe.InPresetTree()) << "the mark is read on the root, not on the element";

  Settings s;
  s.Change();
  Save(s, *element);
  EXPECT_FALSE(element->HasAttribute("DisableZBX"));
  EXPECT_TRUE(element->HasAttribute("Enabled"));

  // Planted by hand because saving skipped it. Were the attribute read, its "0" would turn the
  // true set below into false.
  element->SetAttribute("DisableZBX", ZVariant::FromString("0"));
  Settings loaded;
  loaded.disableZBX = true;
  Load(loaded, *element);
  EXPECT_TRUE(loaded.disableZBX) << "a preset leaves the global option untouched";

  // Clearing the mark is the only change to the tree, so the same planted attribute now loads.
  root.SetFlags(0);
  Load(loaded, *element);
  EXPECT_FALSE(loaded.disableZBX) << "the whole state does carry it";
}

TEST(ZXMLStoreContext, ChildContextsCarryTheTwoModeBits) {
  ZXMLNode node("n");
  // Bit 0x80 is set as well to show that it stays behind: the flags are 0x83 here and 3 in the
  // child.
  ZXMLStoreContext c{uint8_t(0x80 | ZXMLStoreContext::kOption | ZXMLStoreContext::kSave), &node};
  uint8_t seen = 0;
  c.StoreChild("Child", [&seen](ZXMLStoreContext& sub) { seen = sub.flags; });
  EXPECT_EQ(seen, ZXMLStoreContext::kOption | ZXMLStoreContext::kSave);
  EXPECT_EQ(node.GetChildCount(), 0);
}

TEST(ZXMLStoreContext, ChildRemovalKeepsContentAndSurvivesThrows) {
  ZXMLNode node("n");
  ZXMLStoreContext c{ZXMLStoreContext::kSave, &node};
  // A sub-object that keeps its data in the element's value is not thrown away.
  c.StoreChild("Blob", [](ZXMLStoreContext& sub) { sub.node->SetValueBuffer("abc", 3, false); });
  EXPECT_TRUE(node.HasSubItem("Blob"));

  // The exception has to reach the caller, and the element must already be gone by then.
  EXPECT_THROW(c.StoreChild("Broken", [](ZXMLStoreContext&) { throw ZException("store failed"); }), ZException);
  EXPECT_FALSE(node.HasSubItem("Broken")) << "the empty element is removed on the way out";

  // An existing element is reused, not duplicated, and kept while it has content.
  ZXMLNode* kept = node.GetOrAddSubItem("Kept");
  kept->SetAttribute("x", ZVariant::FromString("1"));
  // The lower-case name has to find the existing "Kept" element, so the count below stays at two:
  // Blob and Kept.
  c.StoreChild("kept", [](ZXMLStoreContext&) {});
  EXPECT_EQ(node.GetChildCount(), 2);
  EXPECT_EQ(node.FindSubItem("Kept"), kept);

  // Closing a root context never deletes the root.
  ZXMLStoreContext::CloseChild(ZXMLStoreContext{0, &node});
  // This root has no attribute, child or value, so the missing parent alone keeps it from being
  // deleted; the node above has children and would be kept anyway.
  ZXMLNode lone("lone");
  ZXMLStoreContext::CloseChild(ZXMLStoreContext{0, &lone});
  EXPECT_EQ(Utf8Of(lone.GetName()), "lone");
}

} // namespace
