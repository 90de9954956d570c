// ZLFOSourceList.h
//
// The plug-in's modulators as the modulation sources of its modulatable parameters: source
// i is modulator i, named "Mod " + (i + 1). A modulator gives one value a block (0..1,
// its block value mapped from -1..1), so its output is constant over every block.
//
//   ZLFOSourceList sources(plugin);
//   parameter.EnableModulation(&sources);
//   plugin.ProcessModulators(inputs, n);        // the modulators register with the voice
//   parameter.GetBlockValue(&voice, n);          // reads them through this list
//
// The value operations run on the audio thread and never allocate or lock; names are for
// the storage path.
#pragma once

#include "library/modulation/ZModulationSourceList.h"

class ZAudioPlugin;
class ZLFO;

class ZLFOSourceList : public ZModulationSourceList {
public:
  explicit ZLFOSourceList(ZAudioPlugin& plugin) : plugin_(plugin) {}

  int32_t GetSourceCount() const override;
  ZString GetSourceName(int32_t index) const override;
  // On and not suspended.
  bool IsSourceActive(int32_t index) const override;
  bool IsDriftAllowed() const override { return false; }
  bool IsDriftSuppressed() const override { return false; }
  double GetSampleRate() const override;

  bool IsConstantOverBlock(int32_t index, ZModulationVoice& voice, void* state, int32_t length) const override;
  // The modulator's block value when it ran for the voice in this pass, else 0.
  double GetValue(int32_t index, ZModulationVoice& voice, void* state, const ZParameterBase* target, int32_t position,
                  int32_t flags) const override;
  void RenderBlock(int32_t index, ZModulationVoice& voice, void* state, const ZParameterBase* target, int32_t position,
                   float* out, int32_t length) const override;
  bool IsOutputCurrent(int32_t index, ZModulationVoice& voice) const override;

private:
  ZLFO* At(int32_t index) const;

  ZAudioPlugin& plugin_;
};
