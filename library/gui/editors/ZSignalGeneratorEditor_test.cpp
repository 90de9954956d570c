/*
 * Drives a signal generator editor through its handlers, control events and saved state, and
 * checks what reaches the generator behind it. An edit writes to Settings; ApplyChange then brings
 * Active up to date and rebuilds the wave, at once or, for a generator that is both owned and
 * assignable, through a queued event. Posted events wait in the GUI queue until Pump runs it, so
 * the order of edit, check and Pump matters in many tests. The fixtures named after pages and tool
 * windows are aliases of the first one and share its setup. Tests that replace the host factory
 * put the previous one back afterwards.
 */
#include "library/gui/editors/ZSignalGeneratorEditor.h"

#include "library/gui/controls/ZButton.h"
#include "library/gui/controls/ZKnob.h"
#include "library/gui/controls/ZMenu.h"
#include "library/gui/controls/ZValueButton.h"
#include "library/gui/controls/ZZoomer.h"
#include "library/gui/ZGraphEditor.h"
#include "library/core/math/ZRandom.h"
#include "library/gui/editors/ZCustomShapeEditor.h"
#include "library/gui/editors/ZSignalShapeViewer.h"
#include "library/gui/editors/ZStepSequencerWindow.h"
#include "library/gui/editors/testing/ZSignalGeneratorEditorTesting.h"
#include "library/gui/graphics/ZBitmap.h"
#include "library/gui/testing/ZGraphTestSupport.h"
#include "library/core/string/ZKey.h"
#include "library/io/module/ZSharedResources.h"
#include "library/io/xml/ZXMLNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

namespace K = ZInputEventKind;

// Counts deliveries and ignores the event's content. Tests that must tell two events apart
// therefore subscribe a separate instance to each.
struct GeneratorEvents : ZEventReceiver {
  void On(const ZSignalGeneratorEvent&) { ++count; }
  int count = 0;
};

class ZSignalGeneratorEditorTest : public ZGraphTest {
protected:
  void SetUp() override {
    ZGraphTest::SetUp();
    auto made = std::make_unique<ZTestSignalGeneratorHost>();
    // The raw pointer is taken before the move, since made is null afterwards. The host then
    // belongs to the editor, so host may be used just as long as the editor lives.
    host = made.get();
    editor = new ZSignalGeneratorEditor(window.get(), ZString("Editor"), std::move(made));
    // Watching starts after construction, so a test begins with a count of zero whatever the
    // constructor did.
    changes.Watch(editor);
  }
  void TearDown() override {
    // Runs what is still queued while the editor and its window exist, before the base class tears
    // them down.
    ZEventQueue::GUIQueue().ExecutePendingEvents();
    ZGraphTest::TearDown();
  }
  ZSignalGenerator& G() { return editor->GetGenerator(); }
  static void Pump() { ZEventQueue::GUIQueue().ExecutePendingEvents(); }
  // A copy of the published wave.
  std::vector<float> Wave() { return std::vector<float>(G().Table(), G().Table() + ZSignalGenerator::kTableSize); }

  ZTestSignalGeneratorHost* host = nullptr;
  ZSignalGeneratorEditor* editor = nullptr;
  ZChangeCounter changes;
};

TEST_F(ZSignalGeneratorEditorTest, TheSignalTypeMenuListsSixteenTypesInFourColumnsAndReplacesItself) {
  editor->ShowSignalTypeMenu();
  ZMenu* first = editor->GetSignalTypeMenu();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(Utf8Of(first->id), "SignalTypeMenu");
  EXPECT_EQ(first->columnCount, 4);
  ASSERT_EQ(first->RowCount(), 16);
  for (int32_t t = 0; t < 16; ++t) {
    // The command equals the type number, so the value of a chosen row can be used as a shape
    // without a lookup table.
    EXPECT_EQ(first->GetRow(t)->command, t);
    EXPECT_EQ(Utf8Of(first->GetRow(t)->content.GetText()), ZSignalGenerator::ShapeName(t));
    const ZContent* c = first->GetRow(t)->content.Get();
    // The row must point at the very bitmap the editor hands out, so drawing the menu needs no
    // copies of the icons.
    EXPECT_EQ(c->ImageBitmap, editor->GetSignalTypeIcon(t));
    EXPECT_EQ(c->ImagePosition, ZContent::kImageAbove);
    EXPECT_EQ(c->FontIndex, 25);
  }
  EXPECT_EQ(editor->CountIconsDrawn(), 16);
  editor->ShowSignalTypeMenu();
  // Showing the menu again must not add to the old rows: the count stays 16 and does not become
  // 32.
  EXPECT_EQ(editor->GetSignalTypeMenu()->RowCount(), 16);
  EXPECT_EQ(editor->CountIconsDrawn(), 16); // drawn once per editor
}

TEST_F(ZSignalGeneratorEditorTest, ARightClickOnTheViewerOpensTheMenuAndCtrlResetsThePhaseInstead) {
  GeneratorEvents phase;
  G().PanelEvents[ZSignalGeneratorEditor::kPhaseEvent].Subscribe(&phase, &GeneratorEvents::On);
  editor->viewer->mouseEvents[ZControl::kRightClick].ExecuteImmediately({nullptr, editor->viewer, 10, 10, 0});
  EXPECT_NE(editor->GetSignalTypeMenu(), nullptr);
  // Opening the menu is not an edit, so no change is reported yet.
  EXPECT_EQ(changes.changes, 0);

  // A second editor is needed because the first one already has a menu, and the Ctrl click has to
  // leave GetSignalTypeMenu() null.
  ZSignalGeneratorEditor* other = new ZSignalGeneratorEditor(window.get(), ZString("Other"),
                                                             std::make_unique<ZTestSignalGeneratorHost>());
  ZChangeCounter otherChanges(other);
  other->GetGenerator().Settings.Phase = 0.4;
  // The handler learns of Ctrl from the service's key state; the click event below has the same
  // fields as the plain one above.
  service->keys = KeyStateCtrl;
  other->viewer->mouseEvents[ZControl::kRightClick].ExecuteImmediately({nullptr, other->viewer, 10, 10, 0});
  EXPECT_EQ(other->GetSignalTypeMenu(), nullptr);
  EXPECT_EQ(other->GetGenerator().Settings.Phase, 0.0);
  EXPECT_EQ(other->GetGenerator().Active.Phase, 0.0); // regenerated at once
  EXPECT_EQ(otherChanges.changes, 1);
}

