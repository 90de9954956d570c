#include "plugin/editor/ZEditorTuner.h"

#include "plugin/analysis/ZTunerDisplay.h"

ZEditorTuner::ZEditorTuner() = default;

ZEditorTuner::~ZEditorTuner() {
  // A display that outlives its slot (another build replaced it) shows "Disabled" rather
  // than freed tuners.
  if (display_) {
    if (display_->Tuner == &tuner) display_->Tuner = nullptr;
    if (display_->Poly == &poly) display_->Poly = nullptr;
  }
}

void ZEditorTuner::Feed(const float* samples, int32_t frames) {
  if (display_) display_->Feed(samples, frames);
}

void ZEditorTuner::Refresh() {
  if (display_ && display_->IsVisible()) display_->UpdateDisplay();
}

void ZEditorTuner::SetSampleRate(double rate) {
  if (!(rate >= 1.0)) return;
  tuner.SetSampleRate(rate);
  tuner.ApplyDetectorSettings();
  poly.UpdateStringFrequencies();
  poly.SetSampleRate(rate);
}
