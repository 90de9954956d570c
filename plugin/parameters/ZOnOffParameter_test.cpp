/*
 * Exercises the shared on/off state through ZParameterSwitch and ZParameterPanel: texts, change
 * notices, storing and ownership. The store tests save into an XML node, disturb the object and
 * load the same node back, so a load that did nothing would fail. The panel tests add the
 * collapsed state and the group's preset manager, which are stored apart from the on/off state.
 */
#include "plugin/parameters/ZOnOffParameter.h"

#include "library/presets/ZGroupPresetStore.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZPresetObject.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "plugin/parameters/ZParameterPanel.h"
#include "plugin/parameters/ZParameterSwitch.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

ZString Text(const char* s) { return ZString(s); }

// Counts immediate notices only, so a change made without one shows as a count that stays put.
struct Listener : ZEventReceiver {
  int immediate = 0;
  void OnImmediate(const ZParameterEvent&) { ++immediate; }
};

TEST(ZOnOffParameter, SwitchReadsItsOwnTextsBack) {
  ZParameterSwitch p;
  struct Case {
    const char* text;
    double position;
  };
  // Only "0" and "Off" in any case read as off; other text such as "yes" reads as on.
  const Case cases[] = {{"Off", 0.0}, {"off", 0.0}, {"OFF", 0.0}, {"0", 0.0}, {"On", 1.0}, {"1", 1.0}, {"yes", 1.0}, {"", 1.0}};
  for (const Case& c : cases) EXPECT_EQ(p.TextToNormalized(Text(c.text)), c.position) << c.text;
  // 0.49 and 0.5 lie on either side of the threshold; each position must survive the trip through
  // its text as 0 or 1.
  for (double n : {0.0, 0.49, 0.5, 1.0}) {
    EXPECT_EQ(p.TextToNormalized(p.NormalizedToText(n)), n < 0.5 ? 0.0 : 1.0) << n;
  }
  EXPECT_EQ(p.NormalizedToText(0.5), Text("On"));
}

TEST(ZOnOffParameter, SwitchChangesAndNotifies) {
  ZParameterSwitch p;
  Listener listener;
  p.ImmediateChangeEvent().Subscribe(&listener, &Listener::OnImmediate);
  EXPECT_EQ(p.GetType(), 4);
  EXPECT_EQ(p.GetItemCount(), 2);
  EXPECT_TRUE(p.SetValueNormalized(0.5));
  EXPECT_TRUE(p.IsOn());
  EXPECT_EQ(p.GetText(), Text("On"));
  EXPECT_EQ(p.GetAutomationValue(), 1.0);
  EXPECT_EQ(listener.immediate, 1);
  // 0.9 means on, which the switch already is, so the call returns false and the listener's count
  // stays at 1.
  EXPECT_FALSE(p.SetValueNormalized(0.9));
  EXPECT_EQ(listener.immediate, 1);
  p.SetDefault(true);
  EXPECT_EQ(p.GetDefaultNormalized(), 1.0);

  // A panel changes the same way without the immediate notification.
  ZParameterPanel panel;
  // The same listener now hears both objects, so a count still at 1 after the panel's change shows
  // that the panel raised no immediate notice.
  panel.ImmediateChangeEvent().Subscribe(&listener, &Listener::OnImmediate);
  EXPECT_TRUE(panel.SetValueNormalized(1.0));
  EXPECT_EQ(listener.immediate, 1);
  EXPECT_EQ(panel.GetType(), 7);
}

TEST(ZOnOffParameter, SwitchStore) {
  ZParameterSwitch p;
  // Registering supplies the id from which the attribute names "#Freeze" and "parameterFreeze" are
  // formed.
  p.Register(nullptr, Text("Freeze"), ZString(), ZString());
  ZXMLNode node("Plugin");
  // The state equals the default, so a partial save leaves the node empty, while the full save
  // below writes an explicit 0.
  p.Store({ZXMLStoreContext::kSave, &node}, false);
  EXPECT_EQ(node.GetAttributeCount(), 0);
  p.Store({ZXMLStoreContext::kSave, &node}, true);
  ASSERT_TRUE(node.HasAttribute("#Freeze"));
  EXPECT_EQ(node.GetCachedAttribute().GetType(), ZVariant::kInt8);
  EXPECT_EQ(node.GetCachedAttribute().GetInt32(), 0);

  struct Case {
    const char* key;
    const char* text;
    uint8_t flags;
    bool on;
  };
  // With kOption the "#" name is read, without it the "parameter" name. The last row offers the
  // older name under kOption, so it counts as missing and the default, off, is loaded.
  const Case cases[] = {
      {"#Freeze", "1", ZXMLStoreContext::kOption, true},
      {"#Freeze", "0", ZXMLStoreContext::kOption, false},
      {"parameterFreeze", "1", 0, true},
      {"parameterFreeze", "1", ZXMLStoreContext::kOption, false},  // missing: the default
  };
  for (const Case& c : cases) {
    ZParameterSwitch s;
    s.Register(nullptr, Text("Freeze"), ZString(), ZString());
    // Starting from the opposite state forces the load to write; otherwise a row could pass
    // untouched.
    s.SetOn(!c.on);
    ZXMLNode state("Plugin");
    state.SetAttribute(ZHashedString(ZString(c.key)), ZVariant::FromString(c.text));
    s.Store({c.flags, &state}, false);
    EXPECT_EQ(s.IsOn(), c.on) << c.key << "=" << c.text;
  }
}

