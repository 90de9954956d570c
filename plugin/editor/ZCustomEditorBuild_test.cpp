#include "plugin/editor/ZCustomEditorWindow.h"

#include "library/core/string/ZException.h"
#include "library/core/string/testing/ZStringPrinter.h"
#include "library/core/sync/ZEventQueue.h"
#include "library/gui/controls/ZInputEvent.h"
#include "library/gui/templates/testing/ZTemplateTestSupport.h"
#include "library/platform/ZPlatformText.h"
#include "library/platform/ZProcess.h"
#include "plugin/analysis/ZSpectrumAnalyzer.h"
#include "plugin/core/ZAudioPlugin.h"
#include "plugin/core/ZPluginConfiguration.h"
#include "plugin/core/ZPluginDefinition.h"
#include "plugin/editor/ZCustomKnob.h"
#include "plugin/editor/ZCustomSwitch.h"
#include "plugin/editor/ZEditorAnalyzerView.h"
#include "plugin/editor/ZEditorMeterLevel.h"
#include "plugin/editor/ZEditorTuner.h"
#include "library/gui/controls/ZMeter.h"
#include "library/gui/controls/ZMeterIndicator.h"
#include "library/gui/templates/ZOrderControl.h"
#include "library/gui/templates/ZTemplateXYPad.h"
#include "plugin/analysis/ZTunerDisplay.h"
#include "plugin/modulation/ZMultiParameter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

namespace {

// A plug-in of 45 multiparameters whose editor relayout can run a test's action (a build
// nested in a build).
class EditorPlugin : public ZAudioPlugin {
public:
  EditorPlugin() : ZAudioPlugin(ZString("Editor")) { SetMultiparameterCount(45); }
  ~EditorPlugin() override { DestroyParameters(); }
  void RelayoutEditor() override {
    if (onRelayout) onRelayout();
  }
  void ResetProcessing() override { ++resets; }
  int resets = 0;
  ZMultiParameter& M(int32_t number) { return *GetMultiParameter(number - 1); }
  std::function<void()> onRelayout;
};

class ZCustomEditorBuildTest : public ZTemplateTest {
protected:
  void SetUp() override {
    ZTemplateTest::SetUp();
    plugin.PrepareParameters();
    AddStrip("plugin", 2400, 1500);
    AddStrip("small", 600, 400);
    AddStrip("knob", 40, 400, 10);
    AddStrip("sw", 30, 60, 2);
  }
  void TearDown() override {
    Close();
    plugin.SetPluginDefinition(nullptr);
    ZTemplateTest::TearDown();
  }
  // A definition from the text of its `plugin` element, and an editor for it (not built).
  ZCustomEditorWindow& Open(const std::string& xml) {
    Close();
    plugin.SetPluginDefinition(nullptr);
    definition = std::make_unique<ZPluginDefinition>();
    ZParseXML(*definition, xml.c_str());
    plugin.SetPluginDefinition(definition.get());
    editor = new ZCustomEditorWindow(module->GetRootControl(), ZString("Editor"), &plugin, false);
    editor->pictures = &pictures;
    return *editor;
  }
  void Close() {
    delete editor;
    editor = nullptr;
  }
  // The message a build of the definition throws ("" when it builds).
  std::string BuildError(const std::string& xml) {
    Open(xml);
    try {
      editor->Build();
    } catch (const ZException& e) {
      return Utf8Of(e.GetMessage());
    }
    return "";
  }
  ZControl* Placed(int32_t i) const { return editor->placements[i].control; }
  void StoreGUIChoice(int32_t gui) {
    ZXMLNode configuration(ZString("Configuration"));
    ZVariant v;
    v.SetInt32(gui);
    configuration.SetAttribute(ZHashedString("GUI"), std::move(v));
    ZPluginConfiguration().SaveGlobalConfiguration(configuration);
  }
  int32_t StoredGUIChoice() {
    ZXMLNode configuration(ZString("Configuration"));
    ZPluginConfiguration().LoadGlobalConfiguration(configuration);
    return configuration.HasAttribute("GUI") ? configuration.GetCachedAttribute().GetInt32() : -100;
  }

