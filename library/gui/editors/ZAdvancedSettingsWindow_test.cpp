// The signal generator editor's advanced settings window, headless: its groups, the custom
// sample controls, the harmonic events, the Transformations panel, the editor's toggle and
// the deferred regeneration of a shape block's generator.
#include "library/gui/editors/ZAdvancedSettingsWindow.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/gui/controls/ZButton.h"
#include "library/gui/controls/ZCheckBox.h"
#include "library/gui/controls/ZKnob.h"
#include "library/gui/controls/ZPanel.h"
#include "library/gui/controls/ZValueButton.h"
#include "library/gui/editors/ZEnvelopeEditor.h"
#include "library/gui/editors/ZSignalGeneratorEditor.h"
#include "library/gui/editors/testing/ZGeneratorWindowTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Keeps the harmonic index of each received event in arrival order, so one comparison of the list
// checks both which harmonic was sent and how often.
struct HarmonicEvents : ZEventReceiver {
  void On(const ZHarmonicKnobEvent& e) { indexes.push_back(e.harmonic); }
  std::vector<int32_t> indexes;
};

// The tests share the generator G() and the editor of the base fixture. Make builds a fresh window
// over that generator, so a test that needs a certain starting state sets it on G() before calling
// Make.
class ZAdvancedSettingsWindowTest : public ZGeneratorWindowTest {
protected:
  std::unique_ptr<ZAdvancedSettingsWindow> Make() {
    return std::make_unique<ZAdvancedSettingsWindow>(&G(), editor);
  }
  // Returns the ids in the order of the list, so that an equality check also catches a box that is
  // missing, added or moved.
  static std::vector<std::string> Ids(const std::vector<ZCheckBox*>& boxes) {
    std::vector<std::string> ids;
    for (ZCheckBox* b : boxes) ids.push_back(Utf8Of(b->id));
    return ids;
  }
  // Copies the samples out of the generator's table. Keeping the pointer instead would compare the
  // table with itself after a regeneration and hide the change.
  std::vector<float> Wave() { return std::vector<float>(G().Table(), G().Table() + ZSignalGenerator::kTableSize); }
};

TEST_F(ZAdvancedSettingsWindowTest, TheSettingsGroupShowsPositionOnlyForAGeneratorWithOne) {
  // A negative Position stands for a generator without one, and 0.25 below for one that has it.
  // The box list is checked on newly built windows, hence a second Make after the change.
  G().Position = -1.0;
  auto without = Make();
  EXPECT_EQ(Utf8Of(without->id), "SignalGenerator_AdvancedSettings");
  EXPECT_EQ(Utf8Of(without->GetCaption()), "Advanced settings");
  EXPECT_EQ(Ids(without->checkBoxes), (std::vector<std::string>{"Normalize", "Invert", "Crossfading", "Interpolate10"}));
  EXPECT_EQ(without->minClientSize.x, 300);
  without.reset();
  G().Position = 0.25;
  auto with = Make();
  EXPECT_EQ(Ids(with->checkBoxes),
            (std::vector<std::string>{"Normalize", "Invert", "Crossfading", "Position", "Interpolate10"}));
  // Position sits between Crossfading and Interpolate10, so index 3 is Interpolate10 in the first
  // window and Position in this one.
  EXPECT_EQ(Utf8Of(with->checkBoxes[3]->GetContent().GetText()), "Show position");
}

TEST_F(ZAdvancedSettingsWindowTest, TheSwitchesEditTheGeneratorAndApplyAtOnce) {
  auto w = Make();
  G().Settings.Shape = ZSignalGenerator::kSaw;
  // Settings holds the edited values and Active the block the generator works with. Both this copy
  // and the regeneration must come before the snapshot, or the saw itself would count as a change
  // later.
  G().CopySettingsBlock();
  G().Regenerate();
  const std::vector<float> before = Wave();
  ZCheckBox* invert = w->checkBoxes[1];
  ASSERT_EQ(Utf8Of(invert->id), "Invert");
  EXPECT_EQ(invert->GetState(), 0);
  invert->Toggle();
  EXPECT_TRUE(G().Invert);
  EXPECT_NE(Wave(), before); // the saw, inverted, at once
  invert->Toggle();
  EXPECT_FALSE(G().Invert);
  // The comparison is exact, sample by sample: switching Invert off again has to rebuild the very
  // same wave, with nothing left over from the inverted one.
  EXPECT_EQ(Wave(), before);
}

