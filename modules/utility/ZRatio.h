// ZRatio.h
//
// The side-chain ratio module (catalogue "Ratio", identity "ZRatio", category "Tools"):
// its main input passes a volume, panorama and gain stage, and is then mixed with the raw
// side-chain input (the second input bus) by the gains that the selected crossfade law
// (ZRatioLaw) gives for "Ratio". Without a separate side-chain (the second bus missing or
// the same buffers as the first) the output is the processed main signal. A "Ratio" change
// ramps over one block. It is also the band core of ZRatioMB.
//
//   ZRatio ratio;                            // two input buses, one output bus
//   ratio.PrepareParameters();
//   ratio.ProcessBasicPlugin(inputs, outputs, n);   // defaults: both at 0.7071068
//
// Threads: construction, parameter set-up and Store on the building, GUI or state thread;
// the processing paths on the audio thread (no allocation, no lock; ramped blocks run in
// pieces of 1024 samples on the stack).
#pragma once

#include "modules/modulation/ZBlockBookkeeping.h"
#include "modules/utility/ZRatioLaw.h"
#include "plugin/core/ZAudioPlugin.h"
#include "plugin/engine/ZCreationContext.h"
#include "plugin/parameters/ZParameterNumber.h"
#include "plugin/parameters/ZParameterPanorama.h"
#include "plugin/parameters/ZParameterPercent.h"
#include "plugin/parameters/ZParameterSelector.h"
#include "plugin/parameters/ZParameterVolume.h"

#include <cstdint>

class ZRatio : public ZAudioPlugin {
public:
  explicit ZRatio(const ZCreationContext& context = {}, const ZString& creationId = ZString("ZRatio"));
  ~ZRatio() override;

  // The catalogue constructor: a hosted module.
  static ZAudioPlugin* Create(const ZCreationContext& context);

  // Requests an editor refresh; nothing of the audio path depends on it.
  void ParametersChanged() override;
  int32_t GetTailLength() override { return 0; }
  // The base's, then "Ratio", "Gain", "Volume", "panorama" and "Mode".
  void SetupParameters() override;
  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override;
  // The parameters-changed reaction, then the bookkeeping of "Ratio", "Gain", "Volume"
  // and "panorama".
  void PrepareModulatedBlock(int32_t length) override;
  // The per-sample form: volume and panorama, gain, then the law over the block's ratio
  // values (one value when "Ratio" is steady); 0.
  int32_t ProcessModulatedContext(int32_t count, ZModulationContextPart* part, float** inputs, float** outputs,
                                  int32_t samples, bool useContextBuffers) override;

  ZParameterPercent Ratio{0.0, 1.0};
  ZParameterGain Gain;
  ZParameterVolumeGain Volume{0.0, 1.0};
  ZParameterPanorama Panorama;
  ZParameterSelector Mode;
  ZRatioLaw Law;

private:
  // The side-chain channel list, or null when the host gives no separate side-chain.
  float* const* SideChain(float** inputs) const;
  // outputs_i = outputs_i x main + side_i x side with constant gains, every channel.
  void MixConstant(float* const* outputs, float* const* sides, int32_t count, float sideGain, float mainGain);
  // The same with per-sample gains, for samples first .. first + n - 1.
  void MixCurves(float* const* outputs, float* const* sides, int32_t first, int32_t n, const float* sideGains,
                 const float* mainGains);

  ZBlockBookkeeping bookkeeping_;
};