  EditorPlugin plugin;
  std::unique_ptr<ZPluginDefinition> definition;
  ZCustomEditorWindow* editor = nullptr;
};

TEST_F(ZCustomEditorBuildTest, BuildErrorsCarryTheirExactTexts) {
  struct Case {
    const char* elements;
    const char* message;
  };
  const Case cases[] = {
      {"", ""},
      {"<control type='switch' pos='10,20' image='sw'/>",
       "Error loading control  of type switch.\n\nError: Control at position 10,20 has no target."},
      {"<control target='46' image='knob'/>",
       "Error loading control 46 of type .\n\nError: Control attached to multiparameter 45 by specifying '46' (mp "
       "count is 45)."},
      {"<control target='0' image='knob'/>",
       "Error loading control 0 of type .\n\nError: Control attached to multiparameter -1 by specifying '0' (mp count "
       "is 45)."},
      {"<control target='1' type='xypad' target2='0' image='sw'/>",
       "Error loading control 1 of type xypad.\n\nError: XY pad attached to multiparameter -1 by specifying '0' (mp "
       "count is 45)."},
      {"<control target='4,x' type='lock' image='sw'/>",
       "Error loading control 4,x of type lock.\n\nError: Invalid lock multiparameter number 0."},
      {"<control type='analyzer' source='17' size='100,50'/>",
       "Error loading control  of type analyzer.\n\nError: Analyzer has invalid source."},
      {"<control type='tuner' source='0' size='100,50'/>",
       "Error loading control  of type tuner.\n\nError: Tuner has invalid source."},
      {"<control type='analyzer' size='100,50'/>",
       "Error loading control  of type analyzer.\n\nError: Could not find required attribute (source)."},
      {"<control target='presetnext' presetid='nope' image='sw'/>",
       "Error loading control presetnext of type .\n\nError: Unknown preset ID."},
      {"<control target='2' type='meter'/>",
       "Error loading control 2 of type meter.\n\nError: Could not find required attribute (size)."},
      {"<control target='3' type='order' items='a;b;c' size='90,30' enableparams='1,2'/>",
       "Error loading control 3 of type order.\n\nError: Order has incorrect number of enableparams."},
      {"<control target='3' type='order' items='a;b;c' size='90,30' enableparams='1;46;2'/>",
       "Error loading control 3 of type order.\n\nError: Control attached to multiparameter 45 (mp count is 45)."},
  };
  for (const Case& c : cases)
    EXPECT_EQ(BuildError(std::string("<plugin>") + c.elements + "</plugin>"), c.message) << c.elements;
  // The background is checked before any element, and its error is not wrapped.
  EXPECT_EQ(BuildError("<plugin Background='none'><control target='1' image='knob'/></plugin>"),
            "Main image is not available.");
  EXPECT_EQ(editor->placements.Count(), 0);
}

TEST_F(ZCustomEditorBuildTest, AFailedBuildKeepsWhatItBuiltAndTheNextBuildRuns) {
  EXPECT_NE(BuildError("<plugin><control target='1' image='knob'/><control target='99' image='knob'/></plugin>"), "");
  // The first knob stayed a child and is listed by its multiparameter; the failed one is
  // a child nobody lists.
  EXPECT_EQ(editor->placements.Count(), 1);
  EXPECT_EQ(plugin.M(1).EditorControls.Count(), 1);
  EXPECT_FALSE(editor->IsBuilding());
  definition->GetLastChild()->SetAttribute(ZHashedString("target"), ZVariant::FromString(ZString("2")));
  editor->TearDown();
  EXPECT_EQ(plugin.M(1).EditorControls.Count(), 0);
  editor->Build();
  EXPECT_EQ(editor->placements.Count(), 2);
  EXPECT_EQ(plugin.M(2).EditorControls.Count(), 1);
}

TEST_F(ZCustomEditorBuildTest, ABuildStartedDuringABuildReturnsAtOnce) {
  // A hidden multiparameter's first control changes visibility, which relayouts the editor.
  plugin.M(1).Visible.SetOn(false);
  int nested = 0;
  plugin.onRelayout = [&] {
    if (!editor->IsBuilding()) return;
    ++nested;
    const int32_t before = editor->placements.Count();
    editor->Build();
    EXPECT_EQ(editor->placements.Count(), before);
  };
  Open("<plugin><control target='1' image='knob'/><control target='2' image='knob'/></plugin>").Build();
  EXPECT_EQ(nested, 1);
  EXPECT_EQ(editor->placements.Count(), 2);
  plugin.onRelayout = nullptr;
}

TEST_F(ZCustomEditorBuildTest, TheVariantBackgroundAndPositionsComeFromTheDescription) {
  // "GUICount" 2 with a stored choice of 5: variant GUI1.
  StoreGUIChoice(5);
  Open("<plugin GUICount='2'><GUI0 Background='plugin'><control target='1' image='knob'/></GUI0>"
       "<GUI1 Background='small'><control target='2' pos='12;34' image='knob'/>"
       "<control target='3' pos='7,8' image='knob'/></GUI1></plugin>")
      .Build();
  EXPECT_EQ(editor->guiIndex, 1);
  EXPECT_EQ(editor->referenceSize, ZPoint(600, 400));
  ASSERT_EQ(editor->placements.Count(), 2);
  const ZEditorPlacement& p = editor->placements[0];
  EXPECT_EQ(ZPoint(p.left, p.top), ZPoint(12, 34));
  // The knob's width and one frame's height.
  EXPECT_EQ(ZPoint(p.right, p.bottom), ZPoint(12 + 39, 34 + 39));
  EXPECT_EQ(plugin.M(2).EditorControls.Count(), 1);

  // Without "Background" the picture "plugin"; without "GUICount" the root itself.
  StoreGUIChoice(1);
  Open("<plugin><control target='1' image='knob' size='50,60'/></plugin>").Build();
  EXPECT_EQ(editor->guiIndex, 0);
  EXPECT_EQ(editor->referenceSize, ZPoint(2400, 1500));
  EXPECT_EQ(editor->resizeBorder, 24);
  EXPECT_EQ(editor->bottomColour, 0u);
  // "size" overrides the recorded size.
  EXPECT_EQ(editor->placements[0].right, 49);
  EXPECT_EQ(editor->placements[0].bottom, 59);

  Open("<plugin ResizingBorderSize='8' BottomStretch='20' BottomColor='102030'/>").Build();
  EXPECT_EQ(editor->resizeBorder, 8);
  EXPECT_EQ(editor->bottomStretch, 20);
  EXPECT_EQ(editor->bottomColour, 0xFF102030u);
}

TEST_F(ZCustomEditorBuildTest, SortIndexSkippedKindsAndFollowingKnobs) {
  plugin.M(4).Info = ZString("Four's help");
  plugin.M(5).Info = ZString("Five's help");
  Open("<plugin><control target='4' image='knob'/><control target='3' type='dial' image='knob'/>"
       "<control target='5' image='knob' followprevctrl='1'/>"
       "<control target='6' type='switch' image='sw' sortindex='-1'/></plugin>")
      .Build();
  // The dial built nothing and the build went on.
  ASSERT_EQ(editor->placements.Count(), 3);
  EXPECT_EQ(plugin.M(3).EditorControls.Count(), 0);
  // Sort index -1 paints first (below the others).
  EXPECT_EQ(editor->GetChild(0), Placed(2));
  auto* first = dynamic_cast<ZCustomKnob*>(Placed(0));
  auto* second = dynamic_cast<ZCustomKnob*>(Placed(1));
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->linkedNext, second);
  EXPECT_EQ(second->linkedPrevious, first);
  EXPECT_EQ(second->followed, first);
  // The follower takes no help of its own; the leader takes its multiparameter's.
  EXPECT_EQ(Utf8Of(first->helpText), Utf8Of(plugin.M(4).GetHelpText()));
  EXPECT_FALSE(first->helpText.IsEmpty());
  EXPECT_TRUE(second->helpText.IsEmpty());
  // Bound: the parameter knows its control.
  EXPECT_EQ(plugin.M(4).Value.GetControl(), first);
  EXPECT_EQ(editor->GetBoundMultiParameter(second), &plugin.M(5));
}