TEST_F(ZAdvancedSettingsWindowTest, DepthAndClearNeedACustomSample) {
  auto w = Make();
  ASSERT_NE(w->depthKnob, nullptr);
  EXPECT_FALSE(w->depthKnob->IsReallyEnabled());
  EXPECT_FALSE(w->clearButton->IsReallyEnabled());
  EXPECT_TRUE(w->loadButton->IsReallyEnabled());
  // Replaces the file dialog: it fills the sample with one channel of 1024 frames, the first half
  // at 0.5 and the second at -0.5, and returns true as if the user had picked a file.
  dialogs.audio = [](ZSampleBuffer& sample) {
    sample.SetFormat(1, 48000.0, 1024, true);
    for (int32_t i = 0; i < 1024; ++i) sample.GetChannel(0)[i] = i < 512 ? 0.5f : -0.5f;
    return true;
  };
  // The handler is called directly with a hand-made click event, which carries just the button.
  // The enabled states are read right after the call, so the handler has to update them itself.
  w->OnLoadSample({nullptr, w->loadButton, 0, 0, 0});
  EXPECT_TRUE(G().CustomSamplePresent);
  EXPECT_TRUE(w->depthKnob->IsReallyEnabled());
  EXPECT_TRUE(w->clearButton->IsReallyEnabled());
  EXPECT_EQ(dialogs.calls.back(), "Load a custom sample");
  w->OnClearSample({nullptr, w->clearButton, 0, 0, 0});
  EXPECT_FALSE(G().CustomSamplePresent);
  EXPECT_FALSE(w->depthKnob->IsReallyEnabled());
  EXPECT_FALSE(w->clearButton->IsReallyEnabled());
}

TEST_F(ZAdvancedSettingsWindowTest, HarmonicButtonsSendTheirHarmonicIndex) {
  auto w = Make();
  // Separate receivers for level and phase, so that an event sent through the wrong one of the two
  // shows up.
  HarmonicEvents levels, phases;
  G().HarmonicLevelEvent.Subscribe(&levels, &HarmonicEvents::On);
  G().HarmonicPhaseEvent.Subscribe(&phases, &HarmonicEvents::On);
  ASSERT_NE(w->fundamentalButton, nullptr);
  EXPECT_EQ(Utf8Of(w->fundamentalButton->id), "1");
  // Harmonic 5: index 3 of harmonics 2..8.
  ZValueButton* level = w->levelButtons[3];
  ZValueButton* phase = w->phaseButtons[3];
  ASSERT_NE(level, nullptr);
  ASSERT_NE(phase, nullptr);
  EXPECT_EQ(Utf8Of(level->id), "5");
  EXPECT_EQ(Utf8Of(phase->id), "5phase");
  // Both tags come from index 3: the level button has the even number 2 * 3 = 6 and the phase
  // button the odd one after it, 7.
  EXPECT_EQ(ZAdvancedSettingsWindow::TagOf(level), 6);
  EXPECT_EQ(ZAdvancedSettingsWindow::TagOf(phase), 7);
  // SetNormalized changes the value and ExecuteOnChange then reports it, which is what carries it
  // into the generator's settings and sends the harmonic event.
  ASSERT_TRUE(phase->value->SetNormalized(0.25));
  phase->ExecuteOnChange();
  EXPECT_EQ(G().Settings.HarmonicPhase[3], 0.25);
  EXPECT_EQ(phases.indexes, (std::vector<int32_t>{3}));
  // The phase edit must not reach the level receiver. This has to be checked before the level
  // button is used below.
  EXPECT_TRUE(levels.indexes.empty());
  ASSERT_TRUE(level->value->SetNormalized(1.0));
  level->ExecuteOnChange();
  EXPECT_EQ(G().Settings.Harmonic[3], 1.0);
  EXPECT_EQ(levels.indexes, (std::vector<int32_t>{3}));
}

TEST_F(ZAdvancedSettingsWindowTest, TransformationsStartCollapsedOnlyWhileBothAreOff) {
  struct Case {
    bool shape, amplitude, collapsed;
  } cases[] = {{false, false, true}, {true, false, false}, {false, true, false}, {true, true, false}};
  // Covers the four combinations of the two switches. They are set before Make, because the
  // panel's collapsed state is checked as the window builds it, without a later toggle.
  for (const Case& c : cases) {
    G().TransformEnable = c.shape;
    G().AmplitudeTransformEnable = c.amplitude;
    auto w = Make();
    ASSERT_NE(w->transformations, nullptr);
    // The two flags are printed on failure, so "10" names the case with the shape transform on and
    // the amplitude transform off.
    EXPECT_EQ(w->transformations->IsCollapsed(), c.collapsed) << c.shape << c.amplitude;
    ASSERT_NE(w->shapeTransform, nullptr);
    // Comparing addresses proves that the editors work on the generator's own curves and not on
    // copies.
    EXPECT_EQ(w->shapeTransform->GetEnvelope(), &G().Transform);
    EXPECT_EQ(w->amplitudeTransform->GetEnvelope(), &G().AmplitudeTransform);
    // Each editor is governed by its enable switch.
    EXPECT_EQ(w->shapeTransform->IsReallyEnabled(), c.shape);
    EXPECT_EQ(w->amplitudeTransform->IsReallyEnabled(), c.amplitude);
  }
}

