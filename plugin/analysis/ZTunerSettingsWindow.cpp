/*
 * Builds the settings window of a tuner display and passes each edit on to the tuners. Most
 * controls are bound straight to the fields of the display's settings, so an edit is already
 * stored when its change handler runs, and the handler only has to start the tuner's reaction. The
 * accuracy check box is the exception: it edits a byte of the window, copied to and from the
 * settings by hand. The window keeps a reference to the display, which must outlive it.
 */
#include "plugin/analysis/ZTunerSettingsWindow.h"

#include "library/gui/controls/ZCheckBox.h"
#include "library/gui/controls/ZPanel.h"
#include "library/gui/controls/ZSwitcher.h"
#include "library/gui/controls/ZToolWindowParents.h"
#include "library/gui/controls/ZValueButton.h"
#include "library/gui/layout/ZSideLayout.h"
#include "plugin/analysis/ZPolyTuner.h"
#include "plugin/analysis/ZTuner.h"
#include "plugin/analysis/ZTunerDisplay.h"

#include <algorithm>

namespace {

// The position in this list is the stored mode index, so the order must follow the enum in
// ZTunerSettings.
const char* const kModeNames[ZTunerSettings::kModeCount] = {"Robust", "Spectrum", "Loudest frequency"};

ZString Numbered(const char* stem, int32_t i) {
  ZString text(stem);
  text.Append(ZString::Int(i));
  return text;
}

} // namespace

// Edits the caller's integer in place, so that integer must outlive this object. The range starts
// at -1 to keep "Off" selectable.
ZTunerNoteValue::ZTunerNoteValue(int32_t* note) : ZIntValue(Storage::Bind(note)) {
  SetRange(-1, 127);
  SetSteps(1, 10);
}

ZString ZTunerNoteValue::TextOf(int64_t note) {
  if (note < 0) return ZString("Off");
  ZString text = ZString::Int(int32_t(note));
  text.Append(" (");
  text.Append(ZTuner::NoteName(int32_t(note)));
  text.Append(")");
  return text;
}

ZTunerSettingsWindow::ZTunerSettingsWindow(ZTunerDisplay& display)
    : ZControl(ZToolWindowParent(&display), ZString("TunerSettings")), display_(display),
      baseFrequency_(ZValueStorage::Bind(&display.Settings.BaseFrequency), 400.0, 480.0),
      mode_(ZIntValueStorage::Bind(&display.Settings.PitchDetectionMode)) {
  ZTunerSettings& s = display.Settings;
  // Runs before any control is made, so the controls start from values within their ranges.
  display.LimitSettingsForWindow();
  CreateAsWindow(ZToolWindowOwner(&display), ZString("Tuner settings"), false, ZPoint(0, 0), ZPoint(1, 1), false);

  Presets.SetPresetType(&s, ZString("TunerSettings"), this);
  Presets.CreatePresetBar(this, 1, true, true, true);
  Presets.PresetLoaded.Subscribe(this, &ZTunerSettingsWindow::OnPresetLoaded);
  AddCloseButton(nullptr);

  baseFrequency_.SetDefault(440.0);
  baseFrequency_.SetSteps(0.02, 0.2);
  baseFrequency_.SetFormat(ZString("{0.2} Hz"));
  auto* base = new ZPanel(this, ZString("Base"), false);
  (new ZSideLayout(this, ZSideLayout::kTop))->Add(base);
  BaseFrequencyControl = new ZValueButton(base, ZString("BaseFrequency"), &baseFrequency_, false);
  BaseFrequencyControl->helpText =
      ZString("<name>Base frequency</name> defines the pitch standard, the predefined middle A frequency, which is "
              "normally 440Hz, but you may want to define it differently for specific musical purposes.");
  base->AddLabel(ZString("Base frequency"), BaseFrequencyControl);

  // The count covers the whole name list, so each index that the limits allow has an option.
  mode_.SetOptions(kModeNames, ZTunerSettings::kModeCount);
  TunerPanel = new ZPanel(this, ZString("Tuner"), true);
  TunerPanel->SetCaption(ZString("Tuner settings"), 2);
  (new ZSideLayout(this, ZSideLayout::kTop))->Add(TunerPanel);
  ModeControl = new ZSwitcher(TunerPanel, ZString("PitchDetectionMode"), &mode_, false, true);
  TunerPanel->AddLabel(ZString("Pitch detection mode"), ModeControl);
  ModeControl->changeEvent.Subscribe(this, &ZTunerSettingsWindow::OnModeChanged);
  HighAccuracyControl = new ZCheckBox(TunerPanel, ZString("HighAccuracy"),
                                      ZContentRef(ZString("High accuracy detector"), 24),
                                      ZCheckBox::Binding::Byte(&highAccuracy_));
  TunerPanel->AddLabel(ZString(), HighAccuracyControl);
  HighAccuracyControl->changeEvent.Subscribe(this, &ZTunerSettingsWindow::OnAccuracyChanged);
  // A missing tuner only disables its panel. The controls are still created, so the public
  // pointers to them are set either way.
  TunerPanel->SetEnabled(display.Tuner != nullptr);

  PolyPanel = new ZPanel(this, ZString("Tuner"), true);
  PolyPanel->SetCaption(ZString("PolyTuner settings"), 2);
  (new ZSideLayout(this, ZSideLayout::kTop))->Add(PolyPanel);
  for (int32_t i = 0; i < ZTunerSettings::kStringCount; ++i) {
    // The button gets a plain pointer to this value, so the window keeps the value alive for as
    // long as the button exists.
    notes_[i] = std::make_unique<ZTunerNoteValue>(&s.Note[i]);
    // Names and labels count from 1 while the settings count from 0: the control "Note1" edits
    // Note[0].
    NoteControls[i] = new ZValueButton(PolyPanel, Numbered("Note", i + 1), notes_[i].get(), false);
    PolyPanel->AddLabel(Numbered("Note ", i + 1), NoteControls[i]);
    NoteControls[i]->changeEvent.Subscribe(this, &ZTunerSettingsWindow::OnNoteChanged);
  }
  PolyPanel->SetEnabled(display.Poly != nullptr);
  UpdateControls();
}

