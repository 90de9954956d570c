// ZSpectralAnalyzer.h
//
// Cuts a sample stream into overlapping Hann-windowed frames and transforms each one,
// handing the raw frame, the windowed frame and the packed spectrum to virtual hooks. The
// pitch detector and the tuner derive from it.
//
//   struct Peak : ZSpectralAnalyzer {
//     void ProcessSpectrum(int32_t n, const float* spectrum) override { ... }
//   } analyzer;
//   analyzer.FrameSize = 2048;
//   analyzer.Setup();                        // set-up: sizes the buffers, window and FFT
//   analyzer.Reset();
//   analyzer.Process(block, frames);         // processing: no allocation
//
// The first frame after a reset needs FrameSize samples, every further one
// FrameSize - OverlapLength. Threads: one owner thread.
#pragma once

#include "library/core/containers/ZInlineArray.h"
#include "library/dsp/ZFFT.h"
#include "library/dsp/ZSignalWindow.h"

#include <cstdint>

class ZSpectralAnalyzer {
public:
  ZSpectralAnalyzer() = default;
  virtual ~ZSpectralAnalyzer() = default;
  ZSpectralAnalyzer(const ZSpectralAnalyzer&) = delete;
  ZSpectralAnalyzer& operator=(const ZSpectralAnalyzer&) = delete;

  // After changing FrameSize or Overlap. Allocates; throws ZException for a frame size
  // the FFT cannot take (not a power of two from 2 up).
  virtual void Setup();
  // Forgets the history: the next frame needs FrameSize fresh samples.
  virtual void Reset();
  virtual void ProcessFrame(int32_t /*n*/, const float* /*samples*/) {}
  virtual void ProcessWindowedFrame(int32_t /*n*/, const float* /*samples*/) {}
  virtual void ProcessSpectrum(int32_t /*n*/, const float* /*spectrum*/) {}

  // Feeds samples; runs the hooks once per completed frame. Nothing happens before a
  // successful Setup for the current FrameSize.
  void Process(const float* samples, int32_t count);

  int32_t FrameSize = 0;
  double Overlap = 0.875;
  double OverlapRatio = 0.0;
  double HopRatio = 0.0;
  int32_t OverlapLength = 0;
  ZAlignedArray<float> Input;
  ZAlignedArray<float> Output;
  int32_t FillPosition = 0;
  ZSignalWindow Window;
  ZFFT FFT;
};
