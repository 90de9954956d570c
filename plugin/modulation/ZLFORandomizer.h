// ZLFORandomizer.h
//
// The settings and random state of the modulator's Randomizer kind: the share of
// oscillator mixed in, the speed of the random changes against the tempo, their
// smoothness, the variant, and the window of the oscillator shape.
//
//   ZLFORandomizer randomizer;
//   randomizer.SetupParameters();             // "Speed" -10..10 (shown -1000..1000 %)
//
// A plain aggregate owned by the modulator. Set-up allocates and runs on the thread that
// builds the plug-in; the random state belongs to the audio thread.
#pragma once

#include "plugin/modulation/ZLFOParameterSetup.h"
#include "plugin/parameters/ZParameterPercent.h"
#include "plugin/parameters/ZParameterPhase.h"

#include <cstdint>

class ZLFORandomizer {
public:
  ZLFORandomizer() = default;
  ZLFORandomizer(const ZLFORandomizer&) = delete;
  ZLFORandomizer& operator=(const ZLFORandomizer&) = delete;

  enum : int32_t { kSmooth = 0, kSteps, kChangeOnNote };
  // The per-target values of one block.
  static constexpr int32_t kMaxCurves = 64;

  // Registers the five parameters in order and sets the plain settings.
  void SetupParameters();
  // The random level 0..1 of a step key (a fixed 16-bit hash).
  static double Hash(uint64_t key) {
    const uint64_t p = key * 0x7F902C850237D73DULL;
    return double((p ^ (p >> 19) ^ (p >> 37)) & 0xFFFF) * 1.5259021896696422e-05;
  }

  ZParameterPercent LFOModulation{0.0, 1.0};
  ZParameterPercent Speed{0.0, 1.0};
  ZParameterPercent Smoothness{0.0, 1.0};
  int32_t Mode = 0;
  bool EachTargetDifferent = false;
  bool SyncToLFO = false;
  bool Project = false;
  ZParameterPhase PhaseShift{0.0, 1.0};
  ZParameterPhase IntervalSize{0.0, 1.0};
  double RandomClock = 0.0;
  bool TrueRandom = false;
  uint64_t RandomLastKey = 0;
  uint64_t RandomSeeds[4] = {};
  double RandomValue = 0.0;
};
