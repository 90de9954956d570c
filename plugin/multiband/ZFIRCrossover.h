// ZFIRCrossover.h
//
// The linear-phase crossovers: one FIR filter per band, all with the same delay, run by
// FFT convolution (ZFIRFilter). Two designs:
// - SetupFromAnalog: each band gets the magnitude response of the matching band of an
//   IIR crossover, made zero-phase and centred (the "Analog LP" type);
// - SetupLinearPhase: windowed-sinc low-passes at the splits, the top band their
//   complement and the middle bands band-passes made of neighbouring low-passes ("Linear-
//   phase"); with hybrid, each low-pass keeps only as many taps as its split frequency
//   needs ("Hybrid").
//
//   ZFIRCrossover fir;
//   const double splits[2] = {200.0, 2000.0};
//   fir.SetupLinearPhase(3, 48000.0, splits, 2048, false);   // kernels of 2048 taps
//   fir.Filters[1]->Process(state, in, out, n);               // (2048 + 4096) / 2 late
//
// Designed on a set-up path, or at a block start when only the splits moved: then the
// kernels, spectra and transforms keep their sizes and nothing is allocated (the scratch
// state of SetupFromAnalog lives on the stack, about 23 KB).
#pragma once

#include "library/dsp/ZFFT.h"
#include "library/dsp/ZFIRFilter.h"

#include <cstdint>

class ZCrossoverFilter;

class ZFIRCrossover {
public:
  ZFIRCrossover();

  // n bands from the IIR crossover `crossover` (set up for n bands), kernels of b taps
  // rounded up to a power of two; a delay of half the kernel before the convolution's.
  void SetupFromAnalog(int32_t bandCount, ZCrossoverFilter& crossover, int32_t length);
  // n bands at the n - 1 ascending split frequencies (Hz); L a power of two. Every kernel
  // has L taps and the delay L / 2.
  void SetupLinearPhase(int32_t bandCount, double sampleRate, const double* splitFrequencies, int32_t length,
                        bool hybrid);
  // The crossover's delay: (kernel length + FFT size) / 2 of band 0; 0 below two bands.
  int32_t GetLatency() const;

  int32_t BandCount = 0;
  ZFIRFilterArray Filters;
  ZFFT Transform;  // work transform of SetupFromAnalog; divides its inverse by the size
};
