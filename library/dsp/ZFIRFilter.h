// ZFIRFilter.h
//
// A finite impulse response filter applied by FFT convolution (overlap-add): one kernel
// and its zero-padded spectrum, shared by every channel that runs through it, each
// channel with its own ZFIRFilterState. The kernel designs make a windowed-sinc low-pass
// (its length from a transition width), turn it into the complementary high-pass, and
// multiply the spectrum by the complement of another filter's kernel (a band-pass from
// two low-passes).
//
//   ZFIRFilter lowPass;
//   lowPass.DesignLowPass(2000.0, 48000.0, 1024, 0.0, true);   // L 1025, Kaiser window
//   lowPass.UpdateSpectrum();                                   // FFTSize 2048
//   lowPass.Process(state, in, out, frames);                    // 1024 samples late
//
// Kernel invariant: the centre is sample L / 2; the ActiveLength taps around it occupy
// samples (L - T) / 2 .. (L + T) / 2 - 1 and every other sample is 0.
//
// Threads: designed on the owner's set-up path (the designs allocate), never while a
// channel processes; Process runs on the processing thread, reads the filter only, takes
// no lock and allocates only while a channel's state grows to its steady size (none after
// ZFIRFilterState::Reserve).
#pragma once

#include "library/core/containers/ZInlineArray.h"
#include "library/dsp/ZFFT.h"
#include "library/dsp/ZOwnedObjectArray.h"
#include "library/dsp/ZSignalWindow.h"

#include <cstdint>

class ZFIRFilterState;

class ZFIRFilter {
public:
  ZFIRFilter() = default;
  ZFIRFilter(const ZFIRFilter&) = delete;
  ZFIRFilter& operator=(const ZFIRFilter&) = delete;

  // The kernel length: growing keeps the samples and appends zeros, shrinking keeps the
  // first ones (storage freed at 0). Negative lengths act as 0.
  void SetLength(int32_t length);
  // A windowed-sinc low-pass at cutoff (Hz): L = length made odd (at least 1); with a
  // transition width above 0 only the odd number of taps Kaiser's estimate gives for it
  // (at most L) carry the response; with window set, a Kaiser window over them.
  void DesignLowPass(double cutoff, double sampleRate, int32_t length, double transitionWidth, bool window);
  // Unit impulse minus the kernel, over the active taps.
  void MakeHighPass();
  // Multiplies the active taps by a window of `type` (ZSignalWindow types); the table is
  // made again only when the tap count or the type changed. Throws for unknown types.
  void ApplyWindow(int32_t type);
  // FFTSize N (the power of two not below 2L - 2; 2L - 2 itself below 3) and the packed
  // spectrum of the kernel zero-padded to N. Below N 2 there is no transform: such a
  // filter multiplies by its single tap. Allocates.
  void UpdateSpectrum();
  // Multiplies the spectrum by that of (unit impulse - other's kernel): this filter's
  // response times the high-pass complement of the other's, worked out in ComplementWork
  // (allocates only to grow it). Needs UpdateSpectrum first; does nothing while FFTSize
  // is below 2.
  void MultiplyByComplement(const ZFIRFilter& other);

  // Filters count samples through the channel's state (input and output may be the same
  // buffer): output = the input convolved with the kernel, FFTSize / 2 samples late after
  // a reset. A filter below FFTSize 2 multiplies by its tap (no delay).
  void Process(ZFIRFilterState& state, const float* input, float* output, int32_t count) const;

  ZAlignedArray<float> Kernel;           // the impulse response, L taps
  ZAlignedArray<float> AuxiliaryKernel;  // working array of the kernel designs
  int32_t ActiveLength = 0;              // taps actually designed (odd, at most L)
  ZSignalWindow Window;                  // window of the designs; KaiserAttenuation 170
  ZAlignedArray<float> Spectrum;         // the kernel zero-padded to FFTSize, transformed (packed)
  int32_t FFTSize = 0;                   // smallest power of two not below 2L - 2
  ZFFT FFT;                              // divides the inverse by N, Scale 1
  // MultiplyByComplement's transform of the other kernel: the filter's own, so a redesign
  // at a block start borrows no scratch (working space only, never part of a design).
  ZAlignedArray<float> ComplementWork;
};

// One filter per band of a linear-phase crossover.
class ZFIRFilterArray : public ZOwnedObjectArray<ZFIRFilter> {};