TEST(ZOnOffParameter, PanelStoresItsStateOnlyWithOne) {
  ZParameterPanel panel;
  panel.Register(nullptr, Text("Gate"), ZString(), ZString());
  // The state now differs from the default, so the empty node below is due to the missing
  // kHasState and not to the default rule.
  panel.SetOn(true);
  ZXMLNode node("Plugin");
  panel.Store({ZXMLStoreContext::kSave, &node}, false);
  EXPECT_EQ(node.GetAttributeCount(), 0);
  panel.SetPanelOptions(ZParameterPanel::kHasState);
  panel.Store({ZXMLStoreContext::kSave, &node}, false);
  EXPECT_TRUE(node.HasAttribute("#Gate"));
}

TEST(ZOnOffParameter, BoundStateAndOwnedObject) {
  bool engineFlag = true;
  ZParameterSwitch p;
  // After binding, the parameter reads and writes engineFlag itself, so the bool has to outlive
  // the parameter's use of it.
  p.BindState(ZBoolStorage::Bind(&engineFlag));
  EXPECT_TRUE(p.IsOn());
  p.SetValueNormalized(0.0);
  EXPECT_FALSE(engineFlag);

  // Reports its own deletion through a flag that lives outside it, since the object cannot be
  // asked once it is gone.
  struct Tracked : ZPresetObject {
    bool* gone;
    explicit Tracked(bool* g) : gone(g) {}
    ~Tracked() override { *gone = true; }
  };
  bool gone = false;
  {
    // The inner scope ends the owner's life, and its destructor deletes the attached object.
    ZParameterSwitch owner;
    owner.SetOwnedObject(new Tracked(&gone));
  }
  EXPECT_TRUE(gone);
}

TEST(ZOnOffParameter, ForcedSwitchWritesItsState) {
  for (bool on : {false, true}) {
    ZParameterSwitch p;
    // Init makes `on` both default and state, so the partial save writes nothing for either value
    // and only the full save does.
    p.Init(nullptr, Text("Bypass"), ZString(), ZString(), on, 0, false);
    ZXMLNode node("Plugin");
    p.Store({ZXMLStoreContext::kSave, &node}, false);
    EXPECT_EQ(node.GetAttributeCount(), 0) << on;
    p.Store({ZXMLStoreContext::kSave, &node}, true);
    ASSERT_TRUE(node.HasAttribute("#Bypass"));
    EXPECT_EQ(node.GetCachedAttribute().GetInt32(), on ? 1 : 0);
    // The flipped state differs from the default, so even a partial save now writes it: a switch
    // that is on by default stores 0.
    p.SetOn(!on);
    p.Store({ZXMLStoreContext::kSave, &node}, false);
    EXPECT_EQ(node.GetCachedAttribute().GetInt32(), on ? 0 : 1);
  }
}