TEST_F(ZCustomEditorBuildTest, ATriggerSwitchIsNotBoundAndFiresTheTrigger) {
  plugin.M(7).Mode.store(ZMultiParameter::kTrigger);
  Open("<plugin><control target='7' type='switch' image='sw'/><control target='8' type='switch' image='sw'/></plugin>")
      .Build();
  auto* trigger = dynamic_cast<ZCustomSwitch*>(Placed(0));
  auto* plain = dynamic_cast<ZCustomSwitch*>(Placed(1));
  ASSERT_TRUE(trigger && plain);
  EXPECT_TRUE(trigger->clickOnly);
  EXPECT_EQ(plugin.M(7).Value.GetControl(), nullptr);
  EXPECT_EQ(plugin.M(8).Value.GetControl(), plain);
  editor->UpdateWindowLayout();
  plugin.M(7).Value.Write(0.0);
  ZInputEvent press;
  press.kind = ZInputEventKind::MouseLeftDown;
  press.x = trigger->windowPos.x + 5;
  press.y = trigger->windowPos.y + 5;
  EXPECT_EQ(trigger->ProcessEvent(press), 1);
  ZInputEvent release = press;
  release.kind = ZInputEventKind::MouseLeftUp;
  trigger->ProcessEvent(release);
  EXPECT_EQ(plugin.M(7).Value.Value().Get(), 1.0);
}

TEST_F(ZCustomEditorBuildTest, ALockPointsItsMultiparametersAtTheFirstOnesFlag) {
  Open("<plugin><control target='4,5' type='lock' image='sw'/><control target='4,6' type='lock' image='sw'/>"
       "</plugin>")
      .Build();
  EXPECT_EQ(plugin.M(4).EditorLock, &plugin.M(4).LockByte);
  EXPECT_EQ(plugin.M(5).EditorLock, &plugin.M(4).LockByte);
  EXPECT_EQ(plugin.M(6).EditorLock, &plugin.M(4).LockByte);
  auto* lock = dynamic_cast<ZCustomSwitch*>(Placed(0));
  auto* other = dynamic_cast<ZCustomSwitch*>(Placed(1));
  ASSERT_TRUE(lock && other);
  // Two states whatever the element said; the switch sets the flag, and both switches show
  // the flag itself, whoever changed it.
  EXPECT_EQ(lock->frameCount, 2);
  EXPECT_EQ(plugin.M(4).EditorControls.Count(), 0);
  lock->value->SetNormalized(1.0);
  lock->ExecuteOnChange();
  EXPECT_TRUE(plugin.M(4).IsLockSet());
  EXPECT_TRUE(plugin.M(6).IsEditorLocked());
  EXPECT_EQ(other->value->GetNormalized(), 1.0);
  plugin.M(4).LockByte = 0;
  EXPECT_EQ(lock->value->GetNormalized(), 0.0);
  EXPECT_FALSE(plugin.M(5).IsEditorLocked());
}

TEST_F(ZCustomEditorBuildTest, TwoAnalyzersOfOneSourceLeaveOneAnalysisObjectAndTwoGraphs) {
  plugin.SetSampleRate(48000.0);
  Open("<plugin><control type='analyzer' source='1' pos='10,10' size='300,100'/>"
       "<control type='analyzer' source='1' pos='10,10' size='300,100'/>"
       "<control type='analyzer' source='3' pos='10,200' size='300,100'/></plugin>")
      .Build();
  ASSERT_EQ(editor->placements.Count(), 3);
  EXPECT_EQ(editor->GetDisplayCount(), 3);
  EXPECT_NE(definition->analyzers[0], nullptr);
  EXPECT_EQ(definition->analyzers[1], nullptr);
  EXPECT_NE(definition->analyzers[2], nullptr);
  EXPECT_EQ(definition->analyzers[0]->Source, 2);
  EXPECT_FLOAT_EQ(definition->analyzers[0]->Alpha, 0.75f);
  EXPECT_TRUE(definition->displaysActive.load());
  for (int32_t i = 0; i < 2; ++i) {
    auto* view = dynamic_cast<ZEditorAnalyzerView*>(Placed(i));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetSource(), 1);
    EXPECT_EQ(editor->placements[i].right, 309);
  }
  EXPECT_EQ(definition->analyzers[0]->SampleRate, 48000.0);
  // A rate the host sets later reaches the analyzers at the next GUI tick.
  plugin.SetSampleRate(44100.0);
  editor->OnDisplayTick({0});
  EXPECT_EQ(definition->analyzers[0]->SampleRate, 44100.0);
  EXPECT_EQ(definition->analyzers[2]->SampleRate, 44100.0);
  // The switch's teardown empties the slots.
  editor->TearDown();
  EXPECT_EQ(definition->analyzers[0], nullptr);
  EXPECT_FALSE(definition->displaysActive.load());
}

