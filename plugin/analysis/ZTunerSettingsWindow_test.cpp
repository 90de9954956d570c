// The tuner settings window in a real window: opened by a right press on the display, the
// settings limited and shown, each edit acting on the display's settings and running the
// tuners' reaction, panels of missing tuners disabled, and one window reused.
#include "plugin/analysis/ZTunerSettingsWindow.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/gui/controls/ZCheckBox.h"
#include "library/gui/controls/ZInputEvent.h"
#include "library/gui/controls/ZPanel.h"
#include "library/gui/controls/ZSwitcher.h"
#include "library/gui/controls/ZValueButton.h"
#include "library/gui/controls/testing/ZStyledWindowTest.h"
#include "library/gui/files/testing/ZNeonWindowTest.h"
#include "plugin/analysis/ZPolyTuner.h"
#include "plugin/analysis/ZTuner.h"
#include "plugin/analysis/ZTunerDisplay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

namespace {

class ZTunerSettingsWindowTest : public ZStyledWindowTest {
protected:
  ZTuner tuner{nullptr};
  ZPolyTuner poly{nullptr};
};

TEST(ZTunerNoteValue, NegativeNotesAreOffOthersShowTheirName) {
  struct Case {
    int64_t note;
    const char* text;
  } cases[] = {{-1, "Off"}, {0, "0 (C-1)"}, {40, "40 (E2)"}, {69, "69 (A4)"}, {127, "127 (G9)"}};
  for (const Case& c : cases) EXPECT_EQ(Utf8Of(ZTunerNoteValue::TextOf(c.note)), c.text) << c.note;
  int32_t note = 300;
  ZTunerNoteValue value(&note);
  EXPECT_EQ(value.GetMin(), -1);
  EXPECT_EQ(value.GetMax(), 127);
  EXPECT_EQ(value.GetStep(), 1);
  EXPECT_EQ(value.GetMaxStep(), 10);
  value.Set(-5);
  EXPECT_EQ(note, -1);
  EXPECT_EQ(Utf8Of(value.ToText()), "Off");
}

TEST_F(ZTunerSettingsWindowTest, ARightPressOpensTheLimitedSettingsAndEditsReachTheTuners) {
  Z_REQUIRE_DISPLAY();
  MakeWindow(320, 120);
  auto* display = Place(new ZTunerDisplay(window.get(), ZString("Tuner"), &poly, &tuner), 0, 0, 320, 120);
  tuner.SetSampleRate(48000.0);
  poly.SetSampleRate(48000.0);
  ZTunerSettings& s = display->Settings;
  s.BaseFrequency = 500.0;
  s.PitchDetectionMode = 7;
  s.Note[2] = 300;
  s.HighAccuracy = true;
  Show();
  window->HideWindow();  // pixels are read from the settings window alone
  ZInputEvent press;
  press.kind = ZInputEventKind::MouseRightDown;
  ASSERT_EQ(display->ProcessEvent(press), 1);
  ZTunerSettingsWindow* w = display->GetSettingsWindow();
  ASSERT_NE(w, nullptr);
  const uint64_t native = Service()->GetNativeHandle(w);
  ASSERT_TRUE(PumpUntil([&] { return native != 0 && client.IsMapped(native); }));
  // Opening limits what the controls show.
  EXPECT_DOUBLE_EQ(s.BaseFrequency, 480.0);
  EXPECT_EQ(s.PitchDetectionMode, 2);
  EXPECT_EQ(s.Note[2], 127);
  EXPECT_EQ(Utf8Of(w->BaseFrequencyControl->value->GetDisplayText()), "480.00 Hz");
  EXPECT_EQ(Utf8Of(w->ModeControl->value->GetDisplayText()), "Loudest frequency");
  EXPECT_EQ(Utf8Of(w->NoteControls[0]->value->GetDisplayText()), "Off");
  EXPECT_EQ(Utf8Of(w->NoteControls[1]->value->GetDisplayText()), "40 (E2)");
  EXPECT_EQ(Utf8Of(w->NoteControls[2]->value->GetDisplayText()), "127 (G9)");
  EXPECT_TRUE(w->TunerPanel->IsReallyEnabled());
  EXPECT_TRUE(w->PolyPanel->IsReallyEnabled());
  // Every row painted: the last note's value bar and the first row's label.
  w->Invalidate();
  const ZPoint lastNote = w->NoteControls[7]->windowPos;
  ASSERT_TRUE(PumpWithTicks([&] {
    return client.Pixel(native, 4, 4) != 0 && client.Pixel(native, lastNote.x + 4, lastNote.y + 4) != 0 &&
           client.Pixel(native, w->NoteControls[2]->windowPos.x + 4, w->NoteControls[2]->windowPos.y + 4) != 0;
  }));
  client.SaveScreenshot(native, "tuner_settings_window");

  // The mode sets the detector up at once.
  w->ModeControl->value->SetNormalized(0.5);
  w->ModeControl->changeEvent.ExecuteImmediately({nullptr, w->ModeControl, 0});
  EXPECT_EQ(s.PitchDetectionMode, 1);
  EXPECT_EQ(tuner.Core.Method, 1);
  // The accuracy sizes the analysis again: 4096 points at 48 kHz with it, 16384 without.
  ASSERT_EQ(tuner.FrameSize, 4096);
  w->HighAccuracyControl->Toggle();
  EXPECT_FALSE(s.HighAccuracy);
  EXPECT_EQ(tuner.FrameSize, 16384);
  // A note recomputes the string's target; the base frequency is read as it stands.
  w->NoteControls[0]->value->SetText(ZString("45"));
  w->NoteControls[0]->changeEvent.ExecuteImmediately({nullptr, w->NoteControls[0], 0});
  EXPECT_EQ(s.Note[0], 45);
  EXPECT_NEAR(poly.Targets[0], 480.0 * std::pow(2.0, (45 - 69) / 12.0), 1e-6);
  // A loaded preset runs every reaction.
  s.MinFrequency = 50.0;
  s.HighAccuracy = true;
  s.Note[7] = 69;
  w->Presets.PresetLoaded.ExecuteImmediately({nullptr, w, 0});
  EXPECT_EQ(tuner.Core.LowestFrequency, 50.0);
  EXPECT_EQ(tuner.FrameSize, 4096);
  EXPECT_NEAR(poly.Targets[7], 480.0, 1e-6);

  // A second opening reuses the window and limits again.
  s.BaseFrequency = 300.0;
  ASSERT_EQ(display->ProcessEvent(press), 1);
  EXPECT_EQ(display->GetSettingsWindow(), w);
  EXPECT_DOUBLE_EQ(s.BaseFrequency, 400.0);
  EXPECT_EQ(display->SettingsOpened, 2);
  window.reset();
}

TEST_F(ZTunerSettingsWindowTest, PanelsOfMissingTunersAreDisabled) {
  Z_REQUIRE_DISPLAY();
  MakeWindow(320, 120);
  auto* single = Place(new ZTunerDisplay(window.get(), ZString("Single"), nullptr, &tuner), 0, 0, 160, 120);
  auto* chords = Place(new ZTunerDisplay(window.get(), ZString("Poly"), &poly, nullptr), 160, 0, 160, 120);
  Show();
  single->OpenSettings();
  chords->OpenSettings();
  EXPECT_TRUE(single->GetSettingsWindow()->TunerPanel->IsReallyEnabled());
  EXPECT_FALSE(single->GetSettingsWindow()->PolyPanel->IsReallyEnabled());
  EXPECT_FALSE(chords->GetSettingsWindow()->TunerPanel->IsReallyEnabled());
  EXPECT_TRUE(chords->GetSettingsWindow()->PolyPanel->IsReallyEnabled());
  // Reactions of a missing tuner do nothing.
  chords->GetSettingsWindow()->ApplyLoadedSettings();
  single->GetSettingsWindow()->ApplyLoadedSettings();
  window.reset();
}

// Under the product's style every row is legible: the switcher, the value buttons and the
// check box draw their texts, and the panels their captions.
class ZTunerSettingsNeonTest : public ZNeonWindowTest {};

TEST_F(ZTunerSettingsNeonTest, EveryRowShowsItsText) {
  Z_REQUIRE_DISPLAY();
  ZTuner tuner(nullptr);
  ZPolyTuner poly(nullptr);
  auto display = std::make_unique<ZTunerDisplay>(module->GetRootControl(), ZString("Tuner"), &poly, &tuner);
  display->OpenSettings();
  ZTunerSettingsWindow* w = display->GetSettingsWindow();
  const uint64_t native = Service()->GetNativeHandle(w);
  ASSERT_TRUE(PumpUntil([&] { return native != 0 && client.IsMapped(native); }));
  w->SetFlag(kFlagFullRepaint, true);
  w->Invalidate();
  PumpUntil([] { return false; }, 10);
  client.SaveScreenshot(native, "tuner_settings_neon");
  // Texts give a control's rectangle several colours; an empty one has one or two.
  const auto colours = [&](ZControl* c) {
    std::set<uint32_t> seen;
    for (int32_t y = c->windowPos.y; y < c->windowPos.y + c->size.y; ++y)
      for (int32_t x = c->windowPos.x; x < c->windowPos.x + c->size.x; x += 2) seen.insert(client.Pixel(native, x, y));
    return seen.size();
  };
  EXPECT_GT(colours(w->BaseFrequencyControl), 4u);
  EXPECT_GT(colours(w->ModeControl), 4u);
  EXPECT_GT(colours(w->HighAccuracyControl), 4u);
  EXPECT_GT(colours(w->NoteControls[0]), 4u);  // "Off"
  EXPECT_GT(colours(w->NoteControls[1]), 4u);  // "40 (E2)"
  display.reset();
}

} // namespace