TEST_F(ZSignalGeneratorEditorTest, IconsAreOddSizedFilledCurvesAtAQuarterOfTheColour) {
  const ZColor c = ZGraphRecordingDrawer(&bitmap, editor).GetStdColor(1);
  // A quarter of the colour's alpha, rounded by adding one first: 255 gives 256 / 4 = 64, and 127
  // gives 128 / 4 = 32. The mask keeps seven bits, which these results fit into.
  const uint8_t fillAlpha = uint8_t(((c.alpha + 1) / 4) & 127);
  if (c.alpha == 255) {
    EXPECT_EQ(fillAlpha, 64);
  }
  for (int32_t type : {int32_t(ZSignalGenerator::kSine), int32_t(ZSignalGenerator::kSaw), int32_t(ZSignalGenerator::kRectangle), 0}) {
    ZBitmap* icon = editor->GetSignalTypeIcon(type);
    ASSERT_NE(icon, nullptr);
    // The icons are written to disk just when the variable names a folder; the checks below do not
    // depend on it.
    if (const char* folder = std::getenv("SORVELIN_SCREENSHOTS"))
      icon->SavePNG(ZStringOfUtf8(std::string(folder) + "/signal_type_icon_" + std::to_string(type) + ".png"));
    ASSERT_EQ(icon->Width, 61);
    ASSERT_EQ(icon->Height, 41);
    const float* w = ZSignalGenerator::BuiltInTable(type);
    const int32_t mid = 20;
    // Maps a column to a table entry and its sample to a row. Column 30 reads entry 4029, from 30
    // * 8192 / 61 = 4028.85. A sample of 1 lands on row 0, 0 on the centre row 20 and -1 on row
    // 40.
    const auto curveY = [&](int32_t x) { return mid - 20.0 * w[int32_t(std::lround(x * 8192.0 / 61)) % 8192]; };
    int32_t filled = 0, clear = 0;
    // The first and last columns are left out because each check also needs the curve in both
    // neighbouring columns, which then run from 0 to 60.
    for (int32_t x = 1; x < 60; ++x) {
      // The outline's band in this column (the anti-aliased segments to both neighbours),
      // then the fill between it and the centre line and nothing beyond it.
      const double y = curveY(x);
      // The band spans the curve's rows in three columns, plus 1.5 rows on either side for
      // anti-aliasing. On a steep edge it covers nearly the whole height, and its pixels are not
      // judged.
      const double bandLo = std::min({curveY(x - 1), y, curveY(x + 1)}) - 1.5;
      const double bandHi = std::max({curveY(x - 1), y, curveY(x + 1)}) + 1.5;
      for (int32_t py = 0; py < 41; ++py) {
        // The alpha value is in the top byte of the pixel.
        const uint8_t alpha = uint8_t(*icon->PixelAt(x, py) >> 24);
        const bool inBand = py >= bandLo && py <= bandHi;
        // The fill reaches the centre row from either side. With the curve at row 5 in all three
        // columns the band is 3.5 to 6.5, so rows 7 to 20 must be filled while rows 0 to 3 and 21
        // to 40 must be clear.
        const bool betweenCurveAndMid = (py > y && py <= mid) || (py < y && py >= mid);
        if (inBand) continue;
        if (betweenCurveAndMid) {
          EXPECT_EQ(alpha, fillAlpha) << type << " " << x << "," << py;
          ++filled;
        } else {
          EXPECT_EQ(alpha, 0) << type << " " << x << "," << py;
          ++clear;
        }
      }
    }
    // Pixels inside the band are skipped, so without these minimums a curve could pass with hardly
    // a pixel compared.
    EXPECT_GT(filled, 40) << type;
    EXPECT_GT(clear, 200) << type;
  }
}

TEST_F(ZSignalGeneratorEditorTest, ChoosingATypeSetsItFiresTheEventsAndRegeneratesEvenWhenUnchanged) {
  GeneratorEvents type;
  G().PanelEvents[ZSignalGeneratorEditor::kSignalTypeEvent].Subscribe(&type, &GeneratorEvents::On);
  GeneratorEvents rebuilt;
  G().WavetableChangedEvent.Subscribe(&rebuilt, &GeneratorEvents::On);
  editor->ShowSignalTypeMenu();
  ZMenu* menu = editor->GetSignalTypeMenu();
  // Imitates what the menu leaves behind after a choice: the chosen row's command in chosenValue,
  // then a PopupClosed event that names the menu and carries the value 1.
  menu->chosenValue = ZSignalGenerator::kRectangle;
  ZInputEvent closed;
  closed.kind = K::PopupClosed;
  closed.otherWindow = menu;
  closed.value = 1;
  // The editor has to report the event as handled, and the choice takes effect inside this call,
  // before the queue is run.
  EXPECT_EQ(editor->ProcessEvent(closed), 1);
  EXPECT_EQ(G().Settings.Shape, 11.0);
  EXPECT_EQ(G().Active.Shape, 11.0);
  EXPECT_EQ(type.count, 1);
  EXPECT_EQ(changes.changes, 1);
  const std::vector<float> rectangle = Wave();
  EXPECT_NE(rectangle, std::vector<float>(ZSignalGenerator::BuiltInTable(ZSignalGenerator::kSine),
                                          ZSignalGenerator::BuiltInTable(ZSignalGenerator::kSine) + 8192));
  // Delivers the notices posted by the first choice, so that before is a settled baseline and a
  // later increase must come from the second choice.
  Pump();
  const int32_t before = rebuilt.count;
  // The shape is already 11.0 here. Choosing it again must still fire the type event, report a
  // change and rebuild the wave.
  editor->OnSignalTypeSelected(ZSignalGenerator::kRectangle);
  Pump();
  EXPECT_EQ(type.count, 2);
  EXPECT_EQ(changes.changes, 2);
  EXPECT_GT(rebuilt.count, before);

  // Numbers that are not a type are ignored without any event, both above the range and below
  // zero.
  for (int32_t bad : {100, 1000, -1}) editor->OnSignalTypeSelected(bad);
  // The menu's chosenValue still holds the rectangle, so the shape would read 11.0 even if the
  // choice were wrongly applied. The unchanged counts are what show that nothing happened.
  closed.value = 2; // closed without a choice
  editor->ProcessEvent(closed);
  EXPECT_EQ(G().Settings.Shape, 11.0);
  EXPECT_EQ(type.count, 2);
  EXPECT_EQ(changes.changes, 2);
}

