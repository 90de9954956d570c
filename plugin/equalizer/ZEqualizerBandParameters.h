// ZEqualizerBandParameters.h
//
// One band's row of automation parameters: "Enable", "Frequency", "Gain", "Q", "Type",
// "Harmonics" and "Harmonics semitones" (identifiers "Enable 1", "Frequency 1", ...),
// and for the equaliser with band dynamics "Dynamics", "Attack", "Release", "RMS
// Length", "Peak hold", "Threshold", "Level gain", "Link channels", "Detector delay" and
// "Transient". Once bound (Bind) a row keeps no values of its own: edits write the
// band's fields, automation the band's processing copies of frequency, gain, width and
// dynamics depth.
//
//   ZEqualizerBandParameters row;
//   row.Configure(eq, 1, 4, 0);              // band 1 of 4
//   row.Bind(eq.Bands()[0]);
//
// Configure and Bind on the set-up thread (allocating); changes as their kinds allow.
#pragma once

#include "plugin/equalizer/ZEqualizerParameterT.h"
#include "plugin/equalizer/ZParameterQ.h"
#include "plugin/parameters/ZParameterLogFrequency.h"
#include "plugin/parameters/ZParameterNumber.h"
#include "plugin/parameters/ZParameterPercent.h"
#include "plugin/parameters/ZParameterSelector.h"
#include "plugin/parameters/ZParameterSwitch.h"
#include "plugin/parameters/ZParameterTime.h"
#include "plugin/parameters/ZParameterVolume.h"

#include <cstdint>

class ZAudioPluginBase;

struct ZEqualizerBandParameters {
  static constexpr int32_t kMembers = 7;
  static constexpr int32_t kDynamicMembers = 17;

  ZEqualizerBandParameters();

  // Identifiers, ranges, defaults, steps, type options, short names, order numbers and
  // the host-change flags of band `n` (1-based) of `count`.
  void Configure(ZEqualizer& eq, int32_t n, int32_t count, int32_t order, bool dynamics);
  // Points the row at the band's fields (and the width's text at the band).
  void Bind(ZEqualizerBand& band, bool dynamics);
  // The members in registration order.
  ZParameterBase* Member(int32_t i);

  ZEqualizerParameterT<ZParameterSwitch> Enable;
  ZEqualizerParameterT<ZParameterLogFrequency> Frequency;
  ZEqualizerParameterT<ZParameterGain> Gain;
  ZEqualizerParameterT<ZParameterQ> Q;
  ZEqualizerParameterT<ZParameterSelector> Type;
  ZEqualizerParameterT<ZParameterPercent> Harmonics;
  ZEqualizerParameterT<ZParameterNumber> HarmonicsSemitones;
  ZEqualizerParameterT<ZParameterGain> Dynamics;
  ZEqualizerParameterT<ZParameterTimeAuto> Attack;
  ZEqualizerParameterT<ZParameterTimeAuto> Release;
  ZEqualizerParameterT<ZParameterTime> RMSLength;
  ZEqualizerParameterT<ZParameterTime> PeakHold;
  ZEqualizerParameterT<ZParameterVolumeGain> Threshold;
  ZEqualizerParameterT<ZParameterGain> LevelGain;
  ZEqualizerParameterT<ZParameterPercent> LinkChannels;
  ZEqualizerParameterT<ZParameterTime> DetectorDelay;
  ZEqualizerParameterT<ZParameterPercent> Transient;
};