TEST_F(ZCustomEditorBuildTest, EnableGroupsLinkToTheirTitleAcrossEmptyAndEqualGroups) {
  // 1 "A", 2 "", 3 title "a", 4 "a", 5 "B", 6 "a".
  const char* groups[] = {"A", "", "a", "a", "B", "a"};
  for (int32_t i = 0; i < 6; ++i) plugin.M(i + 1).Group = ZString(groups[i]);
  plugin.M(3).EditorMode = 17;
  ZCustomEditorWindow::LinkEnableGroups(plugin);
  const ZMultiParameter* expected[] = {&plugin.M(3), &plugin.M(3), nullptr, &plugin.M(3), nullptr, nullptr};
  for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(plugin.M(i + 1).GroupSwitch, expected[i]) << i + 1;
}

TEST_F(ZCustomEditorBuildTest, TheFirstBuildSizesAResizableEditorFromThePicture) {
  plugin.SetEditorSize(0, 0);
  Open("<plugin Background='small'><control target='1' pos='100,40' image='knob' size='200,60'/></plugin>").Build();
  // Half the picture at display scale 1, the minimum half of that.
  EXPECT_EQ(editor->size, ZPoint(300, 200));
  EXPECT_EQ(editor->minSize, ZPoint(150, 100));
  EXPECT_EQ(editor->scale[0], 0.5);
  editor->ComputeGeometry();
  EXPECT_EQ(Placed(0)->pos, ZPoint(50, 20));
  EXPECT_EQ(Placed(0)->size, ZPoint(100, 30));
  EXPECT_EQ(static_cast<ZCustomKnob*>(Placed(0))->scaleX, 0.5);
  // A stored size keeps the picture's aspect ratio.
  plugin.SetEditorSize(450, 450);
  Open("<plugin Background='small'/>").Build();
  EXPECT_EQ(editor->size, ZPoint(450, 300));
  EXPECT_EQ(plugin.GetEditorWidth(), 450);
  EXPECT_EQ(plugin.GetEditorHeight(), 300);
}

TEST_F(ZCustomEditorBuildTest, TheGUISwitchAlternatesVariantsAndKeepsTheValues) {
  StoreGUIChoice(0);
  Open("<plugin GUICount='2'><GUI0><control target='1' image='knob'/></GUI0>"
       "<GUI1><control target='1' type='switch' image='sw'/><control target='2' image='knob'/></GUI1></plugin>")
      .Build();
  plugin.M(1).Value.Write(0.25);
  ASSERT_EQ(editor->placements.Count(), 1);
  const struct {
    int32_t variant, stored, placements;
  } steps[] = {{1, 1, 2}, {0, 2, 1}, {1, 1, 2}};  // the build reduces the stored choice
  for (const auto& s : steps) {
    editor->OnSwitchGUI({nullptr, Placed(0), 0});
    // Posted, not run: the button is still there.
    EXPECT_EQ(editor->guiIndex, s.variant == 1 ? 0 : 1);
    ZEventQueue::GUIQueue().ExecutePendingEvents();
    EXPECT_EQ(editor->guiIndex, s.variant);
    EXPECT_EQ(StoredGUIChoice(), s.stored);
    EXPECT_EQ(editor->placements.Count(), s.placements);
    EXPECT_EQ(editor->GetChildCount(), s.placements);
    EXPECT_EQ(plugin.M(1).EditorControls.Count(), 1);
    EXPECT_EQ(plugin.M(1).Value.Value().Get(), 0.25);
  }
  // Without "GUICount" the switch still stores and rebuilds the one variant.
  Open("<plugin><control target='1' image='knob'/></plugin>").Build();
  ZControl* before = Placed(0);
  editor->SwitchGUI({nullptr, nullptr, 0});
  EXPECT_EQ(StoredGUIChoice(), 1);
  EXPECT_EQ(editor->guiIndex, 0);
  ASSERT_EQ(editor->placements.Count(), 1);
  EXPECT_EQ(plugin.M(1).EditorControls.Count(), 1);
  EXPECT_EQ(plugin.M(1).EditorControls[0], Placed(0));
  (void)before;
  // Closing the editor: no multiparameter keeps a control.
  Close();
  for (int32_t i = 1; i <= 45; ++i) EXPECT_EQ(plugin.M(i).EditorControls.Count(), 0) << i;
}

TEST_F(ZCustomEditorBuildTest, OversamplingAndBypassButtons) {
  plugin.SetSampleRate(48000.0);
  Open("<plugin maxoversampling='8'><control target='oversampling' type='switch' image='sw' count='4'/>"
       "<control target='bypass' image='sw'/>"
       "<control type='analyzer' source='1' size='300,100' hideonbypass='1'/>"
       "<control target='9' image='knob' hideonbypass='1'/><control target='10' image='knob'/></plugin>")
      .Build();
  definition->ConfigureFromRoot();
  auto* oversampling = dynamic_cast<ZCustomSwitch*>(Placed(0));
  ASSERT_NE(oversampling, nullptr);
  EXPECT_EQ(oversampling->value, &definition->oversampling);
  oversampling->value->SetNormalized(2.0 / 3.0);
  oversampling->ExecuteOnChange();
  EXPECT_EQ(plugin.GetOversamplingFactor(), 4);

  auto* bypass = dynamic_cast<ZCustomSwitch*>(Placed(1));
  ASSERT_NE(bypass, nullptr);
  const auto shown = [&] { return std::make_tuple(Placed(2)->IsVisible(), Placed(3)->IsVisible(), Placed(4)->IsVisible()); };
  EXPECT_EQ(shown(), std::make_tuple(true, true, true));
  for (bool on : {true, false}) {
    bypass->value->SetNormalized(on ? 1.0 : 0.0);
    bypass->ExecuteOnChange();
    ZEventQueue::GUIQueue().ExecutePendingEvents();
    EXPECT_EQ(plugin.Bypass().IsOn(), on);
    EXPECT_EQ(shown(), std::make_tuple(!on, !on, true)) << on;
  }
}

