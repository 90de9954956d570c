// ZMixer.h
//
// The engine's mixer (catalogue "Mixer", identity "ZMixer", category "Tools"): it
// combines the used inputs (the input buses the engine routes to it, n of the six it
// prepares) into one output. Input 1 starts the sum after its volume, panorama and gain;
// every further input that sounds is added to it, or, when the host offers no per-
// parameter modulation, combined with it by its merge mode (ZSignalMerger) with its
// Dry/Wet and Depth. An input sounds when it is not muted and no other input is soloed
// or it is soloed itself. With no used input the output is silent.
//
//   ZMixer mixer;  mixer.PrepareParameters();     // "Input1" ... "Mode6"
//   mixer.SetInputCount(2);  mixer.SetSampleRate(48000.0);  mixer.Setup();
//   mixer.ProcessBasicPlugin(inputs, outputs, n); // input 1 + input 2
//
// Threads: construction, parameter set-up, Reset (it sets up the mergers and reserves the
// scratch buffers for the prepared block size) and Store on the building, GUI or state
// thread. The processing paths run on the audio thread without allocating or waiting:
// longer blocks run in pieces of the reserved size, and a merge mode changed while blocks
// run is applied by the GUI thread (UpdateMergerModes, requested by the next block), the
// merger keeping its previous mode until then.
#pragma once

#include "library/core/containers/ZInlineArray.h"
#include "library/dsp/ZSignalMerger.h"
#include "modules/modulation/ZChannelChunks.h"
#include "modules/utility/ZMixerInput.h"
#include "plugin/core/ZAudioPlugin.h"
#include "plugin/engine/ZCreationContext.h"

#include <atomic>
#include <cstdint>

class ZMixer : public ZAudioPlugin {
public:
  // The inputs prepared: the modular engine's most module inputs.
  static constexpr int32_t kMaxInputs = 6;

  explicit ZMixer(const ZCreationContext& context = {}, const ZString& creationId = ZString("ZMixer"));
  ~ZMixer() override;

  // The catalogue constructor: a hosted module.
  static ZAudioPlugin* Create(const ZCreationContext& context);

  // The base's, then per input "Input" + m, "Mute" + m, "Solo" + m, "Volume" + m,
  // "Gain" + m, "Panorama" + m and, from the second input on without offered modulation,
  // "DryWet" + m, "Depth" + m, "Mode" + m; no parameter marks the plug-in as changed.
  void SetupParameters() override;
  // The base's reset, one merger per used input (each in its input's mode), the scratch
  // buffers for the prepared block size.
  void ResetProcessing() override;
  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override;
  // Levels and merger amounts ramp over one block; a merger of another mode keeps the
  // modulation block length.
  bool SubBlockLengthMatters() override;
  // The parameters-changed reaction, then the modulated path's bookkeeping of the used
  // inputs' Volume, Gain and Panorama.
  void PrepareModulatedBlock(int32_t length) override;
  // Every sounding input added with per-sample volume, panorama and gain; 0.
  int32_t ProcessModulatedContext(int32_t count, ZModulationContextPart* part, float** inputs, float** outputs,
                                  int32_t samples, bool useContextBuffers) override;

  // The input list: grows with new inputs, or shrinks (with `deleteSurplus`) deleting the
  // surplus ones. Set-up thread.
  void SetMixerInputCount(int32_t count, bool deleteSurplus);
  // The merger list the same way; a new merger is empty until Reset sets it up.
  void SetMergerCount(int32_t count, bool deleteSurplus);
  int32_t GetMixerInputCount() const { return inputs_.Count(); }
  ZMixerInput& Input(int32_t i) { return *inputs_[i]; }
  int32_t GetMergerCount() const { return mergers_.Count(); }
  ZSignalMerger& Merger(int32_t i) { return *mergers_[i]; }
  // For every input whose Mode differs from its newest merger's, a merger set up in that
  // mode, handed to the next block, which puts it in place at its start; the merger it
  // replaces is freed here later. Takes no lock of the blocks. GUI or set-up thread.
  void UpdateMergerModes();
  // The deferred UpdateMergerModes, posted to the tree's set-up queue by a Mode change
  // and by a block that meets a merger whose mode is due.
  ZEventT<ZPluginRequest>& MergerRequest() { return mergerRequest_; }
  // The mergers UpdateMergerModes set up that no block has taken yet.
  int32_t CountOfferedMergers() const;
  // The samples a piece of the processing paths holds.
  int32_t GetScratchCapacity() const { return scratchCapacity_; }

private:
  int32_t UsedInputs() const;
  bool Ready() const;
  bool AnySolo(int32_t used) const;
  bool Sounds(int32_t input, bool solo) const;
  int32_t ModeOf(int32_t input) const;
  // The processing paths for one piece of at most the scratch capacity.
  void ProcessChunk(float** inputs, float** outputs, int32_t count);
  // The piece as one weighted sum when every sounding input is added at a steady gain
  // and centred panorama; false (nothing done) otherwise.
  bool MixSimply(float** inputs, float** outputs, int32_t count, int32_t used, bool solo);
  void ProcessModulatedPiece(ZModulationVoice* voice, float** inputs, float** outputs, int32_t count);
  void OnMergerRequest(const ZPluginRequest& request);
  void OnModeChanged(const ZParameterEvent& event);
  // The block's start: the mergers handed over replace theirs, which wait for the GUI
  // side to free them (one at a time per input). Audio thread.
  void TakeHandedOverMergers();
  // Frees what was handed over and not taken, and what was replaced. Off the audio thread.
  void FreeHandedOverMergers();

  ZInlineArray<ZMixerInput*, 6> inputs_;
  ZInlineArray<ZSignalMerger*, 6> mergers_;
  // Per input: the merger handed to the block and not taken yet, the one it replaced, and
  // the mode of the newest (GUI side).
  std::atomic<ZSignalMerger*> offeredMergers_[kMaxInputs] = {};
  std::atomic<ZSignalMerger*> replacedMergers_[kMaxInputs] = {};
  int32_t newestModes_[kMaxInputs] = {};
  int32_t mergerLength_ = 0;
  bool mergerSinc_ = false;
  ZAlignedArray<float> scratch_;
  ZInlineArray<float*, 8> scratchChannels_;
  ZChannelChunks chunks_;
  int32_t scratchCapacity_ = 0;
  ZEventT<ZPluginRequest> mergerRequest_;
};