TEST_F(ZSignalGeneratorEditorTest, AResetLeavesTheEditorsDepthsOnTopOfTheGeneratorDefaults) {
  // Shape, phase and mode are moved away from their defaults first, so that the checks after the
  // reset can tell a restored value from an untouched one.
  G().Settings.Shape = 3.0;
  G().Settings.Phase = 0.5;
  G().Mode = ZSignalGenerator::kHarmonicsMode;
  editor->ResetState();
  EXPECT_EQ(G().Settings.Shape, ZSignalGenerator::kDefaultShape);
  EXPECT_EQ(G().Settings.Phase, 0.0);
  EXPECT_EQ(G().Mode, ZSignalGenerator::kNormal);
  // These depths and the smoothness are what the editor leaves in Settings after the generator's
  // own reset, so they have to be applied after it.
  EXPECT_EQ(G().Settings.EnvelopeDepth, 0.25);
  EXPECT_EQ(G().Settings.StepDepth, 0.25);
  EXPECT_EQ(G().Settings.Smoothness, 0.5);
  // The reset also reaches Active, not just the edited settings.
  EXPECT_EQ(G().Active.Smoothness, 0.5);
}

// The geometry pass refreshes the preset bar's display.
TEST_F(ZSignalGeneratorEditorTest, TheGeometryRefreshesThePresetDisplay) {
  const int32_t before = host->presetDisplays;
  editor->ComputeGeometry();
  EXPECT_EQ(host->presetDisplays, before + 1);
}

// The state holds the generator inside a window; an editor that is its own window stores
// it only with its "savesubcontrolstate" flag.
TEST_F(ZSignalGeneratorEditorTest, TheStateHoldsTheGeneratorUnlessAWindowAsksNot) {
  // Tells whether SaveState wrote the generator, which is stored as the sub-item named value.
  const auto saved = [](ZSignalGeneratorEditor& e, double shape) {
    e.GetGenerator().Settings.Shape = shape;
    ZXMLNode node;
    e.SaveState(node);
    return node.FindSubItem(ZString("value")) != nullptr;
  };
  EXPECT_TRUE(saved(*editor, 3.0));
  // A null parent makes this editor a window of its own. With no parent to own it, the test holds
  // it in a unique_ptr.
  auto own = std::make_unique<ZSignalGeneratorEditor>(nullptr, ZString("Own"), std::make_unique<ZTestSignalGeneratorHost>());
  ASSERT_TRUE(own->IsWindow());
  own->SetFlag(kFlagSaveSubControlState, false);
  EXPECT_FALSE(saved(*own, 3.0));
  own->SetFlag(kFlagSaveSubControlState, true);
  ZXMLNode node;
  own->GetGenerator().Settings.Shape = 12.0;
  own->SaveState(node);
  ASSERT_NE(node.FindSubItem(ZString("value")), nullptr);
  // The shape is overwritten between saving and loading, so that 12.0 can come back from the node
  // alone.
  own->GetGenerator().Settings.Shape = 1.0;
  own->LoadState(node);
  EXPECT_EQ(own->GetGenerator().Settings.Shape, 12.0);
  EXPECT_EQ(own->GetGenerator().Active.Shape, 12.0) << "loaded and made active";
  // The flag governs loading as well: the node still holds 12.0, but with the flag off the shape
  // stays at 1.0.
  own->SetFlag(kFlagSaveSubControlState, false);
  own->GetGenerator().Settings.Shape = 1.0;
  own->LoadState(node);
  EXPECT_EQ(own->GetGenerator().Settings.Shape, 1.0);
}

TEST_F(ZSignalGeneratorEditorTest, TheHelpInfoIsTheOwnTextFollowedByTheSharedOne) {
  ZXMLNode none;
  editor->GetHelpText(none);
  ZString info;
  // The fallback text would come back if GetHelpText had left the attribute out, so this check
  // tells an unwritten attribute from a written one.
  none.GetAttributeString(info, ZKey("info"), ZString("missing"));
  EXPECT_EQ(Utf8Of(info), "");
  editor->SetHelp(ZString("Own text."));
  ZXMLNode own;
  editor->GetHelpText(own);
  own.GetAttributeString(info, ZKey("info"), ZString());
  // The editor's own text comes first and the shared text follows directly, with no separator
  // added between them.
  EXPECT_EQ(Utf8Of(info), "Own text." + Utf8Of(ZSharedResources::Instance().GetText(ZString("F_SignalGenerator"))));
}

