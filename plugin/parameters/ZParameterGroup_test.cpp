// A group's storage: the "#" marker, all stored parameters, one panel's run, and the
// change marking switched for all parameters at once.
#include "plugin/parameters/ZParameterGroup.h"

#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "plugin/parameters/ZParameterNumber.h"
#include "plugin/parameters/ZParameterPanel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Fills a group with eight parameters and checks what its storing calls write into an XML node and
// read back. Group registers them in a fixed order that the expected key lists rely on, and Keys
// turns a saved node into a list that can be compared. Saving and loading go through the same
// calls: the context's flags choose the direction, and when loading, the node's "#" marker chooses
// the key form. Loads go into a second Group whose values were set apart first, so that a value
// left alone and a value read can be told apart.
ZString Text(const char* s) { return ZString(s); }

// Gain, a "~" item, the panel "Band" with Width and a nested panel "Detail" with Depth,
// then the top-level panel "Output" with Level: "Band"'s run ends at "Output".
struct Group {
  // Registration order is list order, which decides where a panel's run ends. SetTopLevel has to
  // follow InitWithSwitch, because the set-up zeroes the byte that holds the mark. The last two
  // loops move the values off their defaults (numbers 0, switches on), since a value at its
  // default may be left out of a save.
  Group() {
    gain.Init(&group, Text("Gain"), ZString(), ZString());
    hidden.Init(&group, Text("Hidden"), Text("~"), ZString());
    band.InitWithSwitch(&group, Text("Band"), ZString(), ZString(), false, true);
    band.SetTopLevel(true);
    width.Init(&group, Text("Width"), ZString(), ZString());
    detail.InitWithSwitch(&group, Text("Detail"), ZString(), ZString(), false, true);
    depth.Init(&group, Text("Depth"), ZString(), ZString());
    output.InitWithSwitch(&group, Text("Output"), ZString(), ZString(), false, true);
    output.SetTopLevel(true);
    level.Init(&group, Text("Level"), ZString(), ZString());
    for (ZParameterNumber* p : {&gain, &hidden, &width, &depth, &level}) p->Value().Set(1.5);
    for (ZParameterPanel* p : {&band, &detail, &output}) p->SetOn(false);
  }
  // Declared before the parameters, so it is built before they register with it and destroyed
  // after them.
  ZParameterGroup group;
  ZParameterNumber gain, hidden, width, depth, level;
  ZParameterPanel band, detail, output;
};

// Gives the asked keys that the node has, in the order asked. A key that is not in the list goes
// unnoticed even when the node has it.
std::vector<std::string> Keys(ZXMLNode& node, std::initializer_list<const char*> keys) {
  std::vector<std::string> present;
  for (const char* k : keys) {
    if (node.HasAttribute(ZHashedString(Text(k)))) present.push_back(k);
  }
  return present;
}

TEST(ZParameterGroup, MarkerSaysHowKeysAreFormed) {
  ZParameterGroup empty;
  ZXMLNode node("Plugin");
  // The count is 0, yet the marker is written: it belongs to the tree and not to a parameter.
  EXPECT_EQ(empty.StoreParameters({ZXMLStoreContext::kSave, &node}), 0);
  ASSERT_TRUE(node.HasAttribute(Text("#")));
  EXPECT_EQ(node.GetCachedAttribute().GetInt32(), 1);

  struct Case {
    const char* marker;  // null: missing
    bool shortNames;
  };
  // 1 and 3 select the short names while 0 and 2 do not, so the lowest bit decides, not whether
  // the number is nonzero. Text that is no number counts like a missing marker.
  const Case cases[] = {{"1", true}, {"3", true}, {"0", false}, {"2", false}, {"x", false}, {nullptr, false}};
  for (const Case& c : cases) {
    ZXMLNode state("Plugin");
    if (c.marker) state.SetAttribute(Text("#"), ZVariant::FromString(c.marker));
    // The flag is set beforehand, so the false cases show that StoreFormatMarker clears it and
    // does not just leave it unset.
    ZXMLStoreContext context{ZXMLStoreContext::kOption, &state};
    ZParameterGroup::StoreFormatMarker(context);
    EXPECT_EQ((context.flags & ZXMLStoreContext::kOption) != 0, c.shortNames) << (c.marker ? c.marker : "missing");
  }
}