TEST_F(ZCustomEditorBuildTest, TurningAKnobMovesItsMultiparameterAndAHostChangeRepaintsIt) {
  Open("<plugin><control target='20' image='knob'/></plugin>").Build();
  auto* knob = dynamic_cast<ZCustomKnob*>(Placed(0));
  ASSERT_NE(knob, nullptr);
  EXPECT_EQ(knob->frameCount, 10);
  knob->value->SetNormalized(1.0);
  knob->ExecuteOnChange();
  EXPECT_EQ(plugin.M(20).Value.Value().Get(), 1.0);
  EXPECT_EQ(knob->GetPosition(), 1.0);
  // The last frame is painted.
  ZRecordingDrawer& d = Paint(knob, 40, 40);
  ASSERT_FALSE(d.calls.empty());
  EXPECT_EQ(d.calls[0].source.top, 360);
}

// An editor that counts the settings dialogs instead of showing them.
class DialogEditor : public ZCustomEditorWindow {
public:
  using ZCustomEditorWindow::ZCustomEditorWindow;
  void SaveSettingsFile() override { ++saves; }
  void LoadSettingsFile() override { ++loads; }
  int saves = 0, loads = 0;
};

// A click on a command button: press and release inside it with the key state.
void Click(ZControl* button, uint8_t keys = 0) {
  ZInputEvent e;
  e.kind = ZInputEventKind::MouseLeftDown;
  e.x = button->windowPos.x + button->GetWidth() / 2;
  e.y = button->windowPos.y + button->GetHeight() / 2;
  e.keyState = keys;
  button->ProcessEvent(e);
  e.kind = ZInputEventKind::MouseLeftUp;
  button->ProcessEvent(e);
}

// Every left click on "A" or "B" toggles the slot once, the lit button's included, and
// afterwards exactly the active slot's button is lit (its "on" frame painted).
TEST_F(ZCustomEditorBuildTest, EveryClickOnAOrBTogglesTheSlotOnceAndLightsTheActiveOne) {
  Open("<plugin><control target='a' image='sw'/><control target='b' image='sw' pos='40,0'/></plugin>");
  definition->UpdateSlotSwitches();
  editor->Build();
  editor->UpdateWindowLayout();
  auto* a = dynamic_cast<ZCustomSwitch*>(Placed(0));
  auto* b = dynamic_cast<ZCustomSwitch*>(Placed(1));
  ASSERT_TRUE(a && b);
  const auto lit = [&](ZCustomSwitch* s) {
    const bool on = s->value->GetNormalized() >= 0.5;
    // The painted frame agrees with the value: frame 1 of the 30 x 60 strip is "on".
    ZRecordingDrawer& d = Paint(s, 30, 30);
    EXPECT_FALSE(d.calls.empty());
    if (!d.calls.empty()) {
      EXPECT_EQ(d.calls[0].source.top, on ? 30 : 0);
    }
    return on;
  };
  struct Step {
    const char* what;
    ZCustomSwitch* button;
    int slotAfter;
  };
  // From slot A: the lit A, the lit B, the unlit B, the unlit A.
  const Step steps[] = {{"lit A", a, 1}, {"lit B", b, 0}, {"unlit B", b, 1}, {"unlit A", a, 0}};
  ASSERT_EQ(definition->activeSlot, 0);
  ASSERT_TRUE(lit(a));
  ASSERT_FALSE(lit(b));
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    Click(step.button);
    EXPECT_EQ(definition->activeSlot, step.slotAfter);
    EXPECT_EQ(lit(a), step.slotAfter == 0);
    EXPECT_EQ(lit(b), step.slotAfter == 1);
  }
  // A right click changes nothing.
  ZInputEvent right;
  right.kind = ZInputEventKind::MouseRightDown;
  right.x = a->windowPos.x + 5;
  right.y = a->windowPos.y + 5;
  a->ProcessEvent(right);
  right.kind = ZInputEventKind::MouseRightUp;
  a->ProcessEvent(right);
  EXPECT_EQ(definition->activeSlot, 0);
  EXPECT_TRUE(lit(a));
}

// A press that the alpha test of "A" rejects (its picture is transparent there) goes to
// the control below it, in every mode the switch template knows; only a release after an
// opaque press toggles the slot, once. The template's own paths (an item's value, the
// position, the arrows) would set the shown value without switching the slot.
TEST_F(ZCustomEditorBuildTest, AClickOnlySwitchHandsRejectedPressesToTheControlBelowInEveryMode) {
  // Two frames, each transparent on its left half.
  ZBitmap half;
  half.SetSize(30, 60);
  for (int32_t y = 0; y < 60; ++y)
    for (int32_t x = 0; x < 30; ++x) half.Pixels[x + y * 30] = (ZFrameColor(y / 30).GetValue() & 0x00FFFFFFu) | (x < 15 ? 0u : 0xFF000000u);
  AddBitmap("half", half);
  struct Mode {
    const char* name;
    const char* attributes;
    const char* children;
  };
  const Mode modes[] = {
      {"click", "", ""},
      {"position", " clickswitch='0'", ""},
      {"arrows", " arrows='1'", ""},
      {"items", "", "<item value='0' pos='0,0' size='30,30'/>"},
  };
  for (const Mode& mode : modes) {
    for (const bool opaque : {false, true}) {
      SCOPED_TRACE(std::string(mode.name) + (opaque ? ", opaque" : ", transparent"));
      Open(std::string("<plugin><control target='a' image='half' minclickalpha='128'") + mode.attributes + ">" +
           mode.children + "</control></plugin>");
      definition->UpdateSlotSwitches();
      editor->Build();
      editor->UpdateWindowLayout();
      auto* a = dynamic_cast<ZCustomSwitch*>(Placed(0));
      ASSERT_NE(a, nullptr);
      ASSERT_TRUE(a->clickOnly);
      // The control below the switch (later siblings lie underneath).
      auto* below = new ZProbeControl(editor, ZString("Below"));
      below->pos = a->pos;
      below->size = a->size;
      editor->UpdateWindowLayout();
      ASSERT_EQ(definition->activeSlot, 0);
      ASSERT_GE(a->value->GetNormalized(), 0.5);
      ZInputEvent e;
      e.kind = ZInputEventKind::MouseLeftDown;
      e.x = a->windowPos.x + (opaque ? a->GetWidth() * 3 / 4 : a->GetWidth() / 4);
      e.y = a->windowPos.y + a->GetHeight() / 2;
      a->ProcessEvent(e);
      EXPECT_EQ(below->CountKind(ZInputEventKind::MouseLeftDown), opaque ? 0 : 1);
      // Nothing changes on the press.
      EXPECT_EQ(definition->activeSlot, 0);
      EXPECT_GE(a->value->GetNormalized(), 0.5);
      e.kind = ZInputEventKind::MouseLeftUp;
      a->ProcessEvent(e);
      EXPECT_EQ(definition->activeSlot, opaque ? 1 : 0);
      EXPECT_EQ(a->value->GetNormalized() >= 0.5, !opaque);
    }
  }
}