TEST_F(ZSignalGeneratorEditorTest, EditsOfAnAssignableShapeBlockGeneratorWaitForTheQueuedRegeneration) {
  int owner = 0;
  struct Case {
    // Waiting requires both conditions: a generator that has an owner but is not assignable, or
    // the reverse, regenerates at once.
    bool owned, assignable, deferred;
  } cases[] = {{true, true, true}, {true, false, false}, {false, true, false}};
  for (const Case& c : cases) {
    // The owner is just the address of a local int, which makes the pointer non-null for the owned
    // cases.
    G().Owner = c.owned ? &owner : nullptr;
    G().Assignable = c.assignable;
    G().Settings.Shape = ZSignalGenerator::kSine;
    // Builds a sine wave without going through the editor, then empties the queue, so that the
    // pending count below starts from nothing.
    G().CopySettingsBlock();
    G().Regenerate();
    Pump();
    const std::vector<float> sine = Wave();
    ZEventT<ZSignalGeneratorEvent>& regenerate = G().PanelEvents[ZSignalGeneratorEditor::kRegenerateEvent];
    G().Settings.Shape = ZSignalGenerator::kSaw;
    // Two changes in a row must share one queued regeneration, which the pending count of 1 below
    // confirms.
    editor->ApplyChange({nullptr, editor, 0});
    editor->ApplyChange({nullptr, editor, 0});
    if (c.deferred) {
      EXPECT_EQ(regenerate.PendingCount(), 1);
      // Until the queue runs, the published wave is still the old sine although Settings already
      // holds the saw.
      EXPECT_EQ(Wave(), sine);
      Pump();
    } else {
      EXPECT_EQ(regenerate.PendingCount(), 0);
    }
    EXPECT_NE(Wave(), sine) << c.owned << c.assignable;
    EXPECT_EQ(G().Active.Shape, double(ZSignalGenerator::kSaw));
  }
}

TEST_F(ZSignalGeneratorEditorTest, TheHarmonicAxisHasATickPerHarmonicNumber) {
  for (int32_t n : {1, 4, 32}) {
    G().Count = n;
    editor->RebuildHarmonicAxis();
    const std::vector<ZGraphScaleTick>& ticks = editor->GetHarmonicScale().Ticks;
    // There is one tick more than there are harmonics, because zero is labelled too. With n = 4
    // the positions are 0, 0.25, 0.5, 0.75 and 1, labelled 0 to 4.
    ASSERT_EQ(ticks.size(), size_t(n + 1));
    for (int32_t i = 0; i <= n; ++i) {
      EXPECT_DOUBLE_EQ(ticks[size_t(i)].Position, double(i) / n);
      EXPECT_EQ(Utf8Of(ticks[size_t(i)].Label.GetText()), std::to_string(i));
    }
  }
}

TEST_F(ZSignalGeneratorEditorTest, ClickingTheActiveModeKeepsItSwitchedRegeneratesAndNotifies) {
  window->Layout();
  // The two mode buttons exclude each other, and a new editor starts with the shape button
  // switched.
  ASSERT_FALSE(editor->modeShapeButton->IsSwitched() && editor->modeHarmonicsButton->IsSwitched());
  EXPECT_TRUE(editor->modeShapeButton->IsSwitched());
  GeneratorEvents rebuilt;
  G().WavetableChangedEvent.Subscribe(&rebuilt, &GeneratorEvents::On);
  editor->modeShapeButton->Click(ZPoint(2, 2)); // toggles it off, then the handler
  // The first run delivers the click to the editor's handler. What that handler posts is delivered
  // by the run after it.
  Pump();
  Pump(); // the wave's changed event, posted by the regeneration
  EXPECT_EQ(G().Mode, ZSignalGenerator::kNormal);
  // The click had toggled the active button off, so the handler must switch it on again; otherwise
  // neither mode would look selected.
  EXPECT_TRUE(editor->modeShapeButton->IsSwitched());
  EXPECT_FALSE(editor->modeHarmonicsButton->IsSwitched());
  EXPECT_TRUE(editor->normalPage->IsVisible());
  EXPECT_FALSE(editor->harmonicsPage->IsVisible());
  EXPECT_GE(rebuilt.count, 1);
  EXPECT_EQ(changes.changes, 1);

  editor->modeHarmonicsButton->Click(ZPoint(2, 2));
  Pump();
  EXPECT_EQ(G().Mode, ZSignalGenerator::kHarmonicsMode);
  EXPECT_TRUE(editor->modeHarmonicsButton->IsSwitched());
  EXPECT_FALSE(editor->modeShapeButton->IsSwitched());
  EXPECT_TRUE(editor->harmonicsPage->IsVisible());
  EXPECT_FALSE(editor->normalPage->IsVisible());
  // In harmonics mode there is nothing left to convert, so the button is disabled.
  EXPECT_FALSE(editor->convertButton->IsReallyEnabled());
}

TEST_F(ZSignalGeneratorEditorTest, ConvertSwitchesANormalGeneratorToHarmonicsAndAForcedOneChangesNothing) {
  G().Settings.Shape = ZSignalGenerator::kSaw;
  // The saw has to be the active, rendered shape before converting, because the assignment above
  // changed Settings alone.
  G().CopySettingsBlock();
  G().Regenerate();
  editor->OnConvertToHarmonics({nullptr, editor->convertButton, 0, 0, 0});
  EXPECT_EQ(G().Mode, ZSignalGenerator::kHarmonicsMode);
  EXPECT_TRUE(editor->modeHarmonicsButton->IsSwitched());
  EXPECT_TRUE(editor->harmonicsPage->IsVisible());
  EXPECT_FALSE(editor->convertButton->IsReallyEnabled());
  EXPECT_EQ(changes.changes, 1);
  EXPECT_GT(G().Harmonics.Magnitudes[1], 0.1f); // a saw has a strong second harmonic

  float magnitudes[256];
  // Keeps a copy of all 256 magnitudes, as the array inside the generator may be rewritten by the
  // next call.
  std::memcpy(magnitudes, G().Harmonics.Magnitudes, sizeof magnitudes);
  // The handler is called directly although its button is disabled by now. The magnitudes must
  // stay identical byte for byte, yet the change is still reported, so the count goes from 1 to 2.
  editor->OnConvertToHarmonics({nullptr, editor->convertButton, 0, 0, 0});
  EXPECT_EQ(G().Mode, ZSignalGenerator::kHarmonicsMode);
  EXPECT_EQ(std::memcmp(magnitudes, G().Harmonics.Magnitudes, sizeof magnitudes), 0);
  EXPECT_EQ(changes.changes, 2);
}

