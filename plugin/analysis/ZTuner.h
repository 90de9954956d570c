// ZTuner.h
//
// The single-pitch tuner of a tuner display: the pitch detector set up for tuning (a low
// silence level, harmonics up to the 8th refining the pitch, frames overlapping by 0.8,
// 0.1 s of stabilisation), an analysis of about a third of a second (16384 samples at
// 48 kHz; 4096 with high accuracy), and the nearest equal-tempered note with its
// deviation.
//
//   ZTuner tuner(&settings);
//   tuner.SetSampleRate(48000.0);      // set-up thread: allocates
//   tuner.Feed(samples, frames);       // audio thread: skips the block when busy
//   tuner.GetNote(&hz, &cents, &name); // GUI thread: "A4", 0.0
//
// The detector's lock guards every use; the audio thread only tries it.
#pragma once

#include "library/core/string/ZString.h"
#include "library/core/sync/ZCriticalSection.h"
#include "library/dsp/ZPitchDetector.h"

#include <atomic>
#include <cstdint>

class ZTunerSettings;

class ZTuner : public ZPitchDetector {
public:
  explicit ZTuner(const ZTunerSettings* settings);

  // The analysis size for the rate (nothing below 1 Hz); the detector set up again.
  void SetSampleRate(double rate);
  // The detector's mode, frequency range and stabilisation from the settings.
  void ApplyDetectorSettings();
  // Samples of the source's first channel; nothing before the first rate or while the
  // detector is busy.
  void Feed(const float* samples, int32_t count);
  // The detected pitch in `frequency` (0 or less: none, and false); the note's name with
  // its octave ("C4") and the deviation from it in semitones, -0.5 .. 0.5.
  bool GetNote(double* frequency, double* deviation, ZString* name);
  // The name of MIDI note `note`: "C" ... "B" and the octave note / 12 - 1.
  static ZString NoteName(int32_t note);
  // The analysis size of a wanted size: the nearer of the power of two at or above it
  // and its half, a tie going to the half.
  static int32_t RoundAnalysisSize(double wanted);
  // The detector's frame, then the frame marked as a new result.
  void ProcessSpectrum(int32_t n, const float* spectrum) override;

  ZCriticalSection DetectorLock;
  const ZTunerSettings* Settings;
  // Set by every analysed frame (the audio thread); the display takes it back when it
  // repaints, so it repaints only after new results.
  std::atomic<uint8_t> Updated{0};
};