// The bypass button shows the plug-in's bypass whoever changed it (the host's automation,
// a state that sets it quietly), and a click toggles the real state.
TEST_F(ZCustomEditorBuildTest, TheBypassButtonShowsAndTogglesThePluginsBypass) {
  Open("<plugin><control target='bypass' image='sw'/></plugin>").Build();
  editor->UpdateWindowLayout();
  auto* bypass = dynamic_cast<ZCustomSwitch*>(Placed(0));
  ASSERT_NE(bypass, nullptr);
  const auto shownOn = [&] {
    ZRecordingDrawer& d = Paint(bypass, 30, 30);
    EXPECT_FALSE(d.calls.empty());
    return !d.calls.empty() && d.calls[0].source.top == 30;
  };
  EXPECT_FALSE(shownOn());
  // The host automates the parameter.
  plugin.Bypass().SetValueNormalized(1.0);
  EXPECT_TRUE(shownOn());
  // A click switches it off (not on again).
  Click(bypass);
  EXPECT_FALSE(plugin.Bypass().IsOn());
  EXPECT_FALSE(shownOn());
  // A state load writes the state without any event.
  plugin.Bypass().SetNormalizedQuiet(1.0);
  EXPECT_TRUE(shownOn());
  Click(bypass);
  EXPECT_FALSE(plugin.Bypass().IsOn());
  Click(bypass);
  EXPECT_TRUE(plugin.Bypass().IsOn());
}

TEST_F(ZCustomEditorBuildTest, CommandButtonsRunTheirCommands) {
  plugin.SetPluginDefinition(nullptr);
  definition = std::make_unique<ZPluginDefinition>();
  ZParseXML(*definition, "<plugin publicmulti='2'><control target='A' image='sw'/><control target='b' image='sw'/>"
                         "<control target='copyab' image='sw'/><control target='PANIC' image='sw'/>"
                         "<control target='logo' image='sw' pos='5,6'/><control target='presetnext' image='sw'/>"
                         "<control target='Undo' image='sw'/></plugin>");
  definition->ConfigureFromRoot();
  plugin.SetPluginDefinition(definition.get());
  auto* dialogs = new DialogEditor(module->GetRootControl(), ZString("Editor"), &plugin, false);
  editor = dialogs;
  editor->pictures = &pictures;
  editor->Build();
  editor->UpdateWindowLayout();
  ASSERT_EQ(editor->placements.Count(), 7);
  // "a" and "b" show the definition's switches.
  auto* a = dynamic_cast<ZCustomSwitch*>(Placed(0));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->value, &definition->switchA);
  EXPECT_EQ(dynamic_cast<ZCustomSwitch*>(Placed(1))->value, &definition->switchB);
  EXPECT_EQ(definition->activeSlot, 0);
  Click(a);
  EXPECT_EQ(definition->activeSlot, 1);
  // Ctrl-click saves, Alt-click loads, a plain click copies the slot.
  Click(Placed(2), KeyStateCtrl);
  Click(Placed(2), KeyStateAlt);
  EXPECT_EQ(dialogs->saves, 1);
  EXPECT_EQ(dialogs->loads, 1);
  Click(Placed(3));
  EXPECT_EQ(plugin.resets, 1);
  // An unknown word is a passive picture with its place.
  EXPECT_EQ(editor->placements[4].left, 5);
  EXPECT_EQ(editor->placements[4].top, 6);
  Click(Placed(4));
  // A step button without "presetid" serves the main preset group (index 0).
  EXPECT_EQ(reinterpret_cast<intptr_t>(Placed(5)->attachedData.Find(0)), 0);
  EXPECT_EQ(reinterpret_cast<intptr_t>(Placed(5)->attachedData.Find(1)), 1);
  EXPECT_TRUE(static_cast<ZCustomSwitch*>(Placed(6))->clickEvent.MayHaveSubscribers());
  EXPECT_FALSE(static_cast<ZCustomSwitch*>(Placed(4))->clickEvent.MayHaveSubscribers());
}

// Records the programs started instead of starting them.
class StartRecorder final : public ZProcess {
public:
  StartRecorder() : previous_(ZProcess::Install(this)) {}
  ~StartRecorder() override { ZProcess::Install(previous_); }
  int Start(const ZProcessStart& start) override {
    std::string line = ZPlatformUtf16ToUtf8(start.program);
    for (const std::u16string& a : start.arguments) line += "|" + ZPlatformUtf16ToUtf8(a);
    lines.push_back(line);
    return 0;
  }
  std::vector<std::string> lines;

private:
  ZProcess* previous_;
};