TEST_F(ZSignalGeneratorEditorTest, TheQuickShapeButtonsSetWholeShapes) {
  GeneratorEvents shape;
  G().PanelEvents[ZSignalGeneratorEditor::kShapeEvent].Subscribe(&shape, &GeneratorEvents::On);
  // A fractional shape lies between two types. The button must replace it with the whole number
  // 11.0, not move it to a nearby one.
  G().Settings.Shape = 7.63;
  editor->OnShapeButton({nullptr, editor->quickShapeButtons[2], 0, 0, 0});
  EXPECT_EQ(G().Settings.Shape, 11.0);
  EXPECT_EQ(G().Active.Shape, 11.0);
  EXPECT_EQ(Utf8Of(ZSignalGenerator::DescribeShapePosition(G().Settings.Shape)), "Rectangle");
  EXPECT_EQ(shape.count, 1);
  EXPECT_EQ(changes.changes, 1);
  const char* ids[4] = {"sin", "tri", "rect", "saw"};
  // The buttons' order is not the order of the type numbers: sin is 5, tri 1, rect 11 and saw 13.
  // Both arrays must be changed together with the buttons.
  const double shapes[4] = {5, 1, 11, 13};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Utf8Of(editor->quickShapeButtons[i]->id), ids[i]);
    editor->OnShapeButton({nullptr, editor->quickShapeButtons[i], 0, 0, 0});
    EXPECT_EQ(G().Settings.Shape, shapes[i]);
  }
}

TEST_F(ZSignalGeneratorEditorTest, KnobsEditTheGeneratorAndApplyTheirChangeWithoutForwardSubscribers) {
  ASSERT_NE(editor->customKnob, nullptr);
  EXPECT_EQ(Utf8Of(editor->customKnob->id), "CustomShapeDepth");
  EXPECT_EQ(Utf8Of(editor->stepKnob->id), "StepDepth");
  EXPECT_EQ(Utf8Of(editor->smoothKnob->id), "Smooth");
  // Setting the knob's value writes straight into the generator's Settings, but nothing is applied
  // until the knob reports its change.
  editor->smoothKnob->value->SetNormalized(0.75);
  EXPECT_EQ(G().Settings.Smoothness, 0.75);
  // Nobody is subscribed to the smoothness event at this point, so this shows that applying the
  // change does not depend on a subscriber.
  editor->smoothKnob->ExecuteOnChange();
  EXPECT_EQ(G().Active.Smoothness, 0.75); // ApplyChange ran
  EXPECT_EQ(changes.changes, 1);
  GeneratorEvents smooth;
  G().PanelEvents[ZSignalGeneratorEditor::kSmoothnessEvent].Subscribe(&smooth, &GeneratorEvents::On);
  editor->smoothKnob->ExecuteOnChange();
  // With a subscriber in place, one change of the knob is forwarded exactly once.
  EXPECT_EQ(smooth.count, 1);
}

TEST_F(ZSignalGeneratorEditorTest, PresetButtonsGoToTheHost) {
  // The editor has already asked its host for the preset controls while it was being constructed,
  // and has passed itself to the host.
  EXPECT_EQ(host->presetControls, 1);
  EXPECT_EQ(host->editor, editor);
  editor->OnPresetsButton({nullptr, editor, 0, 0, 0});
  editor->OnRandomizeButton({nullptr, editor, 0, 0, 0});
  EXPECT_EQ(host->presetClicks, 1);
  EXPECT_EQ(host->randomSettings, 1);
  editor->OnPresetLoaded();
  // The two button handlers and the finished load report one change between them, so pressing a
  // button must not be counted in addition to the load.
  EXPECT_EQ(changes.changes, 1);
}

TEST_F(ZSignalGeneratorEditorTest, EveryEventKindAtEveryPlaceLeavesTheEditorWhole) {
  window->Layout();
  // Each kind is sent at five places, some far outside the editor, with and without Ctrl and
  // Shift, first to the viewer and then to the editor. Many of these sequences cannot come from a
  // user, such as a release without its press.
  for (int32_t kind = K::Consumed; kind <= 21; ++kind)
    for (ZPoint p : {ZPoint(-5, -5), ZPoint(0, 0), ZPoint(50, 40), ZPoint(300, 200), ZPoint(100000, -100000)})
      for (uint8_t keys : {uint8_t(0), uint8_t(KeyStateCtrl | KeyStateShift)}) {
        ZInputEvent e = Event(kind, p.x, p.y, keys);
        // Wheel events get a non-zero delta, since a delta of zero would leave the wheel handling
        // largely untried.
        e.wheelDelta = kind == K::MouseWheel ? 240 : 0;
        editor->viewer->ProcessEvent(e);
        editor->ProcessEvent(e);
      }
  Pump();
  // Whatever the events did to the curve, the phase must have stayed between -1 and 1.
  EXPECT_GE(G().Settings.Phase, -1.0);
  EXPECT_LE(G().Settings.Phase, 1.0);
}

} // namespace

