// ZEqualizerBand.h
//
// One equaliser band: what the filter design reads (type, order, frequency as log10 Hz,
// gain in dB, width, harmonic series, channel switches, mute) and the processing copies
// of frequency, gain, width and dynamics depth that the design actually uses (the
// dynamics record serves the variant with band dynamics only). Loading,
// band set-up and the engine's rate change refresh the copies; automation writes both.
//
//   auto band = std::make_unique<ZEqualizerBand>();
//   band->Frequency = 3.0;  band->Gain = 6.0;  band->CopyToProcessing();
//
// Plain record; not synchronised (the engine's lock guards edits).
#pragma once

#include "plugin/equalizer/ZBandDynamics.h"

#include <cmath>
#include <cstdint>

class ZBitmap;
struct ZXMLStoreContext;

struct ZEqualizerBand {
  static constexpr double kDefaultWidth = 0.8746168546108438;  // Q = 1/sqrt(2)
  static constexpr int32_t kHarmonicSwitches = 16;

  // Q = 20 - 19.95 x width^(1/4): width 0 gives Q 20, width 1 Q 0.05.
  static double QOfWidth(double width) { return 20.0 - 19.95 * std::pow(width, 0.25); }

  // Saves the band into the context's node ("X", "Y", "Enabled", "q", "type", "Order",
  // the harmonics keys, "L", "R", "Mute" and a "Harmonics" child holding the switches
  // that are off), or loads it from there and refreshes the processing copies. Values at
  // their defaults are left out. `dynamics` picks the variant with band dynamics: its
  // fifteen type names and its default order 5. Throws ZException "Could not find
  // required attribute (value)." for a switch child without "value" (what was read
  // before stays). Allocates; the thread that saves or restores the owner's state.
  void Store(const ZXMLStoreContext& context, bool dynamics = false);
  // "X", "Y" and "Enabled".
  void StorePoint(const ZXMLStoreContext& context);

  // The settings of a new band; X, Y, enabled and the selection stay: the default width,
  // "Peak", order 0 (5 with band dynamics), no harmonics depth, 16 partials 12 semitones
  // apart all switched on, not linear, both channels, not muted; with band dynamics the
  // dynamics reset values. Then the processing copies. Allocates with band dynamics.
  void ResetSettings(bool dynamics);

  void CopyToProcessing() {
    ProcessingFrequency = Frequency;
    ProcessingGain = Gain;
    ProcessingWidth = Width;
    ProcessingDepth = Dynamics.Depth;
  }

  bool Selected = false;
  double Frequency = 3.0;  // log10 Hz
  double Gain = 0.0;       // dB
  bool Enabled = true;
  double Width = kDefaultWidth;
  int32_t Type = 0;
  int32_t Order = 0;
  bool ActiveOnChannel[2] = {true, true};  // even and odd channels
  ZBitmap* Bitmap = nullptr;               // the engine's slot for this band, not owned
  bool Mute = false;
  double ProcessingFrequency = 3.0;
  double ProcessingGain = 0.0;
  double ProcessingWidth = kDefaultWidth;
  double ProcessingDepth = 0.0;  // the dynamics depth; the variant with band dynamics reads it
  double HarmonicsDepth = 0.0;   // gain factor from one partial to the next
  int32_t HarmonicsMaxCount = 16;
  double HarmonicsSemitones = 12.0;
  bool HarmonicSwitches[kHarmonicSwitches] = {true, true, true, true, true, true, true, true,
                                              true, true, true, true, true, true, true, true};
  bool HarmonicsLinear = false;
  ZBandDynamics Dynamics;  // used by the variant with band dynamics only
};
