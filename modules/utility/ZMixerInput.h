// ZMixerInput.h
//
// One input's parameter set of the mixer: its panel, Mute and Solo, two Volume members
// (the block path's and the modulated path's: only the one that the set-up registers for
// the host's case exists for the user), Gain, Panorama and, for the second and later
// inputs of a host without per-parameter modulation, the merge Mode with its Dry/Wet and
// Depth. Owned by the mixer.
//
//   ZMixerInput input;                       // constructed values, nothing registered
//   mixer.SetupParameters();                 // registers "Input1", "Mute1", ...
//
// Built and registered on the set-up thread; read by the mixer's processing.
#pragma once

#include "modules/modulation/ZBlockBookkeeping.h"
#include "modules/utility/ZParameterDryWet.h"
#include "plugin/parameters/ZParameterNumber.h"
#include "plugin/parameters/ZParameterPanel.h"
#include "plugin/parameters/ZParameterPanorama.h"
#include "plugin/parameters/ZParameterPercent.h"
#include "plugin/parameters/ZParameterSelector.h"
#include "plugin/parameters/ZParameterSwitch.h"
#include "plugin/parameters/ZParameterVolume.h"

class ZMixerInput {
public:
  ZMixerInput();
  ~ZMixerInput();
  ZMixerInput(const ZMixerInput&) = delete;
  ZMixerInput& operator=(const ZMixerInput&) = delete;

  // The Volume member that the set-up registered (the modulated one when the host offers
  // per-parameter modulation); both processing paths read it.
  ZParameterVolumeGain& RegisteredVolume() { return modulatedVolume_ ? VolumeModulated : Volume; }
  void SetModulatedVolume(bool on) { modulatedVolume_ = on; }

  ZParameterPanel Panel;
  ZParameterSwitch Mute;
  ZParameterSwitch Solo;
  ZParameterVolumeGain Volume{0.0, 1.0};
  ZParameterVolumeGain VolumeModulated{0.0, 1.0};
  ZParameterGain Gain;
  ZParameterPanorama Panorama;
  ZParameterDryWet DryWet;
  ZParameterPercent Depth{0.0, 1.0};
  ZParameterSelector Mode;
  // The per-block bookkeeping of the modulated path (Volume, Gain, Panorama).
  ZBlockBookkeeping::Status Status[3];

private:
  bool modulatedVolume_ = false;
};
