// ZEditorTuner.h
//
// What the definition's display slot of a "tuner" element holds: the single-pitch tuner
// and the polytuner its display shows, fed with the slot's tap. The display is a control
// of the editor (the editor's child, not owned here); the slot object owns the analysis.
// Whoever drops the display first detaches it (under the definition's lock), and a slot
// object deleted while its display lives leaves the display without tuners.
//
//   auto* slot = new ZEditorTuner;
//   auto* view = new ZTunerDisplay(editor, ZString(), &slot->poly, &slot->tuner);
//   slot->Attach(view);
//   definition.spectrumDisplays[source - 1] = slot;    // under definition.lock
//
// Feed on the audio thread (under the definition's lock, tried); the rest on the GUI thread.
#pragma once

#include "plugin/analysis/ZPolyTuner.h"
#include "plugin/analysis/ZSpectrumDisplay.h"
#include "plugin/analysis/ZTuner.h"

class ZTunerDisplay;

class ZEditorTuner : public ZSpectrumDisplay {
public:
  ZEditorTuner();
  ~ZEditorTuner() override;

  void Attach(ZTunerDisplay* display) { display_ = display; }
  ZTunerDisplay* GetDisplay() const { return display_; }
  // The display's samples: through the display to the tuners it has switched on.
  void Feed(const float* samples, int32_t frames) override;
  // The display repaints when its tuners found something new.
  void Refresh() override;
  // Both analyses sized for the rate (allocates; nothing below 1 Hz), the strings' targets
  // from the display's notes.
  void SetSampleRate(double rate);

  ZTuner tuner{nullptr};
  ZPolyTuner poly{nullptr};

private:
  ZTunerDisplay* display_ = nullptr;
};