ZTunerSettingsWindow::~ZTunerSettingsWindow() {
  // Presets is a member and outlives this body, so the subscription is dropped while the window is
  // still whole.
  Presets.PresetLoaded.RemoveSubscriber(this);
  // The controls go before the values they show, which are members.
  DestroyChildren(0);
}

void ZTunerSettingsWindow::UpdateControls() {
  // The check box's byte is the only copy that can go stale; the other controls read the settings
  // themselves and just need the repaint.
  highAccuracy_ = display_.Settings.HighAccuracy ? 1 : 0;
  Invalidate();
}

void ZTunerSettingsWindow::ApplyDetectionMode() {
  if (display_.Tuner) display_.Tuner->ApplyDetectorSettings();
}

void ZTunerSettingsWindow::ApplyAccuracy() {
  // Setting the rate the tuner already has makes it size its analysis again with the current
  // accuracy: at 48 kHz, 4096 points with high accuracy and 16384 without.
  if (ZTuner* tuner = display_.Tuner) tuner->SetSampleRate(tuner->Core.SampleRate);
}

void ZTunerSettingsWindow::ApplyNotes() {
  if (display_.Poly) display_.Poly->UpdateStringFrequencies();
  // Repaints the display even without a polytuner.
  display_.Invalidate();
}

void ZTunerSettingsWindow::ApplyLoadedSettings() {
  ApplyDetectionMode();
  ApplyAccuracy();
  ApplyNotes();
  // A preset writes HighAccuracy behind the check box's back; without this step the box would keep
  // showing the old state.
  UpdateControls();
}

void ZTunerSettingsWindow::OnPresetLoaded(const ZPresetManagerEvent&) { ApplyLoadedSettings(); }

void ZTunerSettingsWindow::OnModeChanged(const ZControlEventInfo&) { ApplyDetectionMode(); }

void ZTunerSettingsWindow::OnAccuracyChanged(const ZControlEventInfo&) {
  // Has to come before ApplyAccuracy, since the tuner reads the setting and not the window's byte.
  display_.Settings.HighAccuracy = highAccuracy_ != 0;
  ApplyAccuracy();
}

void ZTunerSettingsWindow::OnNoteChanged(const ZControlEventInfo&) { ApplyNotes(); }