// A panel that keeps its collapsed state: "Collapsed" is written when it differs from
// "expanded", or always for a panel collapsed by default (whose missing attribute would
// load collapsed).
TEST(ZOnOffParameter, PanelCollapsedState) {
  struct Case {
    bool byDefault, collapsed;
    const char* written;  // null: not written
  };
  const Case cases[] = {{false, false, nullptr}, {false, true, "1"}, {true, false, "0"}, {true, true, "1"}};
  for (const Case& c : cases) {
    ZParameterPanel panel;
    panel.Init(nullptr, Text("Delay"), ZString(), ZString(), c.byDefault);
    // The flag is added to the options the panel already has, so those stay in force.
    panel.SetPanelOptions(uint8_t(panel.GetPanelOptions() | ZParameterPanel::kStoresCollapsed));
    EXPECT_EQ(panel.IsCollapsed(), c.byDefault);
    panel.SetCollapsed(c.collapsed);
    ZXMLNode node("Plugin");
    panel.Store({ZXMLStoreContext::kSave, &node}, false);
    const bool has = node.HasAttribute("#DelayCollapsed");
    EXPECT_EQ(has, c.written != nullptr) << c.byDefault << c.collapsed;
    if (has) {
      EXPECT_EQ(node.GetCachedAttribute().GetType(), ZVariant::kInt8);
      EXPECT_EQ(node.GetCachedAttribute().ToString(), Text(c.written));
    }
    // Back: what was written, or the default when nothing was.
    panel.SetCollapsed(!c.collapsed);
    // The state was flipped first, so the load has to restore it. In the row with nothing written,
    // the panel returns to its default, expanded.
    panel.Store({ZXMLStoreContext::kOption, &node}, false);
    EXPECT_EQ(panel.IsCollapsed(), c.collapsed) << c.byDefault << c.collapsed;
  }

  // A preset never changes how the panel is shown; an old tree reads "parameter" + id.
  ZParameterPanel panel;
  panel.Init(nullptr, Text("Delay"), ZString(), ZString(), false);
  panel.SetFlag(ZParameterBase::kStoredInPresets, true);
  panel.SetPanelOptions(uint8_t(panel.GetPanelOptions() | ZParameterPanel::kStoresCollapsed));
  ZXMLNode preset("Preset");
  // The mark on the tree is what matters: the attribute is there and says "1", yet the panel must
  // stay expanded.
  preset.SetFlags(uint8_t(preset.GetFlags() | ZXMLNode::kPresetTree));
  preset.SetAttribute(Text("#DelayCollapsed"), ZVariant::FromString("1"));
  panel.Store({ZXMLStoreContext::kOption, &preset}, false);
  EXPECT_FALSE(panel.IsCollapsed());
  ZXMLNode old("Plugin");
  old.SetAttribute(Text("parameterDelayCollapsed"), ZVariant::FromString("1"));
  // Flags without kOption select the older name. The panel is still expanded from the step before,
  // so the change to collapsed comes from this load.
  panel.Store({0, &old}, false);
  EXPECT_TRUE(panel.IsCollapsed());
}

// A small preset manager that records calls: it saves its current preset only when it has one, and
// a load without the attribute clears it.
struct GroupPresets : ZGroupPresetStore {
  ZString current;
  int randomized = 0;
  bool* gone = nullptr;
  void RandomizeSettings() override { ++randomized; }
  ~GroupPresets() override {
    // The flag is optional, because most of the managers made here are not watched for deletion.
    if (gone) *gone = true;
  }
  void StoreCurrentPreset(const ZXMLStoreContext& context) override {
    if (context.IsSaving()) {
      if (!current.IsEmpty()) context.node->SetAttribute(Text("CurrentPresetID"), ZVariant::FromString(current));
      return;
    }
    current = context.node->HasAttribute(Text("CurrentPresetID")) ? context.node->GetCachedAttribute().ToString()
                                                                   : ZString();
  }
};

TEST(ZOnOffParameter, PanelKeepsItsGroupsCurrentPreset) {
  ZParameterPanel panel;
  panel.Init(nullptr, Text("Cabinet"), ZString(), ZString(), false);
  auto* presets = new GroupPresets;
  // The panel takes ownership of the manager, so the test keeps `presets` only to look inside and
  // never deletes it.
  panel.SetGroupPresets(presets);
  EXPECT_EQ(panel.GetGroupPresets(), presets);
  presets->current = Text("Small");
  ZXMLNode node("Plugin");
  panel.Store({ZXMLStoreContext::kSave, &node}, false);
  // The manager's data goes into a child node named after the panel's id plus "PresetManager", not
  // into the panel's own attributes.
  ZXMLNode* child = node.FindSubItem(Text("#CabinetPresetManager"));
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(node.GetAttributeCount(), 0);  // no state, no collapsed state of its own

  // Cleared so that "Small" can only come back from the child node.
  presets->current = ZString();
  panel.Store({ZXMLStoreContext::kOption, &node}, false);
  EXPECT_EQ(presets->current, Text("Small"));
  presets->current = ZString();
  ZXMLNode none("Plugin");
  panel.Store({ZXMLStoreContext::kSave, &none}, false);  // nothing current: no child stays
  EXPECT_EQ(none.FindSubItem(Text("#CabinetPresetManager")), nullptr);
  EXPECT_EQ(none.GetChildCount(), 0);

  // Randomizing the panel mixes its group's presets; without a manager it does nothing.
  panel.Randomize();
  EXPECT_EQ(presets->randomized, 1);
  ZParameterPanel plain;
  plain.Randomize();

  // A second manager replaces the first, which is deleted.
  bool gone = false;
  // The flag goes to the first manager before it is replaced; after the next line `presets` points
  // to a deleted object and must not be used.
  presets->gone = &gone;
  panel.SetGroupPresets(new GroupPresets);
  EXPECT_TRUE(gone);
}

} // namespace
