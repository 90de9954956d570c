// The rotary speaker's state: speed shapes, the editor flag, a speaker panel's own store,
// and the product's row loaded in a nested engine.
#include "modules/rotary/ZRotaryPlugin.h"

#include "library/core/string/ZException.h"
#include "library/core/string/testing/ZStringPrinter.h"
#include "library/core/sync/ZEventQueue.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "modules/modulation/testing/ZModuleTestRig.h"
#include "library/io/xml/testing/ZXMLTreeText.h"
#include "modules/rotary/ZRotaryModules.h"
#include "plugin/engine/ZAudioPluginModular.h"
#include "plugin/engine/ZAudioPluginModularModuleRecord.h"
#include "plugin/equalizer/ZEqualizerBandParameters.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Drains the GUI queue as it goes out of scope. Locals are destroyed in reverse order, so a test
// declares this first: the rigs and engines below it go before it, and events posted during their
// destruction run here instead of in the next test.
struct PendingEvents {
  ~PendingEvents() { ZEventQueue::GUIQueue().ExecutePendingEvents(); }
};

using Rig = ZModuleTestRig<ZRotaryPlugin>;

// Store adds its children and attributes to the root itself, so a test can look them up there
// directly.
ZXMLNode* Save(ZRotaryPlugin& rotary, ZXMLNode& root) {
  rotary.Store(ZXMLStoreContext{ZXMLStoreContext::kSave, &root});
  return &root;
}

// Loading can write to the tree too: Store fetches each shape's child with GetOrAddSubItem, so a
// missing one is added to root, empty.
void Load(ZRotaryPlugin& rotary, ZXMLNode& root) { rotary.Store(ZXMLStoreContext{0, &root}); }

ZString Text(ZXMLNode& node, const char* key) {
  return node.HasAttribute(ZHashedString(key)) ? node.GetCachedAttribute().ToString() : ZString("<none>");
}

// The line that SetLine(0.0, 1.0) leaves, from (0, 0) to (1, 1). Exact comparison is fine because
// 0 and 1 have exact representations.
bool IsDefaultLine(const ZPointArray& shape) {
  return shape.Count() == 2 && shape[0].X == 0.0 && shape[0].Y == 0.0 && shape[1].X == 1.0 && shape[1].Y == 1.0;
}

// Saving loops over kMaxBands, not bandCount, so an instance with four bands still writes
// SpeedShape0 to SpeedShape5 and shapes of unused speakers are kept.
TEST(ZRotaryPluginStore, SixSpeedShapesWhateverTheBandCount) {
  Rig rig;
  rig->bandCount.Value().Set(4);
  rig->speedShapes.Shapes[2].Insert(new ZShapePoint(0.5, 0.2, 0.0));
  ZXMLNode root(ZString("PluginSettings"));
  Save(*rig, root);
  for (int32_t k = 0; k < 6; ++k) {
    ZString name("SpeedShape");
    name.Append(ZString::Int(k));
    EXPECT_TRUE(root.HasSubItem(name)) << k;
  }
  EXPECT_FALSE(root.HasSubItem(ZString("SpeedShape6")));
  Rig other;
  Load(*other, root);
  // The two end points of the default line plus the one inserted at 0.5.
  EXPECT_EQ(other->speedShapes.Shapes[2].Count(), 3);
  EXPECT_TRUE(IsDefaultLine(other->speedShapes.Shapes[1]));
  // A missing child gives the default line.
  rig->speedShapes.Shapes[3].Insert(new ZShapePoint(0.3, 0.9, 0.0));
  ZXMLNode partial(ZString("PluginSettings"));
  Save(*rig, partial);
  partial.RemoveSubItems(ZString("SpeedShape3"));
  // The load starts from a copy of the current shape. With a point already inserted here, the
  // default line found afterwards must come from the load and cannot be left over from before.
  other->speedShapes.Shapes[3].Insert(new ZShapePoint(0.6, 0.1, 0.0));
  Load(*other, partial);
  EXPECT_TRUE(IsDefaultLine(other->speedShapes.Shapes[3]));
  // A loaded shape reaches the processing at the next set-up.
  other.module->Setup();
  // ResetProcessing builds the evaluators from the shapes. The curve passes through the inserted
  // point (0.5, 0.2), so its value at 0.5 is 0.2.
  EXPECT_NEAR(other->speedEvaluators[2].GetValue(0.5), 0.2, 1e-9);
}

