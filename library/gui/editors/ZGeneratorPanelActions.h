// ZGeneratorPanelActions.h
//
// What the signal-generator editor's advanced settings panel and harmonics generator panel
// do when their controls change: shape changes made active and rendered, the harmonic
// knobs' events, loading and clearing the custom sample, the harmonics generator's update
// (recomputed, and copied into the active record unless an owner regenerates it), a new
// random seed, the sample analysis and the sample named by a harmonics preset. The panels
// (their windows build them) keep one of these and show the outcome through the two hooks.
//
//   ZGeneratorPanelActions actions(generator, panel);
//   actions.onUpdate = [&] { log->SetText(generator.AnalysisMessage); periodGraph->Invalidate(); };
//   slopeKnob->changeEvent.Subscribe(&actions, &ZGeneratorPanelActions::OnGeneratorKnobEvent);
//
// GUI thread. Audio files come through ZEnvelopeMenuDialogs::LoadAudioFile; errors are shown
// in the error dialog.
#pragma once

#include "library/core/sync/ZEventReceiver.h"

#include <cstdint>
#include <functional>
#include <vector>

class ZControl;
class ZSignalGenerator;
class ZXMLNode;
struct ZControlEventInfo;

class ZGeneratorPanelActions : public ZEventReceiver {
public:
  ZGeneratorPanelActions(ZSignalGenerator& generator, ZControl* panel);

  // The tag value of harmonic k's level knob (2k) or phase knob (2k + 1).
  static int32_t HarmonicKnobTag(int32_t harmonic, bool phase) { return 2 * harmonic + (phase ? 1 : 0); }

  // ---- Advanced settings panel -------------------------------------------------------------
  // A shape setting changed: the edits made active and rendered.
  void OnShapeChange();
  // A harmonic knob with the tag value t changed: the level (t even) or phase (t odd)
  // event fires at once with the harmonic t / 2.
  void OnHarmonicKnob(int32_t tag);
  // "Load sample": asks for a file ("Load a custom sample") and makes it the custom sample;
  // true when one was loaded. A failure ("The specified sample is empty.") is shown and
  // keeps the previous custom sample.
  bool LoadCustomSample();
  // "Clear sample".
  void ClearCustomSample();
  // The controls that need a custom sample (enabled only while one is present).
  std::vector<ZControl*> customSampleControls;

  // ---- Harmonics generator panel -----------------------------------------------------------
  // The edited record recomputed, the regeneration and spectrum flags set, the settings
  // change posted; with `copy` the edits made active. Then onUpdate and the panel's change.
  void Update(bool copy);
  // Harmonicity, Slope, Fundamental, Fullness, Sharpen, Noise, Clean, Compress, Harmonize,
  // Sample ratio: Update, copying unless an owner with "Assignable" regenerates.
  void OnGeneratorKnob();
  // "Random seed": the next shared draw (0 for the all-ones draw), then Update with copy.
  void RandomSeed();
  // "Averaging", "Detection mode", the sample position: the analysis, then Update.
  void OnAnalysisChange();
  // "Load file": asks for a file ("Analyse audio file") into the generator's loaded sample;
  // true when one was loaded. A failure is shown; onControls runs in both cases.
  bool LoadAnalysisFile();
  // After a harmonics preset was loaded: the file its "SampleFilePath" names (a regular
  // file only; any failure leaves the buffer as the loader left it), else an empty buffer;
  // then Update with copy and onControls.
  void LoadPresetSample();
  // Whether the loaded sample has a channel and a frame (the panel shows its sample
  // controls then).
  bool HasLoadedSample() const;

  // ---- The panels' presets ------------------------------------------------------------------
  // The advanced panel's: the shape operations stored; loading makes them active, renders
  // and enables the custom-sample controls.
  void SaveAdvancedPreset(ZXMLNode& preset);
  void LoadAdvancedPreset(ZXMLNode& preset);
  // The harmonics panel's: the harmonics generator settings; loading reads the preset's
  // sample file (LoadPresetSample).
  void SaveHarmonicsPreset(ZXMLNode& preset);
  void LoadHarmonicsPreset(ZXMLNode& preset);
  // After the preset manager made random settings: new random harmonics, the loaded sample
  // dropped, the controls and the update.
  void PresetRandomized();

  // Event adapters for the panels' controls.
  void OnShapeChangeEvent(const ZControlEventInfo&) { OnShapeChange(); }
  void OnGeneratorKnobEvent(const ZControlEventInfo&) { OnGeneratorKnob(); }
  void OnAnalysisChangeEvent(const ZControlEventInfo&) { OnAnalysisChange(); }

  // The panel's own part of an update (log text, period graph) and of UpdateControls.
  std::function<void()> onUpdate;
  std::function<void()> onControls;

private:
  void AfterSampleChange();

  ZSignalGenerator& generator_;
  ZControl* panel_;
};
