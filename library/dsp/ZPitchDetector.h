// ZPitchDetector.h
//
// Estimates the fundamental frequency of a mono signal block by block. The spectral
// analyser cuts Hann-windowed frames; the raw frame feeds an autocorrelation estimate of
// the period, the spectrum a phase-vocoder frequency analysis and one of three peak
// searches (0 automatic, 1 harmonic product, 2 strongest bin). A detection passes a level
// gate, the frequency range, a stability countdown and an optional harmonic check before
// it updates DetectedFrequency, which can glide logarithmically toward new values.
//
//   ZPitchDetector detector;
//   detector.FrameSize = 2048;
//   detector.Core.SampleRate = 44100.0;      // before Setup
//   detector.Setup();                        // set-up: allocates
//   detector.Process(block, frames);         // audio thread: no allocation
//   double hz = detector.Core.DetectedFrequency;   // -1 until something was detected
//
// ZPitchDetectorCore is the engine, public for other analysers that call AnalyzeSpectrum
// and Detect from their own spectrum hook. Threads: one owner thread.
#pragma once

#include "library/core/containers/ZInlineArray.h"
#include "library/dsp/ZFFT.h"
#include "library/dsp/ZSpectralAnalyzer.h"

#include <cstdint>

class ZPitchDetectorCore {
public:
  ZPitchDetectorCore();
  // Sizes the arrays for N and resets the detection; with a rate of 1 Hz or more also the
  // frame count, glide and bin range.
  void Setup(double overlap, double sampleRate, int32_t n);
  // After the owner changed StabilityTime, GlideSetting or the frequency range (nothing
  // while SampleRate is below 1).
  void UpdateFrameCount();
  void UpdateSmoothing();
  void SetFrequencyRange();
  // The raw frame: the autocorrelation's bin estimate.
  void ProcessFrame(int32_t n, const float* frame);
  // Phases, instantaneous frequencies of [low, high), magnitudes, harmonic product.
  void AnalyzeSpectrum(const float* spectrum, int32_t low, int32_t high);
  // Level gate, peak search, range, stability and acceptance.
  void Detect();

  int32_t EstimatePeriod(int32_t n, const float* frame, int32_t* binEstimate);
  // The frame's linear autocorrelation for lags 0 .. n - 1 into out (n values, may be
  // work), scaled as the inverse of AutocorrelationFFT scales; work holds twice
  // AutocorrelationFFT.Size floats. Both transforms are sized for the frame.
  // The power spectrum is real and even, so the way back is a cosine transform run
  // through a real FFT of half the size.
  void Autocorrelation(int32_t n, const float* frame, float* work, float* out) const;
  int32_t RefinePeak(int32_t low, int32_t high);
  int32_t FindProductPeak();
  void AcceptPeak(int32_t bin);

  int32_t FrameSize = 0;
  double OverlapFraction = 0.875;
  double OverlapRatio = 0.0;
  double HopFraction = 0.0;
  int32_t OverlapLength = 0;
  double SampleRate = 0.0;
  int32_t LowestBin = 0;
  int32_t HighestBin = 0;
  double HopPhase = 0.0;
  double BinWidth = 0.0;
  double BinPeriod = 0.0;
  int32_t BinEstimate = 0;
  ZFFT AutocorrelationFFT;
  ZFFT CosineFFT;                      // half of AutocorrelationFFT's size
  ZAlignedArray<float> CosineTwiddles; // cos(pi j / m) for j <= m / 2, then sin(pi j / m) for j <= m
                                       // (m = CosineFFT.Size)
  ZAlignedArray<float> AutocorrelationWork;  // 2 x AutocorrelationFFT.Size: a frame's autocorrelation
  bool AutocorrelationValid = false;
  ZAlignedArray<float> Magnitudes;
  ZAlignedArray<float> Phases;
  ZAlignedArray<float> ProductWork;
  ZAlignedArray<double> Frequencies;
  ZAlignedArray<double> PreviousPhases;
  float MaximumMagnitude = 0.0f;
  double CandidateFrequency = 0.0;
  double StabilityTime = 0.0;
  int32_t StabilityFrames = 0;
  int32_t StabilityCountdown = 0;
  double GlideSetting = 1.0;
  double GlideStep = 0.0;
  bool GlideOn = false;
  int32_t Method = 0;
  double LevelThreshold = -1.0;
  double LowestFrequency = 20.0;
  double HighestFrequency = 1000.0;
  int32_t LastAcceptedBin = -1;
  double DetectedFrequency = -1.0;
  int32_t HarmonicsToVerify = 0;
  int32_t ProductStages = 0;

private:
  // Both transforms, the cosine table and the work block for P points (allocates).
  void PrepareAutocorrelation(int32_t P);
  // Hill climb from i inside (low, hi).
  int32_t Climb(int32_t i, int32_t low, int32_t hi) const;
};

class ZPitchDetector : public ZSpectralAnalyzer {
public:
  ZPitchDetector();
  void Setup() override;
  void ProcessFrame(int32_t n, const float* samples) override;
  void ProcessSpectrum(int32_t n, const float* spectrum) override;

  ZPitchDetectorCore Core;
};