// An absent attribute stands for the default, so a load without it must reset the flag, not keep
// the current value.
TEST(ZRotaryPluginStore, EditorCollapsedOnlyWhenItDiffers) {
  Rig rig;
  ZXMLNode plain(ZString("PluginSettings"));
  Save(*rig, plain);
  EXPECT_EQ(Text(plain, "EditorCollapsed"), ZString("<none>"));
  rig->editorCollapsed = 1;
  ZXMLNode collapsed(ZString("PluginSettings"));
  Save(*rig, collapsed);
  EXPECT_EQ(Text(collapsed, "EditorCollapsed"), ZString("1"));
  // The flag is 1 at this point and plain has no attribute, so the load has to bring it back to 0.
  Load(*rig, plain);
  EXPECT_EQ(rig->editorCollapsed, 0);
  Load(*rig, collapsed);
  EXPECT_EQ(rig->editorCollapsed, 1);
  // A tree carrying the skip mark leaves the flag alone.
  plain.SetFlags(uint8_t(plain.GetFlags() | 0x1));
  // Without the mark this load would give 0, as it did above. Store tests the mark after the
  // equaliser and the shapes, so only the flag is skipped.
  Load(*rig, plain);
  EXPECT_EQ(rig->editorCollapsed, 1);
}

TEST(ZRotaryPluginStore, TheEqualiserSettingsTravelWithTheModule) {
  Rig rig;
  // The type is stored as text, not as its index: 4 is written as "HP 36" and must be read back as
  // 4.
  rig->equalizer.HighPassTypeParameter->Value().Set(4);
  ZXMLNode root(ZString("PluginSettings"));
  Save(*rig, root);
  EXPECT_EQ(Text(root, "HighPassType"), ZString("HP 36"));
  EXPECT_EQ(Text(root, "LowPassType"), ZString("LP 12"));
  EXPECT_TRUE(root.HasSubItem(ZString("Graph")));
  Rig other;
  Load(*other, root);
  EXPECT_EQ(other->equalizer.HighPassTypeParameter->Value().Get(), 4);
}

// Five bands with their rows in the module's table; a state's band points, dynamics
// included, survive a load and the next save.
TEST(ZRotaryPluginStore, TheEqualiserHasFiveBandsAndKeepsStoredPoints) {
  PendingEvents pending;
  Rig rig;
  ZRotaryEqualizer& eq = rig->equalizer;
  ASSERT_EQ(eq.BandCount, 5);
  ASSERT_EQ(eq.Bands().Count(), 5);
  for (int32_t band = 0; band < 5; ++band) {
    // Each dynamics member of each row needs its own place in the module's parameter table; a
    // negative index means it has none.
    ZEqualizerBandParameters& row = eq.BandParameters.Row(band);
    for (int32_t m = 0; m < ZEqualizerBandParameters::kDynamicMembers; ++m)
      EXPECT_GE(rig->GetParameterIndexOf(row.Member(m)), 0) << band << " " << m;
  }
  // Rows count from 0 and the displayed names from 1, so row 4 is "EQ 5".
  EXPECT_EQ(Utf8Of(rig->GetParameterName(rig->GetParameterIndexOf(&eq.BandParameters.Row(4).DetectorDelay))),
            "EQ 5 - Detector delay");

  eq.Bands()[1].Enabled = true;
  eq.Bands()[1].Gain = -4.5;
  eq.Bands()[1].Dynamics.Depth = 6.0;
  eq.Bands()[1].Dynamics.RMSLength = 0.2;
  eq.Bands()[3].Type = 9;
  ZXMLNode root(ZString("PluginSettings"));
  Save(*rig, root);
  ZXMLNode* graph = root.FindSubItem(ZString("Graph"));
  ASSERT_NE(graph, nullptr);
  // Only bands 1 and 3 were changed, yet all five are written, one child each.
  int32_t points = 0;
  for (ZXMLNode* child = graph->GetFirstChild(); child; child = child->GetNext()) ++points;
  EXPECT_EQ(points, 5);
  Rig other;
  Load(*other, root);
  const ZEqualizerBand& loaded = other->equalizer.Bands()[1];
  EXPECT_TRUE(loaded.Enabled);
  EXPECT_EQ(loaded.Gain, -4.5);
  EXPECT_EQ(loaded.Dynamics.Depth, 6.0);
  // Compared exactly: the stored value must return as the same number, without rounding on the
  // way.
  EXPECT_EQ(loaded.Dynamics.RMSLength, 0.2);
  EXPECT_EQ(other->equalizer.Bands()[3].Type, 9);
  ZXMLNode again(ZString("PluginSettings"));
  Save(*other, again);
  // Comparing the whole text also covers the point settings not checked one by one above.
  EXPECT_EQ(TreeText(*again.FindSubItem(ZString("Graph"))), TreeText(*graph));
}

