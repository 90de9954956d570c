// ZLFOPitch.h
//
// The settings of the modulator's Pitch kind: how the detected pitch maps onto the value
// ("Min frequency" .. "Max frequency"), which pitches are recognised, how the detector
// works (mode, stabilisation, speed, threshold, accuracy, FFT size), auto-tune and the
// pitch shift. The detector itself is created by the pitch tracking on first use.
//
//   ZLFOPitch pitch;
//   pitch.SetupParameters();                  // only on plug-ins with an input bus
//   pitch.FFTSize.GetText();                  // "4096"
//
// A plain aggregate owned by the modulator. Set-up allocates and runs on the thread that
// builds the plug-in.
#pragma once

#include "library/dsp/ZPitchCorrector.h"
#include "library/dsp/ZPitchDetector.h"
#include "plugin/modulation/ZGainValue.h"
#include "plugin/modulation/ZLFOParameterSetup.h"
#include "plugin/modulation/ZParameterFFTSize.h"
#include "plugin/parameters/ZParameterBipolar.h"
#include "plugin/parameters/ZParameterInt.h"
#include "plugin/parameters/ZParameterLogFrequency.h"
#include "plugin/parameters/ZParameterPercent.h"
#include "plugin/parameters/ZParameterSelector.h"
#include "plugin/parameters/ZParameterTime.h"

#include <cstdint>
#include <memory>

// The shift applied to a detected pitch: octaves and semitones (signed integers, range
// 0..1 as built) and cents.
class ZPitchShiftParameters {
public:
  ZPitchShiftParameters();
  ZPitchShiftParameters(const ZPitchShiftParameters&) = delete;
  ZPitchShiftParameters& operator=(const ZPitchShiftParameters&) = delete;

  ZParameterInt ShiftOctaves;
  ZParameterInt ShiftSemitones;
  ZParameterBipolar ShiftCents;
};

class ZLFOPitch {
public:
  static constexpr int32_t kPitchDetectionModeOrder = 160500;
  static const char* const kDetectionModes[3];

  ZLFOPitch();
  ~ZLFOPitch();
  ZLFOPitch(const ZLFOPitch&) = delete;
  ZLFOPitch& operator=(const ZLFOPitch&) = delete;

  // Registers the parameters in order and sets the plain settings.
  void SetupParameters();

  ZParameterPercent LFOModulation{0.0, 1.0};
  ZParameterLogFrequency MinFrequency{1.3010299956639813, 4.301029995663981};
  ZParameterLogFrequency MaxFrequency{1.3010299956639813, 4.301029995663981};
  ZParameterLogFrequency MinFrequencyRec{1.3010299956639813, 4.301029995663981};
  ZParameterLogFrequency MaxFrequencyRec{1.3010299956639813, 4.301029995663981};
  ZParameterSelector PitchDetectionMode;
  ZParameterTime Stabilization{0.0, 1.0};
  ZParameterPercent Speed{0.0, 1.0};
  ZParameterGainRamp Threshold;
  ZParameterPercent Accuracy{0.0, 1.0};
  ZParameterFFTSize FFTSize;
  bool AutoTuneEnable = false;
  ZParameterPercent AutoTuneSpeed{0.0, 1.0};
  ZParameterPercent AutoTuneDepth{0.0, 1.0};
  ZPitchShiftParameters Shift;
  // The analysis sizes the detectors are prepared for ("FFT size" 2^8 .. 2^14).
  static constexpr int32_t kMinFFTSize = 8;
  static constexpr int32_t kMaxFFTSize = 14;
  // The analysis window for 2^exponent points at 48 kHz, scaled to the rate: the power of
  // two nearest to rint(n x rate / 48000) (that length itself below 3).
  static int32_t WindowSize(double sampleRate, int32_t n);
  // The detector for an exponent: the prepared one, else a new one (allocates).
  ZPitchDetector& DetectorFor(int32_t exponent);
  // Sets a detector up for every FFT size at the rate (set-up thread), so that a size
  // change between blocks only switches detectors. Nothing below a rate of 1.
  void PrepareDetectors(double sampleRate);

  // The detector in use (one of Detectors, or Extra); null until the first use.
  ZPitchDetector* PitchDetector = nullptr;
  std::unique_ptr<ZPitchDetector> Detectors[kMaxFFTSize - kMinFFTSize + 1];
  std::unique_ptr<ZPitchDetector> Extra;
  // Auto-tune: pulls the pitch toward the nearest allowed note.
  ZPitchCorrector AutoTune;
  double PitchValue = 0.0;
};
