// The panel the engine builds from a module's parameters, and the catalogue's GUI slot
// that the module records build their panels with.
#include "plugin/engine/ZModulePanel.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/core/sync/ZEventQueue.h"
#include "library/gui/controls/ZCheckBox.h"
#include "library/gui/controls/ZKnob.h"
#include "library/gui/editors/testing/ZScriptedModalSystem.h"
#include "library/gui/layout/ZGridLayout.h"
#include "plugin/engine/ZAudioPluginModular.h"
#include "plugin/engine/ZAudioPluginModularModuleRecord.h"
#include "plugin/engine/testing/ZEngineTestModules.h"
#include "plugin/parameters/ZParameterNumber.h"
#include "plugin/parameters/ZParameterPanel.h"
#include "plugin/parameters/ZParameterSwitch.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A module with a parameter before its first panel item, then two groups; one parameter
// hidden, one disabled, one a switch.
class PanelModule : public ZAudioPlugin {
public:
  PanelModule() : ZAudioPlugin(ZString("PanelModule")) {}
  void SetupParameters() override {
    ZAudioPlugin::SetupParameters();
    Loose.Init(this, ZString("Trim"), ZString("trim"), ZString());
    Main.Init(this, ZString("Main settings"), ZString("Main"), ZString("<name>Main settings</name>"), false);
    Gain.Value().SetRange(-24.0, 24.0);
    Gain.Init(this, ZString("Output gain"), ZString("gain"), ZString("<name>Gain</name> of the output."));
    Gain.SetShortName(ZString("Gain"));
    Hidden.Init(this, ZString("Hidden"), ZString("hidden"), ZString());
    Hidden.SetSecondFlags(uint8_t(Hidden.GetSecondFlags() & ~ZParameterBase::kControlVisible));
    Locked.Init(this, ZString("Locked"), ZString("locked"), ZString());
    Locked.SetFlag(ZParameterBase::kControlEnabled, false);
    Tail.Init(this, ZString("Tail"), ZString("Tail"), ZString(), false);
    Mix.Init(this, ZString("Mix"), ZString("mix"), ZString());
    Freeze.Init(this, ZString("Freeze"), ZString("freeze"), ZString("<name>Freeze</name> holds the tail."), false, 1,
                false);
  }
  ZParameterNumber Loose, Gain, Hidden, Locked, Mix;
  ZParameterSwitch Freeze;
  ZParameterPanel Main, Tail;
};

class ZModulePanelTest : public ZScriptedModalTest {
protected:
  void SetUp() override {
    ZScriptedModalTest::SetUp();
    module.PrepareParameters();
  }
  void TearDown() override {
    ZEventQueue::GUIQueue().ExecutePendingEvents();
    ZScriptedModalTest::TearDown();
  }
  static std::string Shown(ZKnob* knob) { return Utf8Of(knob->GetContent().GetText()); }
  PanelModule module;
};

TEST_F(ZModulePanelTest, GroupsFollowThePanelItemsAndEachParameterGetsAKnob) {
  auto* panel = static_cast<ZModulePanel*>(ZModulePanel::Build(module, window.get()));
  ASSERT_EQ(panel->parent, window.get());
  // The caption-less group of "Trim", then one group per panel item, in list order.
  const std::vector<ZPanel*>& groups = panel->GetGroups();
  ASSERT_EQ(groups.size(), 3u);
  EXPECT_TRUE(groups[0]->GetCaption().IsEmpty());
  EXPECT_EQ(Utf8Of(groups[1]->GetCaption()), "Main settings");
  EXPECT_EQ(Utf8Of(groups[2]->GetCaption()), "Tail");
  EXPECT_EQ(panel->GetControlCount(), 6);
  // Each group's grid is one row of its controls.
  EXPECT_EQ(static_cast<ZGridLayout*>(groups[1]->layouts[0])->Columns(), 3);
  EXPECT_EQ(static_cast<ZGridLayout*>(groups[2]->layouts[0])->Columns(), 2);
  const struct {
    ZParameterNumber* parameter;
    int32_t group;
    const char *id, *label;
    bool visible, enabled;
  } rows[] = {
      {&module.Loose, 0, "trim", "Trim", true, true},     {&module.Gain, 1, "gain", "Gain", true, true},
      {&module.Hidden, 1, "hidden", "Hidden", false, true}, {&module.Locked, 1, "locked", "Locked", true, false},
      {&module.Mix, 2, "mix", "Mix", true, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.id);
    ZKnob* knob = panel->FindKnob(row.parameter);
    ASSERT_NE(knob, nullptr);
    EXPECT_EQ(knob->parent, groups[size_t(row.group)]);
    EXPECT_EQ(Utf8Of(knob->id), row.id);
    EXPECT_EQ(Utf8Of(knob->GetLabel().GetText()), row.label);
    EXPECT_EQ(knob->value, row.parameter->GetValue());
    EXPECT_EQ(knob->IsVisible(), row.visible);
    EXPECT_EQ(knob->HasFlag(kFlagEnabled), row.enabled);
    EXPECT_EQ(row.parameter->GetControl(), knob);
  }
  EXPECT_EQ(Utf8Of(panel->FindKnob(&module.Gain)->helpText), "<name>Gain</name> of the output.");
  // Panel items get no control; a switch gets a check box with its name.
  EXPECT_EQ(panel->FindControl(&module.Main), nullptr);
  ZCheckBox* freeze = panel->FindCheckBox(&module.Freeze);
  ASSERT_NE(freeze, nullptr);
  EXPECT_EQ(freeze->parent, groups[2]);
  EXPECT_EQ(Utf8Of(freeze->GetContent().GetText()), "Freeze");
  EXPECT_EQ(freeze->GetState(), 0);
  EXPECT_EQ(panel->FindKnob(&module.Freeze), nullptr);
}