// The panel's own store puts its shape in a child named SpeedShape, without the index used in the
// module's state. The parameters keep their number, counted from 1, so bands[1] writes "#Time2".
TEST(ZRotaryPluginStore, ASpeakerPanelStoresItsShape) {
  Rig rig;
  Rig::Set(rig->bands[1].time, 0.3);
  Rig::Set(rig->bands[2].time, 0.4);
  Rig::Set(rig->cabinetAir, 0.9);
  rig->speedShapes.Shapes[1].Insert(new ZShapePoint(0.4, 0.7, 0.0));
  ZXMLNode panel(ZString("Preset"));
  EXPECT_TRUE(rig->StoreParameterGroup(&rig->bands[1].panel, ZXMLStoreContext{ZXMLStoreContext::kSave, &panel}));
  EXPECT_TRUE(panel.HasSubItem(ZString("SpeedShape")));
  EXPECT_NE(Text(panel, "#Time2"), ZString("<none>"));
  EXPECT_EQ(Text(panel, "#Time1"), ZString("<none>"));
  EXPECT_EQ(Text(panel, "#Time3"), ZString("<none>"));  // the next speaker's group
  Rig other;
  // This context loads, and here the shape is read straight into Shapes[1], without the separate
  // copies that Store uses.
  EXPECT_TRUE(other->StoreParameterGroup(&other->bands[1].panel, ZXMLStoreContext{ZXMLStoreContext::kOption, &panel}));
  EXPECT_EQ(other->speedShapes.Shapes[1].Count(), 3);
  EXPECT_DOUBLE_EQ(other->bands[1].time.Value().Get(), 0.3);
  // A panel of a speaker beyond the count, and a parameter that is no speaker panel,
  // are the base's.
  ZXMLNode third(ZString("Preset"));
  // The loop in StoreParameterGroup stops at speakerCount_, which does not reach bands[2] here, so
  // no shape is added.
  rig->StoreParameterGroup(&rig->bands[2].panel, ZXMLStoreContext{ZXMLStoreContext::kSave, &third});
  EXPECT_FALSE(third.HasSubItem(ZString("SpeedShape")));
  ZXMLNode cabinet(ZString("Preset"));
  rig->StoreParameterGroup(&rig->cabinetPanel, ZXMLStoreContext{ZXMLStoreContext::kSave, &cabinet});
  EXPECT_FALSE(cabinet.HasSubItem(ZString("SpeedShape")));
  EXPECT_NE(Text(cabinet, "#CabinetAir"), ZString("<none>"));
}

// Nothing here deletes the new node: it is left to the parent, and the returned pointer is for
// filling it in.
ZXMLNode* Element(ZXMLNode& parent, const char* name) {
  auto* node = new ZXMLNode(ZString(name));
  parent.AppendChild(node);
  return node;
}

// Values go in as text, so the loader has to convert numbers such as "2.84949" itself.
void Attribute(ZXMLNode& node, const char* key, const char* value) {
  node.SetAttribute(ZHashedString(key), ZVariant::FromString(ZString(value)));
}

