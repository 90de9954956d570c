// ZSFVolumePanorama.h
//
// The engine's utility module for level, balance and width (catalogue "VolPan", identity
// "ZSFVolumePanorama", category "Filter"): an output gain in dB, a volume, left and right
// gains, a panorama with an adjustable pan law and a stereo widening, applied in that
// order by the plug-in core's channel operations. No state of its own beyond the
// parameters' remembered values (a changed value ramps over one block).
//
//   ZUtilityModules::Register();                    // start-up: catalogue id "VolPan"
//   ZSFVolumePanorama volpan;
//   volpan.PrepareParameters();
//   volpan.Panorama.Value().Set(1.0);
//   volpan.ProcessBasicPlugin(in, out, n);          // left 0, right R + L (law 6 dB)
//
// Threads: construction, parameter set-up and Store on the building, GUI or state thread;
// the processing paths on the audio thread (no allocation, no lock).
#pragma once

#include "modules/modulation/ZBlockBookkeeping.h"
#include "plugin/core/ZAudioPlugin.h"
#include "plugin/engine/ZCreationContext.h"
#include "plugin/parameters/ZParameterNumber.h"
#include "plugin/parameters/ZParameterPanorama.h"
#include "plugin/parameters/ZParameterVolume.h"
#include "plugin/parameters/ZParameterWidening.h"

#include <cstdint>

class ZSFVolumePanorama : public ZAudioPlugin {
public:
  explicit ZSFVolumePanorama(const ZCreationContext& context = {}, const ZString& creationId = ZString("ZSFVolumePanorama"));
  ~ZSFVolumePanorama() override;

  // The catalogue constructor: a hosted module.
  static ZAudioPlugin* Create(const ZCreationContext& context);

  // The base's, then the seven parameters in member order.
  void SetupParameters() override;
  // "Gain", "Volume", "Gain left", "Gain right", the panorama with its law, the widening
  // (loudness normalised). Audio thread.
  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override;
  // Every stage at its neutral value and not moving (the block would be a copy).
  bool PassesInputUnchanged() const override;
  // Each stage ramps from its last value over one block: the length matters only then.
  bool SubBlockLengthMatters() override;
  // The per-block bookkeeping of the modulated parameters (CheckParameters).
  void PrepareModulatedBlock(int32_t length) override;
  // The per-sample form: gain, volume, panorama with law, then the channel gains and the
  // compensated widening; 0.
  int32_t ProcessModulatedContext(int32_t count, ZModulationContextPart* part, float** inputs, float** outputs,
                                  int32_t samples, bool useContextBuffers) override;

  ZParameterVolumeGain Volume{0.0, 1.0};
  ZParameterGain Gain;
  ZParameterPanorama Panorama;
  ZParameterGain PanoramaLaw;
  ZParameterGain GainLeft;
  ZParameterGain GainRight;
  ZParameterWidening Widening;

private:
  ZBlockBookkeeping bookkeeping_;
};