TEST_F(ZModulePanelTest, ACaptionedGroupCollapsesAsItsPanelItemSays) {
  module.Tail.SetCollapsed(true);
  auto* panel = static_cast<ZModulePanel*>(ZModulePanel::Build(module, window.get()));
  const std::vector<ZPanel*>& groups = panel->GetGroups();
  EXPECT_FALSE(groups[0]->HasFlag(kFlagCollapsable));
  EXPECT_TRUE(groups[1]->HasFlag(kFlagCollapsable));
  EXPECT_FALSE(groups[1]->IsCollapsed());
  EXPECT_TRUE(groups[2]->IsCollapsed());
  // The user collapses "Main settings" and opens "Tail": the items keep it.
  groups[1]->ToggleCollapsed();
  groups[2]->ToggleCollapsed();
  ZEventQueue::GUIQueue().ExecutePendingEvents();
  EXPECT_TRUE(module.Main.IsCollapsed());
  EXPECT_FALSE(module.Tail.IsCollapsed());
}

TEST_F(ZModulePanelTest, TurningAKnobIsTheUsersEditOfItsParameter) {
  auto* panel = static_cast<ZModulePanel*>(ZModulePanel::Build(module, window.get()));
  ZKnob* knob = panel->FindKnob(&module.Gain);
  std::vector<std::pair<int32_t, double>> touched;
  struct Touches : ZEventReceiver {
    std::vector<std::pair<int32_t, double>>* seen;
    void On(const ZParameterTouchPayload& p) { seen->push_back({p.index, p.value}); }
  } touches;
  touches.seen = &touched;
  module.ParameterTouchEvent().Subscribe(&touches, &Touches::On);
  module.ClearParametersChanged();

  knob->SetNormalizedClamped(0.75, false);
  // The value the knob wrote, the processing number with it, the module marked for its
  // next block, and the edit reported through the table's entry.
  EXPECT_DOUBLE_EQ(module.Gain.Value().Get(), 12.0);
  EXPECT_DOUBLE_EQ(module.Gain.GetProcessing(), 12.0);
  EXPECT_TRUE(module.HaveParametersChanged());
  ASSERT_EQ(touched.size(), 1u);
  EXPECT_EQ(touched[0].first, module.Gain.GetTableIndex());
  EXPECT_DOUBLE_EQ(touched[0].second, 0.75);
  // A step from the keyboard or wheel takes the same path.
  knob->StepBy(-4, false);
  EXPECT_LT(module.Gain.Value().Get(), 12.0);
  EXPECT_DOUBLE_EQ(module.Gain.GetProcessing(), module.Gain.Value().Get());
  EXPECT_EQ(touched.size(), 2u);
}

TEST_F(ZModulePanelTest, ASwitchFollowsItsCheckBoxAndTheBoxItsSwitch) {
  auto* panel = static_cast<ZModulePanel*>(ZModulePanel::Build(module, window.get()));
  ZCheckBox* box = panel->FindCheckBox(&module.Freeze);
  int32_t touches = 0;
  struct Touches : ZEventReceiver {
    int32_t* count;
    void On(const ZParameterTouchPayload&) { ++*count; }
  } receiver;
  receiver.count = &touches;
  module.ParameterTouchEvent().Subscribe(&receiver, &Touches::On);
  module.ClearParametersChanged();
  box->Toggle();
  EXPECT_TRUE(module.Freeze.IsOn());
  EXPECT_TRUE(module.HaveParametersChanged());
  EXPECT_EQ(touches, 1);
  ZEventQueue::GUIQueue().ExecutePendingEvents();
  EXPECT_EQ(box->GetState(), 1);
  // Switched off by the host: the box follows once the change runs.
  module.Freeze.SetValueNormalized(0.0);
  EXPECT_EQ(box->GetState(), 1);
  ZEventQueue::GUIQueue().ExecutePendingEvents();
  EXPECT_EQ(box->GetState(), 0);
}

