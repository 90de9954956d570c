/*
 * Loads, saves and limits the options that both tuners read. Store runs one sequence of keys for
 * both directions, and the context decides whether a field is read or written. Only a load ends in
 * Limit, so saving leaves the fields unlimited. The detection mode travels as a name and is turned
 * back into its index after loading.
 */
#include "plugin/analysis/ZTunerSettings.h"

#include "library/core/containers/ZStringSwitch.h"
#include "library/io/xml/ZXMLStoreContext.h"

#include <algorithm>
#include <cmath>

namespace {

const char* const kModeNames[ZTunerSettings::kModeCount] = {"Robust", "Spectrum", "Loudest frequency"};
const char* const kNoteKeys[ZTunerSettings::kStringCount] = {"Note0", "Note1", "Note2", "Note3",
                                                             "Note4", "Note5", "Note6", "Note7"};

// Replaces NaN and both infinities; a finite value passes unchanged, even a negative one.
void Finite(double& value, double fallback) {
  if (!std::isfinite(value)) value = fallback;
}

} // namespace

// Note has no initializer of its own, so without this copy the strings would start with
// indeterminate values.
ZTunerSettings::ZTunerSettings() { std::copy(std::begin(kDefaultNotes), std::end(kDefaultNotes), Note); }

const char* ZTunerSettings::GetModeName(int32_t mode) {
  return mode >= 0 && mode < kModeCount ? kModeNames[mode] : "";
}

int32_t ZTunerSettings::FindMode(const ZString& name) {
  static ZStringSwitch<kModeCount> table(kModeNames);
  // A negative result of the lookup becomes 0, so an unknown name selects Robust.
  return std::max(table.Find(name), 0);
}

void ZTunerSettings::Limit() {
  // The settings window's range: a stored denormal or huge pitch standard would put the
  // string targets at 0 Hz or infinity.
  if (!(BaseFrequency > 0.0) || !std::isfinite(BaseFrequency)) BaseFrequency = 440.0;
  // Runs after the check above because clamp would let NaN through. So 500 becomes 480, but -5 and
  // infinity become 440.
  BaseFrequency = std::clamp(BaseFrequency, 400.0, 480.0);
  Finite(MinFrequency, 20.0);
  Finite(MaxFrequency, 1000.0);
  Finite(Stabilization, 0.1);
  Finite(LevelThreshold, 0.0316227766016838);
  Finite(MinAverageLevel, 0.01);
  Finite(MaxHarmonicDeviation, 0.05);
  HarmonicCount = std::clamp(HarmonicCount, 1, kMaxHarmonics);
  for (int32_t& note : Note) note = std::clamp(note, -1, 127);
  // An index outside the list falls back to Robust instead of moving to the nearest mode: 7
  // becomes 0, not 2.
  if (PitchDetectionMode < 0 || PitchDetectionMode >= kModeCount) PitchDetectionMode = kRobust;
}

void ZTunerSettings::Store(const ZXMLStoreContext& c) {
  c.StoreUnlessDefault("BaseFrequency", BaseFrequency, 440.0);
  // A new block has high accuracy on; a stored one without the key has it off.
  c.Store("HighAccuracy", HighAccuracy, false);
  c.StoreUnlessDefault("MinFrequency", MinFrequency, 20.0);
  c.StoreUnlessDefault("MaxFrequency", MaxFrequency, 1000.0);
  c.StoreUnlessDefault("Stabilization", Stabilization, 0.1);
  ZString mode(GetModeName(PitchDetectionMode));
  if (mode.IsEmpty()) mode = ZString(kModeNames[kRobust]);
  c.Store("PitchDetectionMode", mode, ZString(kModeNames[kRobust]));
  // Done only on loading, so saving an index outside the list writes "Robust" but leaves the field
  // as it is.
  if (c.IsLoading()) PitchDetectionMode = FindMode(mode);
  for (int32_t i = 0; i < kStringCount; ++i) c.StoreUnlessDefault(kNoteKeys[i], Note[i], kDefaultNotes[i]);
  c.StoreUnlessDefault("LevelThreshold", LevelThreshold, 0.0316227766016838);
  c.StoreUnlessDefault("MinAverageLevel", MinAverageLevel, 0.01);
  c.StoreUnlessDefault("HarmonicCount", HarmonicCount, 4);
  c.StoreUnlessDefault("MaxHarmonicDeviation", MaxHarmonicDeviation, 0.05);
  for (std::atomic<bool>* flag : {&TunerEnabled, &PolyTunerEnabled}) {
    // The atomic goes through a plain bool that Store can read or fill.
    bool on = flag->load(std::memory_order_relaxed);
    c.Store(flag == &TunerEnabled ? "TunerEnabled" : "PolyTunerEnabled", on, true);
    flag->store(on, std::memory_order_relaxed);
  }
  if (c.IsLoading()) Limit();
}
