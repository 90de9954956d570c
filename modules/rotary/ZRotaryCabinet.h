// ZRotaryCabinet.h
//
// The rotary effect's virtual cabinet: the material table ("CabinetMaterial" 0 to 20,
// Morph last), the choice of the recordings every band and the ambience use, and the
// process-wide cabinet library holding the recordings (ZRotaryIRData), loaded once and
// shared by every instance.
//
//   ZRotaryCabinet::Settings cabinet{true, material, air, seed, absorption};
//   ZRotaryCabinet::UpdateCabinetIRs(cabinet, bands, bandAbsorption, bandCount, ambience, true);
//   ZRotaryCabinet::LoadRecording("RotaryIRWood1A", buffer);     // a WAV recording
//
// Names are "RotaryIR" + the table's names: a material's reflection response, its facing
// response (+ "A") and its away response (+ "B"); the ambience names of the table. Morph
// draws materials from a linear congruential generator seeded by "Seed":
// state = state x 214013 + 2531011 (32 bits), draw = ((state >> 16) & 0x7fff) mod 20.
//
// Threads: UpdateCabinetIRs on the thread that owns the settings (set-up, or a deferred
// change holding the plug-in's locks); LoadRecording on any thread, the one-time load
// under the library's lock.
#pragma once

#include "library/core/string/ZString.h"

#include <cstdint>

class ZRotaryBandCabinet;
class ZRotarySpeaker;
class ZSampleBuffer;

class ZRotaryCabinet {
public:
  static constexpr int32_t kMaterialCount = 21;
  static constexpr int32_t kMorph = 20;
  static constexpr int32_t kMaxBands = 6;

  // The table: recording name ("Wood1"; "Morph1" for Morph, never used as a name), the
  // ambience name ("AmbWood3"; "" for Morph) and the editor's label ("Wood 1").
  static const char* MaterialName(int32_t index);
  static const char* AmbienceName(int32_t index);
  static const char* MaterialLabel(int32_t index);

  // Morph's draws.
  class Morph {
  public:
    explicit Morph(int32_t seed) : state_(uint32_t(seed)) {}
    // A material index from 0 to 19.
    int32_t Draw() {
      state_ = state_ * 214013u + 2531011u;
      return int32_t((state_ >> 16) & 0x7fff) % 20;
    }

  private:
    uint32_t state_;
  };

  struct Settings {
    bool enabled = true;     // "CabinetEnabled"
    int32_t material = 0;    // "CabinetMaterial", 0 to 20
    double air = 1.0;        // part of each recording kept
    int32_t seed = 0;        // Morph's seed
    double absorption = 0.0; // global absorption, added to each band's
  };

  // With the cabinet on: every band's material and reflection responses (its absorption
  // plus the global one, clamped to 0 .. 1, darkens the away response) and the ambience
  // engine's name (its length factor set with it). regenerate marks changed engines for
  // a new response at their next block. With the cabinet off nothing changes.
  static void UpdateCabinetIRs(const Settings& settings, ZRotaryBandCabinet* const* bands, const double* bandAbsorption,
                               int32_t bandCount, ZRotarySpeaker& ambience, bool regenerate);

  // Decodes the recording `name` into `buffer`, loading the library first if no one has
  // yet. Throws "Cannot find requested resource ({0})." for an unknown name and the WAV
  // reader's errors.
  static void LoadRecording(const ZString& name, ZSampleBuffer& buffer);
  // How often the library was loaded in this process.
  static int32_t LoadCount();
  // Forgets the loaded library, so that the next recording loads it again (tests).
  static void Unload();
};
