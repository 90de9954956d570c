// ZTunerSettings.h
//
// The settings both tuners of a tuner display read: the base frequency of note 69, the
// single-pitch detector's options, the polytuner's eight strings (MIDI notes, -1 none;
// a guitar by default) and thresholds, and the two enable switches. Stored values are
// taken as they are except where the analysis depends on them: the harmonic count is
// kept within 1..16 and each note within -1..127, a base frequency that is not a
// positive number loads as 440, and other doubles that are not finite take their
// defaults.
//
//   ZTunerSettings settings;
//   settings.Store(context);             // "PitchDetectionMode" "Robust" at least
//   int32_t e2 = settings.Note[1];       // 40
//
// Owned by its tuner display; written on the GUI thread, read by the audio thread's tuners
// (the two enable switches are atomic).
#pragma once

#include "library/io/xml/ZSettingsObject.h"

#include <atomic>
#include <cstdint>

class ZTunerSettings : public ZSettingsObject {
public:
  static constexpr int32_t kStringCount = 8;
  static constexpr int32_t kMaxHarmonics = 16;
  static constexpr int32_t kDefaultNotes[kStringCount] = {-1, 40, 45, 50, 55, 59, 64, -1};
  enum : int32_t { kRobust = 0, kSpectrum = 1, kLoudestFrequency = 2, kModeCount = 3 };

  ZTunerSettings();

  void Store(const ZXMLStoreContext& context) override;
  // The limits above, applied to the fields as they stand.
  void Limit();
  // The name of a detection mode ("" outside the list) and the mode of a name (0 for an
  // unknown one).
  static const char* GetModeName(int32_t mode);
  static int32_t FindMode(const ZString& name);

  double BaseFrequency = 440.0;
  bool HighAccuracy = true;
  double MinFrequency = 20.0;
  double MaxFrequency = 1000.0;
  double Stabilization = 0.1;
  int32_t PitchDetectionMode = kRobust;
  int32_t Note[kStringCount];
  double LevelThreshold = 0.0316227766016838;
  double MinAverageLevel = 0.01;
  int32_t HarmonicCount = 4;
  double MaxHarmonicDeviation = 0.05;
  // The enable switches, flipped on the GUI thread while the audio thread's feed reads them.
  std::atomic<bool> TunerEnabled{true};
  std::atomic<bool> PolyTunerEnabled{true};
};
