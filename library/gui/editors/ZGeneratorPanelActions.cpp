/*
 * Applies the panels' edits to the signal generator and then tells the panel. Shape and
 * custom-sample edits copy the settings block and regenerate at once, while harmonics edits go
 * through Update, which recomputes the edited harmonics, raises the regenerate request and queues
 * the generator's change event. The generator is held by reference and has to outlive this object;
 * the panel may be null.
 */
#include "library/gui/editors/ZGeneratorPanelActions.h"

#include "library/core/math/ZRandom.h"
#include "library/core/string/ZException.h"
#include "library/core/sync/ZEventQueue.h"
#include "library/gui/controls/ZControl.h"
#include "library/gui/editors/ZEnvelopeMenuDialogs.h"
#include "library/io/audio/ZSampleBuffer.h"
#include "library/io/ui/ZDialogHandler.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "library/modulation/ZSignalGenerator.h"

ZGeneratorPanelActions::ZGeneratorPanelActions(ZSignalGenerator& generator, ZControl* panel)
    : generator_(generator), panel_(panel) {}

void ZGeneratorPanelActions::OnShapeChange() {
  generator_.CopySettingsBlock();
  generator_.Regenerate();
}

void ZGeneratorPanelActions::OnHarmonicKnob(int32_t tag) {
  // Undoes HarmonicKnobTag: tag 7 is odd and fires the phase event with harmonic 7 / 2 = 3, tag 4
  // fires the level event with harmonic 2.
  ZEventT<ZHarmonicKnobEvent>& event = tag % 2 == 0 ? generator_.HarmonicLevelEvent : generator_.HarmonicPhaseEvent;
  event.ExecuteImmediately({nullptr, panel_, 0, tag / 2});
}

void ZGeneratorPanelActions::AfterSampleChange() {
  generator_.CopySettingsBlock();
  generator_.Regenerate();
  // Read after the change, so the controls follow a load, a clear and an advanced preset alike.
  for (ZControl* c : customSampleControls) c->SetEnabled(generator_.CustomSamplePresent);
  if (panel_) {
    panel_->Refresh();
    panel_->PostOnChange();
  }
}

bool ZGeneratorPanelActions::LoadCustomSample() {
  // A local buffer, so a cancelled dialog or a failed read never reaches the generator's custom
  // sample.
  ZSampleBuffer sample;
  try {
    if (!ZEnvelopeMenuDialogs::Current().LoadAudioFile(panel_, ZString("Load a custom sample"),
                                                       ZString("AudioFileAnalysis"), sample))
      return false;
    generator_.SetCustomSample(sample);
    AfterSampleChange();
    return true;
  } catch (const ZException& e) {
    ShowErrorDialog(panel_, e.GetMessage());
    return false;
  }
}

void ZGeneratorPanelActions::ClearCustomSample() {
  try {
    generator_.ClearCustomSample();
    AfterSampleChange();
  } catch (const ZException& e) {
    ShowErrorDialog(panel_, e.GetMessage());
  }
}

void ZGeneratorPanelActions::Update(bool copy) {
  generator_.ComputeHarmonics(generator_.Harmonics);
  generator_.RegenerateRequest = 1;
  generator_.SpectrumDirty = 1;
  // Delivered later from the GUI queue, unlike onUpdate and the panel's change event, which run
  // before Update returns.
  generator_.ChangeEvent.AppendPendingEvent(&ZEventQueue::GUIQueue(), {nullptr, &generator_});
  // Has to follow ComputeHarmonics, so that the active record receives the recomputed harmonics.
  if (copy) generator_.CopySettingsBlock();
  if (onUpdate) onUpdate();
  if (panel_) {
    panel_->Invalidate();
    panel_->ExecuteOnChange();
  }
}

// The copy is left out only when there is an owner and Assignable is set; an owner with Assignable
// off still gets it.
void ZGeneratorPanelActions::OnGeneratorKnob() { Update(!generator_.Owner || !generator_.Assignable); }

void ZGeneratorPanelActions::RandomSeed() {
  const uint32_t r = ZRandom::Next32();
  // Keeps 0xFFFFFFFF out of Seed; a draw of 0 gives the same seed as the all-ones draw.
  generator_.Seed = r == 0xFFFFFFFFu ? 0 : r;
  Update(true);
}

void ZGeneratorPanelActions::OnAnalysisChange() {
  generator_.AnalyzeSample();
  Update(true);
}

bool ZGeneratorPanelActions::HasLoadedSample() const {
  return generator_.LoadedSample.GetChannelCount() > 0 && generator_.LoadedSample.GetLength() > 0;
}

bool ZGeneratorPanelActions::LoadAnalysisFile() {
  bool loaded = false;
  try {
    if (ZEnvelopeMenuDialogs::Current().LoadAudioFile(panel_, ZString("Analyse audio file"),
                                                      ZString("AudioFileAnalysis"), generator_.LoadedSample)) {
      // Set only after a successful load, so a cancel or an error keeps the earlier path, the one
      // LoadPresetSample would read.
      generator_.SampleFilePath = generator_.LoadedSample.GetName();
      loaded = true;
      Update(true);
    }
  } catch (const ZException& e) {
    ShowErrorDialog(panel_, e.GetMessage());
  }
  if (onControls) onControls();
  return loaded;
}

void ZGeneratorPanelActions::LoadPresetSample() {
  if (generator_.SampleFilePath.IsEmpty()) {
    generator_.LoadedSample.Clear();
  } else {
    // The path comes from a preset file: only a regular file is read, through the
    // bounded readers; a failure keeps the harmonics settings already loaded.
    try {
      LoadRegularAudioFile(generator_.SampleFilePath, generator_.LoadedSample);
    } catch (const ZException&) {
    }
  }
  // Runs after a failed read too, because the harmonics settings just taken from the preset still
  // have to take effect.
  Update(true);
  if (onControls) onControls();
  if (panel_) panel_->Refresh();
}

void ZGeneratorPanelActions::SaveAdvancedPreset(ZXMLNode& preset) {
  generator_.StoreOperations(ZXMLStoreContext{ZXMLStoreContext::kSave, &preset});
}

void ZGeneratorPanelActions::LoadAdvancedPreset(ZXMLNode& preset) {
  // The same StoreOperations call serves both directions: kSave writes the node, 0 reads it.
  generator_.StoreOperations(ZXMLStoreContext{0, &preset});
  AfterSampleChange();
}

void ZGeneratorPanelActions::SaveHarmonicsPreset(ZXMLNode& preset) {
  generator_.StoreHarmonicsGenerator(ZXMLStoreContext{ZXMLStoreContext::kSave, &preset});
}

void ZGeneratorPanelActions::LoadHarmonicsPreset(ZXMLNode& preset) {
  // Comes first because it reads the SampleFilePath that LoadPresetSample then opens.
  generator_.StoreHarmonicsGenerator(ZXMLStoreContext{0, &preset});
  LoadPresetSample();
}

void ZGeneratorPanelActions::PresetRandomized() {
  generator_.RandomizeHarmonics(1.0);
  generator_.ComputeHarmonics(generator_.Harmonics);
  // Cleared before onControls, so that HasLoadedSample is already false when the panel decides
  // which sample controls to show.
  generator_.LoadedSample.Clear();
  if (onControls) onControls();
  Update(true);
  if (panel_) panel_->Refresh();
}
