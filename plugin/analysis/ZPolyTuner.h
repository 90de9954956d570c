// ZPolyTuner.h
//
// The polytuner of a tuner display: frames of about a third of a second (16384 samples
// at 48 kHz, overlapping by 7/8) whose spectral peaks are matched, string by string,
// against the first harmonics of up to eight target notes. A string counts as sounding
// when a peak near its fundamental (its lowest three strings) or its HarmonicCount-th
// harmonic (the others) brings enough harmonics within MaxHarmonicDeviation; its
// deviation in semitones is a middle value of the harmonics' pitches and is shown only
// once two frames agree within 0.1 semitone. Bin frequencies come from the phase advance
// between frames, so the first frame after a reset only primes the analysis.
//
//   ZPolyTuner poly(&settings);
//   poly.SetSampleRate(48000.0);            // set-up thread: allocates
//   poly.Process(samples, frames);          // audio thread: no allocation
//   if (poly.Detected[3]) show(poly.Deviation[3]);
//
// The per-string results are atomics written by the audio thread and read by the GUI.
#pragma once

#include "library/dsp/ZPitchDetector.h"
#include "library/dsp/ZSpectralAnalyzer.h"
#include "plugin/analysis/ZTunerSettings.h"

#include <atomic>
#include <cstdint>

class ZPolyTuner : public ZSpectralAnalyzer {
public:
  static constexpr int32_t kStringCount = ZTunerSettings::kStringCount;
  static constexpr int32_t kMaxCandidates = 256;
  // A frame whose largest peak is below this (in the transform's own scale) is silence.
  static constexpr float kSilentPeak = 10.0f;

  explicit ZPolyTuner(const ZTunerSettings* settings);

  // Targets from the settings' notes and base frequency; -1 for a string without note.
  void UpdateStringFrequencies();
  // The frame size for the rate, the detector's range 20 Hz .. 20 kHz and its buffers.
  void SetSampleRate(double rate);
  void ResizeBuffers(int32_t size, double overlap, double rate);
  void ProcessSpectrum(int32_t n, const float* spectrum) override;
  // Also makes the next frame the first of a run (it measures no frequencies).
  void Reset() override;

  ZPitchDetectorCore Core;
  const ZTunerSettings* Settings;
  double SampleRate = 0.0;
  double Targets[kStringCount];
  std::atomic<double> Deviation[kStringCount];
  double Previous[kStringCount] = {};
  std::atomic<bool> Detected[kStringCount];
  // Set by every analysed frame (the audio thread); the display takes it back when it
  // repaints, so it repaints only after new results.
  std::atomic<uint8_t> Updated{0};

private:
  void ClearDetected();
  ZAlignedArray<int32_t> peaks_;
  bool primed_ = false;
};
