// ZFIRFilter.h
//
// A finite impulse response filter applied by FFT convolution: one kernel and its
// zero-padded spectrum, shared by every channel that runs through it. The kernel designs
// and the spectrum preparation, the per-channel state and the block processing join this
// record with the multiband code's sample FIFO.
//
// Threads: designed on the owner's set-up path; read by all channels on the processing
// thread.
#pragma once

#include "library/core/containers/ZInlineArray.h"
#include "library/dsp/ZFFT.h"
#include "library/dsp/ZSignalWindow.h"

#include <cstdint>

class ZFIRFilter {
public:
  ZFIRFilter() = default;
  ZFIRFilter(const ZFIRFilter&) = delete;
  ZFIRFilter& operator=(const ZFIRFilter&) = delete;

  ZAlignedArray<float> Kernel;           // the impulse response, L taps
  ZAlignedArray<float> AuxiliaryKernel;  // working array of the kernel designs
  int32_t ActiveLength = 0;              // taps actually designed (odd, at most L)
  ZSignalWindow Window;                  // window of the designs; KaiserAttenuation 170
  ZAlignedArray<float> Spectrum;         // the kernel zero-padded to FFTSize, transformed (packed)
  int32_t FFTSize = 0;                   // smallest power of two not below 2L - 2
  ZFFT FFT;                              // divides the inverse by N, Scale 1
};
