// ZEqualizerBand.h
//
// One equaliser band: what the filter design reads (type, order, frequency as log10 Hz,
// gain in dB, width, harmonic series, channel switches, mute) and the processing copies
// of frequency, gain, width and dynamics depth that the design actually uses. Loading,
// band set-up and the engine's rate change refresh the copies; automation writes both.
//
//   auto band = std::make_unique<ZEqualizerBand>();
//   band->Frequency = 3.0;  band->Gain = 6.0;  band->CopyToProcessing();
//
// Plain record; not synchronised (the engine's lock guards edits).
#pragma once

#include <cmath>
#include <cstdint>

class ZBitmap;

struct ZEqualizerBand {
  static constexpr double kDefaultWidth = 0.8746168546108438;  // Q = 1/sqrt(2)
  static constexpr int32_t kHarmonicSwitches = 16;

  // Q = 20 - 19.95 x width^(1/4): width 0 gives Q 20, width 1 Q 0.05.
  static double QOfWidth(double width) { return 20.0 - 19.95 * std::pow(width, 0.25); }

  void CopyToProcessing() {
    ProcessingFrequency = Frequency;
    ProcessingGain = Gain;
    ProcessingWidth = Width;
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
};