namespace {

// The Harmonics page.
int32_t gStartCount = 32;
// Serves as the host factory. It is passed as a plain function, so the count reaches it through
// gStartCount, and it is stored in the generator before the editor builds its controls from it.
std::unique_ptr<ZSignalGeneratorEditorHost> HostWithCount(ZSignalGenerator& generator) {
  generator.Count = gStartCount;
  return std::make_unique<ZTestSignalGeneratorHost>();
}

using ZSignalGeneratorHarmonicsPageTest = ZSignalGeneratorEditorTest;

TEST_F(ZSignalGeneratorHarmonicsPageTest, AStoredCountOutsideTheRangeIsShownClamped) {
  ZSignalGeneratorEditorHost::Factory previous = ZSignalGeneratorEditorHost::SetFactory(&HostWithCount);
  // The allowed range is 1 to 256: 300 becomes 256, 0 and -5 become 1, and 17 stays as it is.
  for (auto [stored, shown] : {std::pair{300, 256}, std::pair{0, 1}, std::pair{-5, 1}, std::pair{17, 17}}) {
    gStartCount = stored;
    // No host is passed here, so the constructor obtains one from the factory set above.
    auto* other = new ZSignalGeneratorEditor(window.get(), ZString("Other"));
    EXPECT_EQ(other->GetGenerator().Count, shown) << stored;
    ASSERT_NE(other->countButton, nullptr);
    // The button's text has two decimals, so 17 reads 17.00, while the axis gets a tick for zero
    // as well and thus has 18.
    EXPECT_EQ(Utf8Of(other->countButton->value->ToText()), std::to_string(shown) + ".00");
    EXPECT_EQ(other->GetHarmonicScale().Ticks.size(), size_t(shown + 1));
    delete other;
  }
  ZSignalGeneratorEditorHost::SetFactory(previous);
}

TEST_F(ZSignalGeneratorHarmonicsPageTest, ACountChangeRebuildsTheLabelsAndRegeneratesAtOnceEvenWhenAssignable) {
  int owner = 0;
  // Owned and assignable is the combination in which ApplyChange would wait for the queue; a
  // change of the count must not wait.
  G().Owner = &owner;
  G().Assignable = true;
  G().Mode = ZSignalGenerator::kHarmonicsMode;
  // Eight falling levels, 1, 1/2, 1/3 and so on to 1/8, make sure that cutting the count to 1
  // alters the wave.
  for (int32_t i = 0; i < 8; ++i) G().Harmonics.Magnitudes[i] = 1.0f / float(i + 1);
  G().CopySettingsBlock();
  G().Regenerate();
  const std::vector<float> before = Wave();
  ASSERT_NE(editor->countButton, nullptr);
  // Typing the text changes the value. The axis, the wave and the notice follow from
  // ExecuteOnChange.
  editor->countButton->value->FromText(ZString("1"));
  editor->countButton->ExecuteOnChange();
  EXPECT_EQ(G().Count, 1);
  EXPECT_NE(Wave(), before); // only the fundamental now, without waiting for the queue
  const std::vector<ZGraphScaleTick>& ticks = editor->GetHarmonicScale().Ticks;
  ASSERT_EQ(ticks.size(), 2u);
  EXPECT_EQ(Utf8Of(ticks[0].Label.GetText()), "0");
  EXPECT_EQ(ticks[1].Position, 1.0);
  EXPECT_EQ(Utf8Of(ticks[1].Label.GetText()), "1");
  EXPECT_EQ(changes.changes, 1);
  // The graphs hold a pointer to the editor's scale, so the rebuild has to refill that object in
  // place and not replace it.
  for (ZGraphEditor* graph : editor->harmonicGraphs) EXPECT_EQ(graph->XScale, &editor->GetHarmonicScale());
}

TEST_F(ZSignalGeneratorHarmonicsPageTest, BothGraphsHideTheirZoomersAndHarmonicNumbersButKeepTheLevelAxis) {
  const char* ids[2] = {"Magnitudes", "Phases"};
  for (int i = 0; i < 2; ++i) {
    ZGraphEditor* graph = editor->harmonicGraphs[i];
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(Utf8Of(graph->id), ids[i]);
    // All three bits must be clear, which is why the masked value is compared with zero as a
    // whole.
    EXPECT_EQ(graph->Flags & (ZGraphEditor::kXZoomer | ZGraphEditor::kYZoomer | ZGraphEditor::kXLabelsBelow), 0u);
    EXPECT_NE(graph->Flags & ZGraphEditor::kYLabelsLeft, 0u);
    EXPECT_FALSE(graph->ZoomerX->IsVisible());
    EXPECT_FALSE(graph->ZoomerY->IsVisible());
    EXPECT_EQ(graph->controlType, 1);
    EXPECT_EQ(graph->parent, editor->harmonicsPage);
  }
}

TEST_F(ZSignalGeneratorHarmonicsPageTest, TheRandomButtonReplacesTheSettingsAndCtrlMovesThemByATenth) {
  // A generator without an editor repeats each step by hand and supplies the expected values.
  ZSignalGenerator reference;
  for (uint8_t keys : {uint8_t(0), uint8_t(KeyStateCtrl)}) {
    // Both generators must start a pass from the same settings and seed, because the second pass
    // builds on the result of the first.
    reference.Harmonics = G().Harmonics;
    reference.Seed = G().Seed;
    service->keys = keys;
    // The random state is set to the same number before either side draws, so both get the same
    // sequence. Any extra draw in the handler would make the results differ.
    ZRandom::SetState(4242);
    editor->OnRandomizeHarmonics({nullptr, editor, 0, 0, 0});
    ZRandom::SetState(4242);
    // Ctrl reduces the strength from 1.0 to 0.1. The magnitudes are then computed from the new
    // settings, as the handler has to do too.
    reference.RandomizeHarmonics(keys ? 0.1 : 1.0);
    reference.ComputeHarmonics(reference.Harmonics);
    EXPECT_EQ(G().Harmonics.Harmonicity, reference.Harmonics.Harmonicity) << int(keys);
    EXPECT_EQ(G().Harmonics.Slope, reference.Harmonics.Slope);
    EXPECT_EQ(G().Seed, reference.Seed);
    EXPECT_EQ(std::memcmp(G().Harmonics.Magnitudes, reference.Harmonics.Magnitudes, sizeof reference.Harmonics.Magnitudes), 0);
  }
  // With Ctrl no setting moves by more than a tenth of a full draw.
  const ZHarmonicSettings before = G().Harmonics;
  // The service still reports Ctrl from the last pass of the loop, so this is a weak randomization
  // again. The tiny allowance below absorbs rounding.
  editor->OnRandomizeHarmonics({nullptr, editor, 0, 0, 0});
  EXPECT_LE(std::fabs(G().Harmonics.Harmonicity - before.Harmonicity), 0.1 + 1e-12);
  EXPECT_LE(std::fabs(G().Harmonics.Fullness - before.Fullness), 0.1 + 1e-12);
  // Two calls in the loop and one after it, each reported once.
  EXPECT_EQ(changes.changes, 3);
}

} // namespace