TEST_F(ZCustomEditorBuildTest, HelpAndEmailButtonsOpenTheDefinitionsAddresses) {
  Open("<plugin wwwhelp='https://example.com/manual' email='help@example.com'>"
       "<control target='help' image='sw'/><control target='email' image='sw'/></plugin>")
      .Build();
  editor->UpdateWindowLayout();
  StartRecorder recorder;
  Click(Placed(0));
  Click(Placed(1));
  ASSERT_EQ(recorder.lines.size(), 2u);
  EXPECT_EQ(recorder.lines[0], "xdg-open|https://example.com/manual");
  EXPECT_EQ(recorder.lines[1].rfind("xdg-open|mailto:help@example.com", 0), 0u) << recorder.lines[1];
}

} // namespace

TEST_F(ZCustomEditorBuildTest, TunersAreFedThroughTheirSlotAndGoWithTheirDisplays) {
  plugin.SetSampleRate(48000.0);
  Open("<plugin><control type='tuner' source='3' pos='10,10' size='200,80' notes='28,33,38,43,47,52,60,62'/>"
       "<control type='tuner' source='4' pos='10,100' size='200,80' polytuner='0'/></plugin>")
      .Build();
  ASSERT_EQ(editor->placements.Count(), 2);
  EXPECT_EQ(editor->placements[0].right, 209);
  auto* view = dynamic_cast<ZTunerDisplay*>(Placed(0));
  auto* slot = dynamic_cast<ZEditorTuner*>(definition->spectrumDisplays[2]);
  ASSERT_NE(view, nullptr);
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(slot->GetDisplay(), view);
  EXPECT_EQ(view->Tuner, &slot->tuner);
  EXPECT_EQ(view->Poly, &slot->poly);
  EXPECT_TRUE(definition->displaysActive.load());
  // Eight notes set the six strings; the empty ends stay empty.
  const int32_t notes[8] = {-1, 28, 33, 38, 43, 47, 52, -1};
  for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(view->Settings.Note[i], notes[i]) << i;
  EXPECT_EQ(view->Flags & ZTunerDisplay::kPolyHidden, 0);
  auto* single = dynamic_cast<ZTunerDisplay*>(Placed(1));
  ASSERT_NE(single, nullptr);
  EXPECT_NE(single->Flags & ZTunerDisplay::kPolyHidden, 0);
  EXPECT_EQ(single->Settings.Note[1], 40);  // the defaults without "notes"

  // Set up for the plug-in's rate by the build; what the audio side feeds the slot reaches
  // the tuner the display shows.
  std::vector<float> sine(48000);
  for (size_t i = 0; i < sine.size(); ++i) sine[i] = float(0.5 * std::sin(2.0 * M_PI * 220.0 * double(i) / 48000.0));
  for (size_t done = 0; done < sine.size(); done += 500) definition->spectrumDisplays[2]->Feed(sine.data() + done, 500);
  double hz = 0.0, deviation = 1.0;
  ZString name;
  ASSERT_TRUE(slot->tuner.GetNote(&hz, &deviation, &name));
  EXPECT_EQ(Utf8Of(name), "A3");
  withPaint = true;
  Paint(view);

  // Closing the editor takes the tuners out of the slots before the displays go.
  Close();
  EXPECT_EQ(definition->spectrumDisplays[2], nullptr);
  EXPECT_EQ(definition->spectrumDisplays[3], nullptr);

  // A second tuner of one source replaces the first one's analysis: the first display is
  // left without tuners and still paints.
  Open("<plugin><control type='tuner' source='1' size='100,40'/><control type='tuner' source='1' size='100,40'/>"
       "</plugin>")
      .Build();
  auto* first = dynamic_cast<ZTunerDisplay*>(Placed(0));
  auto* second = dynamic_cast<ZTunerDisplay*>(Placed(1));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->Tuner, nullptr);
  EXPECT_EQ(first->Poly, nullptr);
  EXPECT_EQ(static_cast<ZEditorTuner*>(definition->spectrumDisplays[0])->GetDisplay(), second);
  Paint(first);
}

TEST_F(ZCustomEditorBuildTest, MetersShowTheirMultiparameterUpOrDown) {
  plugin.M(3).EditorMode = 27;  // "Meter down"
  Open("<plugin><control target='2' type='meter' pos='10,20' size='10,100' color1='00FF00FF' color2='FF0000FF'/>"
       "<control target='3' type='meter' size='10,100' linesize='2'/></plugin>")
      .Build();
  auto* up = dynamic_cast<ZMeter*>(Placed(0));
  auto* down = dynamic_cast<ZMeter*>(Placed(1));
  ASSERT_NE(up, nullptr);
  ASSERT_NE(down, nullptr);
  EXPECT_EQ(editor->placements[0].bottom, 119);
  ASSERT_EQ(up->GetIndicatorCount(), 1);
  auto* level = dynamic_cast<ZMeterIndicator2*>(up->GetIndicator(0));
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->color[0], 0xFF00FF00u);
  EXPECT_EQ(level->color[1], 0xFFFF0000u);
  EXPECT_EQ(static_cast<ZMeterIndicator2*>(down->GetIndicator(0))->color[0], 0xFF000000u);
  EXPECT_EQ(down->segmentSize, 2);
  EXPECT_EQ(plugin.M(2).EditorControls.Count(), 1);
  EXPECT_EQ(plugin.M(2).EditorControls[0], up);

  plugin.M(2).Value.Write(0.25);
  plugin.M(3).Value.Write(0.25);
  withPaint = true;
  Paint(up);
  EXPECT_DOUBLE_EQ(level->fromLevel, 0.0);
  EXPECT_DOUBLE_EQ(level->toLevel, 0.25);
  // The lowest quarter is lit in the first colour, the rest is not.
  const auto green = [](uint32_t p) { return ((p >> 8) & 255) > 100 && ((p >> 16) & 255) < 60; };
  EXPECT_TRUE(green(Pixel(5, 95)));
  EXPECT_FALSE(green(Pixel(5, 40)));
  Paint(down);
  auto* hanging = down->GetIndicator(0);
  EXPECT_DOUBLE_EQ(hanging->fromLevel, 0.25);
  EXPECT_DOUBLE_EQ(hanging->toLevel, 1.0);
}