TEST(ZParameterGroup, StoreParametersSkipsTheUnnamed) {
  Group g;
  ZXMLNode node("Plugin");
  // All eight registered items are counted, including the "~" one, which writes no key.
  EXPECT_EQ(g.group.StoreParameters({ZXMLStoreContext::kSave, &node}), 8);
  EXPECT_EQ(Keys(node, {"#Gain", "#~", "#Hidden", "#Band", "#Width", "#Depth", "#Level"}),
            (std::vector<std::string>{"#Gain", "#Band", "#Width", "#Depth", "#Level"}));

  // An old tree (no "#") is read under "parameter" + id.
  Group loaded;
  ZXMLNode old("Plugin");
  old.SetAttribute(Text("parameterGain"), ZVariant::FromString("-3"));
  old.SetAttribute(Text("#Width"), ZVariant::FromString("-4"));
  // Flags 0 mean loading. Without the marker Gain is looked up as "parameterGain" and gives -3,
  // Width as "parameterWidth", which is missing.
  loaded.group.StoreParameters({0, &old});
  EXPECT_EQ(loaded.gain.Value().Get(), -3.0);
  EXPECT_EQ(loaded.width.Value().Get(), 0.0);  // "#Width" is not an old key: the default
  EXPECT_EQ(loaded.hidden.Value().Get(), 1.5);
}

TEST(ZParameterGroup, StorePanelStoresOneSection) {
  Group g;
  struct Case {
    ZParameterBase* first;
    bool found;
    std::vector<std::string> keys;
  };
  ZParameterNumber stranger;
  // A run starts at the given parameter and stops before the next top-level panel. "Band"
  // therefore takes in the nested "Detail", and "Detail" ends at "Output" as well.
  const Case cases[] = {
      {&g.band, true, {"#Band", "#Width", "#Detail", "#Depth"}},
      {&g.detail, true, {"#Detail", "#Depth"}},
      {&g.level, true, {"#Level"}},  // the last parameter: just itself
      {&g.output, true, {"#Output", "#Level"}},
      {&stranger, false, {}},
      {nullptr, false, {}},
  };
  for (const Case& c : cases) {
    // A new node for each case, so keys saved by an earlier case cannot show up in this one.
    ZXMLNode node("Panel");
    EXPECT_EQ(g.group.StorePanel(c.first, {ZXMLStoreContext::kSave, &node}), c.found);
    EXPECT_TRUE(node.HasAttribute(Text("#")));  // the marker comes first, found or not
    EXPECT_EQ(Keys(node, {"#Gain", "#Band", "#Width", "#Detail", "#Depth", "#Output", "#Level"}), c.keys);
  }

  ZXMLNode node("Panel");
  g.group.StorePanel(&g.band, {ZXMLStoreContext::kSave, &node});
  Group loaded;
  loaded.width.Value().Set(0.0);
  loaded.band.SetOn(true);
  // The node has no "#Level", so a load that ran past "Output" would replace this 2.0 with the
  // default 0.
  loaded.level.Value().Set(2.0);
  loaded.output.SetOn(true);
  EXPECT_TRUE(loaded.group.StorePanel(&loaded.band, {0, &node}));
  EXPECT_EQ(loaded.width.Value().Get(), 1.5);
  EXPECT_FALSE(loaded.band.IsOn());
  EXPECT_EQ(loaded.level.Value().Get(), 2.0);  // outside the run: untouched
  EXPECT_TRUE(loaded.output.IsOn());
}

TEST(ZParameterGroup, ChangeMarkingForAll) {
  Group g;
  g.group.SetChangeMarksOwner(true);
  for (int32_t i = 0; i < g.group.GetParameterCount(); ++i) {
    EXPECT_TRUE(g.group.GetParameter(i)->HasFlag(ZParameterBase::kNotifyOwner)) << i;
  }
  // Cleared first, so that only the change on the next line can be reported.
  g.group.ClearParametersChanged();
  g.width.SetNormalized(0.25);
  EXPECT_TRUE(g.group.HaveParametersChanged());
  g.group.SetChangeMarksOwner(false);
  g.group.ClearParametersChanged();
  // 0.5 is a different position from 0.25, so the value does change and the missing report comes
  // from the marking being off.
  g.width.SetNormalized(0.5);
  EXPECT_FALSE(g.group.HaveParametersChanged());
}

} // namespace
