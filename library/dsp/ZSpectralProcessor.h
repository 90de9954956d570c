// ZSpectralProcessor.h
//
// Analysis and resynthesis in overlapping frames: every input channel is windowed
// (complementary Hann) and transformed, a derived class turns the input spectra into
// output spectra, and the inverse transforms are overlap-added into the output streams.
// The latency is one frame: with a frame operation that copies its inputs, output sample
// n is input sample n - FrameSize, for any block size.
//
//   struct Copy : ZSpectralProcessor {
//     void ProcessFrame(float** in, float** out, int32_t n) override { ... }
//   } p;
//   p.FrameSize = 2048; p.Overlap = 0.75; p.ChannelCount = 2;
//   p.Setup(); p.Reset();                     // set-up: allocates
//   p.Process(inputs, outputs, frames);        // processing: no allocation
//
// Channel tables are indexed input x ChannelStride + channel (outputs: output x
// ChannelStride + channel). Threads: one owner thread.
#pragma once

#include "library/core/containers/ZInlineArray.h"
#include "library/dsp/ZFFT.h"
#include "library/dsp/ZSignalWindow.h"

#include <cstdint>

class ZSpectralProcessor {
public:
  ZSpectralProcessor() = default;
  virtual ~ZSpectralProcessor() = default;
  ZSpectralProcessor(const ZSpectralProcessor&) = delete;
  ZSpectralProcessor& operator=(const ZSpectralProcessor&) = delete;

  // After changing FrameSize, Overlap or the counts. Allocates; throws ZException for a
  // frame size the FFT cannot take.
  virtual void Setup();
  // Clears the history: the output starts with FrameSize samples of silence.
  virtual void Reset();
  // Fills every output spectrum (packed, n floats) from the input spectra.
  virtual void ProcessFrame(float** inputSpectra, float** outputSpectra, int32_t n) = 0;

  // Writes exactly `count` samples into every output channel; null outputs analyse only.
  void Process(const float* const* inputs, float* const* outputs, int32_t count);

  int32_t FrameSize = 0;
  double Overlap = 0.875;
  double OverlapRatio = 0.0;
  double HopRatio = 0.0;
  int32_t OverlapLength = 0;
  int32_t OutputPosition = 0;
  int32_t FillPosition = 0;
  ZFFT FFT;
  ZSignalWindow Window;
  uint8_t SynthesisWindow = 0;
  ZAlignedArray<float> InputFrameStorage;
  ZAlignedArray<float> OutputStorage;
  ZInlineArray<float*, 0> InputFrames;
  ZInlineArray<float*, 0> Outputs;
  ZAlignedArray<float> InputSpectraStorage;
  ZAlignedArray<float> OutputSpectraStorage;
  ZInlineArray<float*, 0> InputSpectra;
  ZInlineArray<float*, 0> OutputSpectra;
  int32_t ChannelCount = 1;
  int32_t ChannelStride = 1;
  int32_t InputCount = 1;
  int32_t OutputCount = 1;

private:
  void UpdateOverlap();
  bool Ready() const;
};
