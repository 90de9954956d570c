// ZTunerSettingsWindow.h
//
// The tool window of a tuner display ("Tuner settings"): a preset bar of the type
// "TunerSettings" over the display's settings, the base frequency (400 to 480 Hz), the
// single-pitch tuner's detection mode and accuracy, the polytuner's eight string notes,
// and a "Close" button. Each edit acts on the display's settings at once and runs the
// tuners' reaction to it: a new mode sets the detector up, the accuracy sizes the
// analysis again, a note recomputes the string targets, a loaded preset does all three.
// Opening clamps what the controls show into their ranges.
//
//   auto* window = new ZTunerSettingsWindow(display);   // owned by the display
//   window->ShowWindow();
//
// GUI thread.
#pragma once

#include "library/gui/controls/ZControl.h"
#include "library/presets/ZPresetManager.h"
#include "plugin/analysis/ZTunerSettings.h"
#include "plugin/parameters/ZEnumValue.h"
#include "plugin/parameters/ZIntValue.h"
#include "plugin/parameters/ZValue.h"

#include <cstdint>
#include <memory>

class ZCheckBox;
class ZPanel;
class ZSwitcher;
class ZTunerDisplay;
class ZValueButton;

// A string's note: "Off" below 0, else the number and its name ("40 (E2)").
class ZTunerNoteValue : public ZIntValue {
public:
  explicit ZTunerNoteValue(int32_t* note);
  ZString ToText() const override { return TextOf(Get()); }
  ZString NormalizedToText(double n) const override { return TextOf(FromNormalized(n)); }
  static ZString TextOf(int64_t note);
};

class ZTunerSettingsWindow : public ZControl {
public:
  // Builds the window over the display's settings (clamped first, as every opening is).
  explicit ZTunerSettingsWindow(ZTunerDisplay& display);
  ~ZTunerSettingsWindow() override;

  // The reactions of the tuners to an edit.
  void ApplyLoadedSettings();
  void ApplyDetectionMode();
  void ApplyAccuracy();
  void ApplyNotes();
  // The controls and the values they show, as the display's settings stand.
  void UpdateControls();

  ZPresetManager Presets;
  ZValueButton* BaseFrequencyControl = nullptr;
  ZPanel* TunerPanel = nullptr;
  ZSwitcher* ModeControl = nullptr;
  ZCheckBox* HighAccuracyControl = nullptr;
  ZPanel* PolyPanel = nullptr;
  ZValueButton* NoteControls[ZTunerSettings::kStringCount] = {};

private:
  void OnPresetLoaded(const ZPresetManagerEvent&);
  void OnModeChanged(const ZControlEventInfo&);
  void OnAccuracyChanged(const ZControlEventInfo&);
  void OnNoteChanged(const ZControlEventInfo&);

  ZTunerDisplay& display_;
  ZValue baseFrequency_;
  ZEnumValue mode_;
  uint8_t highAccuracy_ = 0;
  std::unique_ptr<ZTunerNoteValue> notes_[ZTunerSettings::kStringCount];
};