TEST(ZEditorMeterLevel, SpansFromTheValueHeldToTheRange) {
  const struct {
    double position;
    bool down;
    double from, to;
  } cases[] = {{0.25, false, 0.0, 0.25}, {0.25, true, 0.25, 1.0}, {1.5, false, 0.0, 1.0},
               {-1.0, true, 0.0, 1.0},   {std::nan(""), false, 0.0, 0.0}};
  for (const auto& c : cases) {
    ZFakeValue value;
    value.position = c.position;
    ZEditorMeterLevel level(&value, c.down);
    level.Update();
    EXPECT_EQ(level.fromLevel, c.from) << c.position;
    EXPECT_EQ(level.toLevel, c.to) << c.position;
  }
}

TEST_F(ZCustomEditorBuildTest, BankPadsGetOneLabelledAnchorPerBank) {
  const auto banks = [&](int32_t number, int32_t count, std::vector<const char*> names) {
    ZMultiParameter& m = plugin.M(number);
    m.Mode.store(ZMultiParameter::kBanks);
    m.SetBankCount(count);
    m.XYPad4Banks = true;
    for (size_t i = 0; i < names.size(); ++i) m.BankNames[i] = ZString(names[i]);
  };
  banks(5, 4, {"Near", "", "Far", "Wide"});
  plugin.M(5).XYRatioPower = 2.5;
  banks(7, 5, {});
  banks(45, 4, {});
  Open("<plugin><control target='5' type='xypad' target2='6' image='sw' size='100,100'/>"
       "<control target='7' type='xypad' target2='8' image='sw' size='100,100'/>"
       "<control target='9' type='xypad' target2='10' image='sw' size='100,100'/>"
       "<control target='45' type='xypad' target2='1' image='sw' size='100,100'/></plugin>")
      .Build();
  std::vector<ZTemplateXYPad*> pads;
  for (int32_t i = 0; i < 4; ++i) {
    pads.push_back(dynamic_cast<ZTemplateXYPad*>(Placed(i)));
    ASSERT_NE(pads.back(), nullptr) << i;
  }
  const auto labels = [](ZTemplateXYPad* pad) {
    std::string all;
    for (const ZContentRef& l : pad->labels) all += Utf8Of(l.GetText()) + "|";
    return all;
  };
  // Four banks: the corners, named or lettered, weighted with the ratio power.
  EXPECT_TRUE(pads[0]->IsBankPad());
  EXPECT_EQ(pads[0]->GetPointCount(), 4);
  EXPECT_FALSE(pads[0]->circle);
  EXPECT_EQ(labels(pads[0]), "Near|B|Far|Wide|");
  EXPECT_EQ(pads[0]->GetExponent(), 2.5);
  // Five banks lie on a circle.
  EXPECT_EQ(pads[1]->GetPointCount(), 5);
  EXPECT_TRUE(pads[1]->circle);
  EXPECT_EQ(labels(pads[1]), "A|B|C|D|E|");
  // Not in Banks mode, or the last multiparameter (no next one for Y): a plain pad.
  for (int32_t i : {2, 3}) {
    EXPECT_FALSE(pads[size_t(i)]->IsBankPad()) << i;
    EXPECT_EQ(labels(pads[size_t(i)]), "||||") << i;
  }
  withPaint = true;
  Paint(pads[0]);
  Paint(pads[1]);
}

TEST_F(ZCustomEditorBuildTest, OrderItemsAreSwitchedByTheirEnableParametersOrByInfoLinks) {
  plugin.M(14).Info = ZString("Dry#Delay*15;Wet;Mix");
  Open("<plugin><control target='10' type='order' items='Low;Mid;High' size='300,40' enableparams='11,12;13'/>"
       "<control target='14' type='order' size='300,40'/></plugin>")
      .Build();
  auto* order = dynamic_cast<ZOrderControl*>(Placed(0));
  auto* info = dynamic_cast<ZOrderControl*>(Placed(1));
  ASSERT_NE(order, nullptr);
  ASSERT_NE(info, nullptr);
  ASSERT_NE(order->switchSource, nullptr);
  ASSERT_EQ(order->switchSource->GetSwitchCount(), 3);
  // Item i is on while multiparameter 11 + i is; switching it on in the control moves it.
  plugin.M(11).Value.Write(0.0);
  plugin.M(12).Value.Write(1.0);
  plugin.M(13).Value.Write(0.0);
  EXPECT_TRUE(order->switchSource->ReadSwitch(1));
  EXPECT_FALSE(order->switchSource->ReadSwitch(0));
  order->switchSource->WriteSwitch(2, true);
  EXPECT_GE(plugin.M(13).Value.Value().GetNormalized(), 0.5);
  // Without items of its own the control takes "Info": names, and the first item's link.
  ASSERT_EQ(info->GetItemCount(), 3);
  EXPECT_EQ(Utf8Of(info->items[1].content.GetText()), "Wet");
  ASSERT_NE(info->switchSource, nullptr);
  EXPECT_TRUE(info->switchSource->HasSwitch(0));
  EXPECT_FALSE(info->switchSource->HasSwitch(1));
  // The rebuild leaves no link behind a destroyed control.
  editor->SwitchGUI({nullptr, nullptr, 0});
  plugin.M(15).Value.Write(1.0);
  plugin.M(15).Value.Changed(true, true, true);
  ZEventQueue::GUIQueue().ExecutePendingEvents();
}