TEST_F(ZAdvancedSettingsWindowTest, TheAdvancedButtonHidesAndShowsTheSameWindow) {
  const ZClickEventInfo click{nullptr, editor->advancedButton, 0, 0, 0};
  ASSERT_NE(editor->advancedButton, nullptr);
  // The first click creates the window, the second hides it without destroying it, and the third
  // shows the same object again. The pointer kept in first therefore stays valid through the whole
  // test.
  editor->OnOpenAdvancedSettings(click);
  ZAdvancedSettingsWindow* first = editor->GetAdvancedSettings();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->IsReallyVisible());
  // A change made before hiding. After the window returns, both the box and the generator must
  // still have Normalize off.
  first->checkBoxes[0]->Toggle(); // Normalize off
  editor->OnOpenAdvancedSettings(click);
  EXPECT_EQ(editor->GetAdvancedSettings(), first);
  EXPECT_FALSE(first->IsReallyVisible());
  editor->OnOpenAdvancedSettings(click);
  EXPECT_EQ(editor->GetAdvancedSettings(), first);
  EXPECT_TRUE(first->IsReallyVisible());
  EXPECT_EQ(first->checkBoxes[0]->GetState(), 0);
  EXPECT_FALSE(G().Normalize);
}

TEST_F(ZAdvancedSettingsWindowTest, AKnobOfAnAssignableShapeBlockGeneratorWaitsForTheRegeneration) {
  int owner = 0;
  // A non-null Owner together with Assignable selects the deferred path. The int has no meaning
  // beyond supplying an address.
  G().Owner = &owner;
  G().Assignable = true;
  G().Settings.Shape = ZSignalGenerator::kSaw;
  G().CopySettingsBlock();
  G().Regenerate();
  editor->OnOpenAdvancedSettings({nullptr, editor->advancedButton, 0, 0, 0});
  ZAdvancedSettingsWindow* w = editor->GetAdvancedSettings();
  ASSERT_NE(w, nullptr);
  ZChangeCounter changes(editor);
  const std::vector<float> before = Wave();
  ZKnob* skew = w->shapeKnobs[1];
  ASSERT_NE(skew, nullptr);
  EXPECT_EQ(Utf8Of(skew->id), "Skew");
  ASSERT_TRUE(skew->value->SetNormalized(0.9));
  skew->ExecuteOnChange();
  // The edit is reported at once while the table still holds the old wave. The regeneration waits
  // as a single pending event in the generator's panel events.
  EXPECT_EQ(changes.changes, 1);
  EXPECT_EQ(Wave(), before);
  EXPECT_EQ(G().PanelEvents[ZSignalGeneratorEditor::kRegenerateEvent].PendingCount(), 1);
  // Runs the waiting events by hand, as no message loop turns here. After this the new wave and
  // the new Skew in the active block must both be there.
  ZEventQueue::GUIQueue().ExecutePendingEvents();
  EXPECT_NE(Wave(), before);
  EXPECT_DOUBLE_EQ(G().Active.Skew, G().Settings.Skew);
}

TEST_F(ZAdvancedSettingsWindowTest, BoundValuesAreClampedAndPresetsKeepTheOperations) {
  // Out-of-range values are put in before the window exists. Building it must pull them to the
  // nearest limit: 25 becomes 10 and -3 becomes -1.
  G().Settings.PostScale = 25.0;
  G().Settings.Skew = -3.0;
  auto w = Make();
  EXPECT_EQ(G().Settings.PostScale, 10.0);
  EXPECT_EQ(G().Settings.Skew, -1.0);
  ZXMLNode preset(ZString("preset"));
  G().Settings.Halve = 0.5;
  ASSERT_TRUE(w->SavePreset(preset, 0, nullptr, true, ZString("p")));
  G().Settings.Halve = 0.0;
  // Clears Halve in the active block as well, so that the 0.5 found in both blocks afterwards can
  // have come from nowhere but LoadPreset.
  G().CopySettingsBlock();
  ASSERT_TRUE(w->LoadPreset(preset, nullptr));
  EXPECT_EQ(G().Settings.Halve, 0.5);
  EXPECT_EQ(G().Active.Halve, 0.5);
}

} // namespace