// A modular plugin nested in the engine holds the rotary, so the state passes through two layouts
// each way.
TEST(ZRotaryPluginStore, TheProductRowLoadsInANestedEngineAndSavesBack) {
  PendingEvents pending;
  // The layout refers to the module by the name "Rotary", so registration comes before the load.
  ZRotaryModules::Register();
  ZAudioPluginModular engine(ZCreationContext{nullptr, ZString("Test"), ZString()},
                             ZAudioPluginModular::Configuration{6, false});
  engine.SetSampleRate(48000.0);
  engine.PrepareParameters();
  engine.Setup();
  ZXMLNode root(ZString("Vexasettings"));
  ZXMLNode* mod = Element(*Element(root, "Plugins"), "Plugin");
  Attribute(*mod, "X", "0");
  Attribute(*mod, "Y", "0");
  Attribute(*mod, "Name", "Modular");
  Attribute(*mod, "FullName", "Mod");
  ZXMLNode* inner = Element(*Element(*Element(*mod, "PluginSettings"), "Plugins"), "Plugin");
  Attribute(*inner, "X", "1");
  Attribute(*inner, "Y", "4");
  Attribute(*inner, "Name", "Rotary");
  Attribute(*inner, "FullName", "Rotary 1");
  Attribute(*inner, "InputIndex0", "0");
  Attribute(*inner, "MaskOut", "2");
  Attribute(*inner, "OutputIndex0", "1");
  Attribute(*inner, "Bypass", "1");
  ZXMLNode* settings = Element(*inner, "PluginSettings");
  ZVariant scheme;
  scheme.SetBool(true);
  settings->SetAttribute(ZHashedString("#"), scheme);
  Attribute(*settings, "#Algorithm", "0");
  // Band limits are base-10 logarithms of the frequency: 10 to the power 2.84949 is about 707 Hz.
  Attribute(*settings, "#BandLimit1", "2.84949");
  Attribute(*settings, "HighPassType", "HP 12");
  Attribute(*settings, "LowPassType", "LP 12");
  engine.Store(ZXMLStoreContext{0, &root});
  engine.Setup();

  // Modules are looked up by their FullName. The cast gives null for a missing module or one of
  // another type, and the assertion then ends the test before it is used.
  auto* nested = dynamic_cast<ZAudioPluginModular*>(engine.FindModule(ZString("Mod")).GetModule());
  ASSERT_NE(nested, nullptr);
  auto* rotary = dynamic_cast<ZRotaryPlugin*>(nested->FindModule(ZString("Rotary 1")).GetModule());
  ASSERT_NE(rotary, nullptr);
  EXPECT_EQ(rotary->algorithm.Value().Get(), 0.0);
  EXPECT_EQ(rotary->bandLimits.limits[0].Value().Get(), 2.84949);
  // The text "HP 12" is index 2 of the type list.
  EXPECT_EQ(rotary->equalizer.HighPassTypeParameter->Value().Get(), 2);
  EXPECT_TRUE(rotary->Bypass().IsOn());
  EXPECT_EQ(rotary->GetLoadedAngleRate(), 48000);

  ZXMLNode saved(ZString("Vexasettings"));
  engine.Store(ZXMLStoreContext{ZXMLStoreContext::kSave, &saved});
  ZXMLNode* plugins = saved.FindSubItem(ZString("Plugins"));
  ASSERT_NE(plugins, nullptr);
  ZXMLNode* savedMod = plugins->FindSubItem(ZString("Plugin"));
  ASSERT_NE(savedMod, nullptr);
  ZXMLNode* savedInner = savedMod->FindSubItem(ZString("PluginSettings"))->FindSubItem(ZString("Plugins"));
  ASSERT_NE(savedInner, nullptr);
  ZXMLNode* savedRecord = savedInner->FindSubItem(ZString("Plugin"));
  ASSERT_NE(savedRecord, nullptr);
  ZXMLNode* savedSettings = savedRecord->FindSubItem(ZString("PluginSettings"));
  ASSERT_NE(savedSettings, nullptr);
  // The fallback is -1 because 0 is the expected value: a missing attribute must not pass as a
  // stored 0.
  EXPECT_EQ(savedSettings->HasAttribute(ZHashedString("#Algorithm")) ? savedSettings->GetCachedAttribute().GetDouble()
                                                                     : -1.0,
            0.0);
  EXPECT_EQ(savedSettings->HasAttribute(ZHashedString("#BandLimit1")) ? savedSettings->GetCachedAttribute().GetDouble()
                                                                      : -1.0,
            2.84949);
  EXPECT_EQ(Text(*savedSettings, "HighPassType"), ZString("HP 12"));
  EXPECT_EQ(Text(*savedSettings, "LowPassType"), ZString("LP 12"));
}

TEST(ZRotaryPluginStore, ADamagedAngleLibraryKeepsTheModuleOutOfTheLayout) {
  PendingEvents pending;
  ZRotaryModules::Register();
  // Static storage keeps the bytes valid for as long as the plugin class may hold the pointer.
  static const uint8_t damaged[64] = {};
  // The block is set on the class, not on an instance, so it is put back with a null block after
  // each use; otherwise later rotaries would meet it too.
  ZRotaryPlugin::SetAngleLibraryBlock(damaged, sizeof(damaged));
  ZAudioPluginModular engine(ZCreationContext{nullptr, ZString("Test"), ZString()},
                             ZAudioPluginModular::Configuration{6, false});
  engine.SetSampleRate(48000.0);
  engine.PrepareParameters();
  engine.Setup();
  ZXMLNode root(ZString("Vexasettings"));
  ZXMLNode* record = Element(*Element(root, "Plugins"), "Plugin");
  Attribute(*record, "X", "0");
  Attribute(*record, "Y", "2");
  Attribute(*record, "Name", "Rotary");
  try {
    engine.Store(ZXMLStoreContext{0, &root});
  } catch (const ZException&) {
    // The layout load may report the failure; the grid is what matters.
  }
  ZRotaryPlugin::SetAngleLibraryBlock(nullptr, 0);
  // The record asked for X 0 and Y 2, so this is the cell that must stay empty.
  EXPECT_EQ(engine.GetCell(0, 2), nullptr);
  // Made directly, the set-up throws the library's failure.
  ZRotaryPlugin rotary;
  rotary.SetPluginFlag(ZAudioPlugin::kHostedModuleFlag, true);
  // Set only after the rotary was constructed, so the exception expected below comes from
  // PrepareParameters and not from the constructor.
  ZRotaryPlugin::SetAngleLibraryBlock(damaged, sizeof(damaged));
  EXPECT_THROW(rotary.PrepareParameters(), ZException);
  ZRotaryPlugin::SetAngleLibraryBlock(nullptr, 0);
  // The failed preparation leaves all six band objects in place.
  EXPECT_EQ(rotary.GetBandObjectCount(), 6);
}

} // namespace