TEST_F(ZModulePanelTest, AChangeMadeElsewhereShowsOnTheKnobOnceItsDeferredChangeRuns) {
  auto* panel = static_cast<ZModulePanel*>(ZModulePanel::Build(module, window.get()));
  ZKnob* knob = panel->FindKnob(&module.Gain);
  ZEventQueue::GUIQueue().ExecutePendingEvents();
  const std::string before = Shown(knob);
  module.Gain.SetValueNormalized(0.25);  // a preset or the host: posts the change
  EXPECT_EQ(Shown(knob), before);
  ZEventQueue::GUIQueue().ExecutePendingEvents();
  EXPECT_EQ(Shown(knob), Utf8Of(module.Gain.GetText()));
  EXPECT_NE(Shown(knob), before);

  // A knob destroyed on its own unbinds; so does the whole panel.
  delete knob;
  EXPECT_EQ(panel->FindKnob(&module.Gain), nullptr);
  EXPECT_EQ(module.Gain.GetControl(), nullptr);
  module.Gain.SetValueNormalized(0.5);
  ZEventQueue::GUIQueue().ExecutePendingEvents();
  delete panel;
  module.Mix.SetValueNormalized(0.5);
  module.Gain.SetValueNormalized(0.75);
  ZEventQueue::GUIQueue().ExecutePendingEvents();
  EXPECT_EQ(module.Mix.GetControl(), nullptr);
}

// The module records build their panels through the catalogue entry's GUI slot.
class ZModulePanelRecordTest : public ZModulePanelTest {
protected:
  using Record = ZAudioPluginModular::ModuleRecord;
  Record* Add(const char* id) {
    const ZModuleInfo* info = engine.FindModuleInfo(ZString(id));
    return new Record(engine, *info, engine.MakeUniqueName(info->longName));
  }
  ZEngineTestModules modules;
  ZAudioPluginModular engine{ZCreationContext{nullptr, ZString("Test"), ZString()}, true, false};
};

TEST_F(ZModulePanelRecordTest, TheGUISlotBuildsTheModulesOwnPanelElseOneFromItsParameters) {
  // Every catalogue entry has a slot; without a panel of its own a module gets knobs.
  for (int32_t i = 0; i < engine.GetCatalogueCount(); ++i) EXPECT_TRUE(engine.GetCatalogueEntry(i).gui) << i;
  Record* delay = Add("Delay");
  auto* plain = dynamic_cast<ZModulePanel*>(delay->CreatePanel(window.get()));
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(delay->GetPanel(), plain);
  EXPECT_EQ(&plain->GetModule(), delay->GetModule());
  ASSERT_EQ(plain->GetControlCount(), 1);
  EXPECT_EQ(Utf8Of(plain->FindKnob(&static_cast<ZTestModule*>(delay->GetModule())->level)->GetLabel().GetText()), "Level");

  // A module's own builder, registered under its id, is asked at build time; the panel
  // made before goes.
  ZAudioPlugin* seen = nullptr;
  ZModuleConstructors::RegisterGUI(ZString("Delay"), [&](ZAudioPlugin& m, ZControl* parent) -> ZControl* {
    seen = &m;
    return new ZPanel(parent, ZString("Own"), true);
  });
  int32_t children = window->GetChildCount();
  ZControl* own = delay->CreatePanel(window.get());
  ZModuleConstructors::RegisterGUI(ZString("Delay"), ZModuleGUIBuilder());
  EXPECT_EQ(seen, delay->GetModule());
  EXPECT_EQ(Utf8Of(own->id), "Own");
  EXPECT_EQ(window->GetChildCount(), children);
  EXPECT_EQ(delay->GetPanel(), own);

  // A parent that deletes the panel leaves the record without one; a record that goes
  // deletes its panel before its module.
  delete own;
  EXPECT_EQ(delay->GetPanel(), nullptr);
  ZControl* again = delay->CreatePanel(window.get());
  ASSERT_NE(again, nullptr);
  children = window->GetChildCount();
  engine.ClearGraph();
  EXPECT_EQ(window->GetChildCount(), children - 1);
}

} // namespace