namespace {

// A shape block's generator: the knobs are attached to the block's parameters.
bool gDisabled = false, gHidden = false;
// Its address alone is used, to give the generator an owner.
int gBlock = 0;
// Host factory for a generator inside a block. The owner is set before the editor creates its
// knobs, and the two globals carry the wanted parameter state, since a plain function cannot
// capture it.
std::unique_ptr<ZSignalGeneratorEditorHost> HostInShapeBlock(ZSignalGenerator& generator) {
  generator.Owner = &gBlock;
  auto host = std::make_unique<ZTestSignalGeneratorHost>();
  host->shapeDisabled = gDisabled;
  host->shapeHidden = gHidden;
  return host;
}

using ZSignalGeneratorNormalPageTest = ZSignalGeneratorEditorTest;

TEST_F(ZSignalGeneratorNormalPageTest, InsideAShapeBlockTheKnobsFollowTheBlocksParameters) {
  ZSignalGeneratorEditorHost::Factory previous = ZSignalGeneratorEditorHost::SetFactory(&HostInShapeBlock);
  // Disabled and hidden are tried separately, so that a knob which mixes up the two states is
  // noticed; the last pair has neither.
  for (auto [disabled, hidden] : {std::pair{true, false}, std::pair{false, true}, std::pair{false, false}}) {
    gDisabled = disabled;
    gHidden = hidden;
    auto* other = new ZSignalGeneratorEditor(window.get(), ZString("Other"));
    auto* host = static_cast<ZTestSignalGeneratorHost*>(other->GetHost());
    // The four knobs are attached in the order of their parameters, whatever state the block is
    // in.
    EXPECT_EQ(host->attached, (std::vector<int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(other->shapeKnob->IsReallyEnabled(), !disabled);
    EXPECT_EQ(other->shapeKnob->IsVisible(), !hidden);
    delete other;
  }
  ZSignalGeneratorEditorHost::SetFactory(previous);
  // Without a shape block nothing is attached.
  EXPECT_TRUE(host->attached.empty());
}

// Searches depth first and returns the first match, or null. The root itself is not compared, and
// a child is compared before its own children, so an outer control wins over an inner one with the
// same id.
ZControl* FindById(ZControl* root, const char* id) {
  for (ZControl* c : root->children) {
    if (c->id == ZString(id)) return c;
    if (ZControl* inner = FindById(c, id)) return inner;
  }
  return nullptr;
}

// A host whose product has the advanced-settings window: each one it makes is counted.
class ZAdvancedTestHost : public ZTestSignalGeneratorHost {
public:
  // Answering true is what makes the editor put a button into its Advanced container.
  bool HasAdvancedSettings() const override { return true; }
  ZControl* MakeAdvancedSettings(ZSignalGeneratorEditor& editor) override {
    auto* w = new ZTestWindow(editor.module->GetRootControl(), 0, 0);
    w->PretendNative();
    // The window starts hidden, so the editor has to show it on the first click and cannot rely on
    // its creation.
    w->SetFlag(kFlagVisible, false);
    ++made;
    return w;
  }
  int32_t made = 0;
};

TEST_F(ZSignalGeneratorEditorTest, ThreeClicksOnAdvancedOpenCloseAndOpenTheSameWindow) {
  // Without the window in the product there is no button.
  ZControl* plain = FindById(editor, "Advanced");
  ASSERT_NE(plain, nullptr);
  // The container is part of the layout either way; without the window it stays empty.
  EXPECT_EQ(plain->clientControl, nullptr);
  auto made = std::make_unique<ZAdvancedTestHost>();
  ZAdvancedTestHost* advancedHost = made.get();
  auto* withAdvanced = new ZSignalGeneratorEditor(window.get(), ZString("Advanced editor"), std::move(made));
  // The container and the button inside it share the id Advanced. FindById returns the container,
  // and the button is then taken from its client control.
  ZControl* container = FindById(withAdvanced, "Advanced");
  ASSERT_NE(container, nullptr);
  auto* button = dynamic_cast<ZButton*>(container->clientControl);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(Utf8Of(button->id), "Advanced");
  EXPECT_EQ(withAdvanced->GetAdvancedSettings(), nullptr);

  std::vector<bool> shown;
  for (int i = 0; i < 3; ++i) {
    button->clickEvent.ExecuteImmediately({nullptr, button, 0, 0, 0});
    ZControl* w = withAdvanced->GetAdvancedSettings();
    ASSERT_NE(w, nullptr);
    shown.push_back(w->IsReallyVisible());
    if (i == 0) w->size = ZPoint(300, 200);  // laid out by its first showing
  }
  // The clicks alternate between showing and hiding, and the count of one made window below shows
  // that the third click reuses the first.
  EXPECT_EQ(shown, (std::vector<bool>{true, false, true}));
  EXPECT_EQ(advancedHost->made, 1);
  // The editor owns the host, so advancedHost must not be used after this line.
  delete withAdvanced;
}

} // namespace

namespace {

// The step sequencer window and the harmonic bars.
using ZSignalGeneratorToolWindowTest = ZSignalGeneratorEditorTest;

// Counts destroyed windows. The tests cannot ask a window itself, because its pointer is no longer
// valid by then.
struct WindowsGone : ZEventReceiver {
  void On(const ZControlEventInfo&) { ++count; }
  int count = 0;
};

TEST_F(ZSignalGeneratorToolWindowTest, TheStepEditButtonTogglesAFreshStepSequencerWindow) {
  const ZClickEventInfo click{nullptr, editor, 0, 0, 0};
  WindowsGone gone;
  editor->OnEditStepSequence(click);
  ZStepSequencerWindow* first = editor->GetStepSequencer();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(Utf8Of(first->id), "SignalGenerator_StepSequencer");
  EXPECT_EQ(Utf8Of(first->GetCaption()), "Step sequencer");
  EXPECT_NE(Utf8Of(first->helpText).find("Signal generator step sequencer editor"), std::string::npos);
  // The window works on the generator's own step values and item count through pointers, not on
  // copies, so it must not outlive the generator.
  EXPECT_EQ(first->generator, &G());
  EXPECT_EQ(first->values, G().Settings.StepValues);
  EXPECT_EQ(first->count, &G().StepItemCount);
  EXPECT_TRUE(first->IsReallyVisible());
  first->destroyEvent.Subscribe(&gone, &WindowsGone::On);
  // Unlike the advanced settings window, this one is destroyed when closed, and later clicks
  // create another.
  editor->OnEditStepSequence(click); // second click: closed and destroyed
  EXPECT_EQ(editor->GetStepSequencer(), nullptr);
  EXPECT_EQ(gone.count, 1);
  editor->OnEditStepSequence(click); // third: a new window
  ZStepSequencerWindow* third = editor->GetStepSequencer();
  ASSERT_NE(third, nullptr);
  EXPECT_TRUE(third->IsReallyVisible());

  // Closed by its frame: the next click shows a fresh window at once.
  third->destroyEvent.Subscribe(&gone, &WindowsGone::On);
  // Hides the window without the editor's handler, so the editor still holds a pointer to it. The
  // next click must discard that hidden window, which raises the count to 2, and open a new one
  // instead of just toggling.
  third->HideWindow();
  editor->OnEditStepSequence(click);
  EXPECT_EQ(gone.count, 2);
  ASSERT_NE(editor->GetStepSequencer(), nullptr);
  EXPECT_TRUE(editor->GetStepSequencer()->IsReallyVisible());
}

TEST_F(ZSignalGeneratorToolWindowTest, StepSequencerChangesReachApplyChangeAndRegenerate) {
  // Full depth and no smoothing let the steps come through strongly in the wave, so the comparison
  // at the end is meaningful.
  G().Settings.StepDepth = 1.0;
  G().Settings.Smoothness = 0.0;
  G().CopySettingsBlock();
  G().Regenerate();
  editor->OnEditStepSequence({nullptr, editor, 0, 0, 0});
  ZStepSequencerWindow* steps = editor->GetStepSequencer();
  ASSERT_NE(steps, nullptr);
  const std::vector<float> before = Wave();
  const int32_t seen = changes.changes;
  // Alternates -0.75 and 0.75 over the steps in use, written directly into the generator's
  // settings. Entry 1 is odd and so becomes 0.75.
  for (int32_t i = 0; i < *steps->count; ++i) steps->values[i] = i % 2 ? 0.75 : -0.75;
  // Writing the values notifies nobody; Refresh is what reports the edit and leads to the
  // regeneration.
  steps->Refresh();
  EXPECT_GE(changes.changes, seen + 1);
  EXPECT_EQ(G().Active.StepValues[1], 0.75);
  EXPECT_NE(Wave(), before);
}

TEST_F(ZSignalGeneratorToolWindowTest, TheHarmonicBarsEditTheRecordAndRegenerateOrDefer) {
  for (int32_t i = 0; i < 2; ++i) {
    ZHarmonicsBarItem& bars = editor->harmonicBars[i];
    // The bars point into the generator's own arrays, magnitudes first and phases second, so an
    // edit needs no copying back.
    EXPECT_EQ(bars.floats, i == 0 ? G().Harmonics.Magnitudes : G().Harmonics.Phases);
    EXPECT_EQ(bars.count, &G().Count);
    EXPECT_EQ(bars.minimum, 0.0);
    EXPECT_EQ(bars.maximum, 1.0);
    EXPECT_EQ(bars.GetGraph(), editor->harmonicGraphs[i]);
  }
  GeneratorEvents magnitudes, phases;
  G().PanelEvents[ZSignalGeneratorEditor::kMagnitudesEvent].Subscribe(&magnitudes, &GeneratorEvents::On);
  G().PanelEvents[ZSignalGeneratorEditor::kPhasesEvent].Subscribe(&phases, &GeneratorEvents::On);
  // The table's item events name the edited entry.
  struct Entries : ZEventReceiver {
    void On(const ZSignalGeneratorItemEvent& e) { indices.push_back(e.index); }
    std::vector<int32_t> indices;
  } levelEntries, phaseEntries;
  G().TableLevelEvent.Subscribe(&levelEntries, &Entries::On);
  G().TablePhaseEvent.Subscribe(&phaseEntries, &Entries::On);
  G().Mode = ZSignalGenerator::kHarmonicsMode;
  G().CopySettingsBlock();
  G().Regenerate();

  int owner = 0;
  struct Case {
    // Assignable stays true for both cases, so the owner alone decides whether the wave waits.
    bool owned, deferred;
  } cases[] = {{false, false}, {true, true}};
  for (const Case& c : cases) {
    G().Owner = c.owned ? &owner : nullptr;
    G().Assignable = true;
    const std::vector<float> before = Wave();
    // Jumps to whichever end is farther away, for example from 0.3 to 1 or from 1 to 0, so the
    // wave must change in each case.
    G().Harmonics.Magnitudes[2] = G().Harmonics.Magnitudes[2] > 0.5f ? 0.0f : 1.0f;
    const int32_t seen = changes.changes, forwarded = magnitudes.count;
    // The last number names the edited entry, here 2. The forwarded event and the change notice
    // arrive at once in both cases; the wave alone may wait.
    editor->harmonicBars[0].changeEvent.ExecuteImmediately({nullptr, &editor->harmonicBars[0], 0, 2});
    EXPECT_EQ(magnitudes.count, forwarded + 1);
    EXPECT_EQ(changes.changes, seen + 1);
    if (c.deferred) {
      EXPECT_EQ(Wave(), before);
      Pump();
    }
    EXPECT_NE(Wave(), before) << c.owned;
  }
  // A queued bar change reaches the generator's event when the queue runs.
  G().Owner = nullptr;
  const int32_t seen = phases.count;
  // With a queue as the first field the event is posted instead of handled on the spot, so both
  // counters must stay still until Pump.
  editor->harmonicBars[1].changeEvent.ExecuteImmediately({&ZEventQueue::GUIQueue(), &editor->harmonicBars[1], 0, 0});
  EXPECT_EQ(phases.count, seen);
  EXPECT_TRUE(phaseEntries.indices.empty());
  Pump();
  EXPECT_EQ(phases.count, seen + 1);
  // One entry for each of the two cases above. The phase edit appears in its own list alone, which
  // shows that the two tables' events are not mixed up.
  EXPECT_EQ(levelEntries.indices, (std::vector<int32_t>{2, 2}));
  EXPECT_EQ(phaseEntries.indices, (std::vector<int32_t>{0}));
}

} // namespace
