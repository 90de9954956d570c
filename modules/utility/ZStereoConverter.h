// ZStereoConverter.h
//
// The base of the four stereo channel converters (ZLR2LandR, ZLandR2LR, ZLR2MS, ZMS2LR):
// modules without parameters or state that turn one stereo signal into a pair of signals
// and back. Channel addressing is the plug-in core's: bus b, channel c at b x stride + c;
// N is the channel count. The stereo conversion runs only for N = 2 with the buses it
// needs (two output buses for the splitters, two inputs for the joiners); everything else
// takes the class's fall-back. A splitter with fewer than two output buses writes output
// 0 only; a joiner with fewer than two input buses passes its first input.
//
//   ZLR2MS encoder;  encoder.SetChannelCount(2);  encoder.SetOutputCount(2);
//   encoder.ProcessBasicPlugin(in, out, n);       // out[0..1] mid, out[C..C + 1] side
//
// Audio thread: no allocation, no lock; outputs may share buffers with inputs.
#pragma once

#include "plugin/core/ZAudioPlugin.h"
#include "plugin/engine/ZCreationContext.h"

#include <cstdint>

class ZStereoConverter : public ZAudioPlugin {
public:
  ~ZStereoConverter() override;

  // Copies and sums sample by sample: any cut sounds the same.
  bool SubBlockLengthMatters() override { return false; }
  // The same as ProcessBasicPlugin; 0.
  int32_t ProcessModulatedContext(int32_t count, ZModulationContextPart* part, float** inputs, float** outputs,
                                  int32_t samples, bool useContextBuffers) override;

protected:
  // Identity `id` in the category "Tools"; a joiner reads two input buses, a splitter
  // writes two output buses.
  ZStereoConverter(const ZString& id, const ZString& creationId, bool joiner);

  // dst := src for n samples (nothing when they are the same buffer).
  static void CopyBuffer(float* destination, const float* source, int32_t count);
  // The splitters' fall-back: both outputs (when there are two) carry the input.
  void CopyToBothOutputs(float** inputs, float** outputs, int32_t count);
};
