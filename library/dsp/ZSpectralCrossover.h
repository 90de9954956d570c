// ZSpectralCrossover.h
//
// Splits a multichannel signal into bands by the level of each spectral bin rather than
// by frequency: in every frame each bin goes, with soft transitions, to the band whose
// level range holds the bin's level. Level mode measures the bin's smoothed and tilted
// magnitude in dB (quiet parts in the first band, loud ones in the last); transient mode
// its transient amount (tonal parts first, attacks last). Every band lags the input by
// the frame size.
//
//   ZSpectralCrossoverSettings s;            // FFTSize, BandCount, SplitLevels, ...
//   crossover.Setup(s);  crossover.Reset();  // set-up: allocates
//   crossover.ProcessBand(0, in, low, n);    // band 0 processes every band
//   crossover.ProcessBand(1, in, high, n);   // later bands copy theirs
//
// Threads: set-up and reset under the owner's lock (they allocate); ProcessBand on the
// audio thread, never allocating. The band buffers are made at set-up for the settings'
// BlockSize (512 when it is 0); band 0 runs a longer block in pieces of that size.
#pragma once

#include "library/core/containers/ZInlineArray.h"
#include "library/dsp/ZSpectralProcessor.h"

#include <cstdint>
#include <vector>

struct ZSpectralCrossoverSettings {
  int32_t Mode = 0;  // 0 level, 1 transient
  int32_t Channels = 1;
  int32_t MaxChannels = 1;
  int32_t FFTSize = 2048;
  int32_t BandCount = 2;
  double SampleRate = 44100.0;
  double Overlap = 0.75;
  ZInlineArray<double, 8> SplitLevels;  // BandCount - 1 levels in dB
  double LevelSlope = 1.0;              // dB per dB
  double Tilt = 0.0;                    // dB per octave above 20 Hz
  int32_t SmoothingWidth = 0;           // bins
  double TransientResolution = 0.01;    // s
  double TransientRelease = 0.1;        // s
  int32_t BlockSize = 0;                // the owner's block size: band buffers for it
};

// The transient amount of one bin: the rise of its mean magnitude over a short history,
// held with a release.
struct ZBinTransientDetector {
  double Resolution = 0.0;
  double FrameRate = 0.0;
  double RiseFactor = 0.0;
  double Limit = 0.0;
  int32_t Index = 0;
  double Sum = 0.0;
  double InverseLength = 1.0;
  ZInlineArray<float, 8> History;
  double Release = 0.0;
  double Decay = 0.0;
  double Value = 0.0;

  // One magnitude in, the held amount 0..1 out.
  float Next(float x);
};

class ZSpectralCrossover : public ZSpectralProcessor {
public:
  // Copies the settings (raising the caller's MaxChannels to at least Channels), sets the
  // processor up, sets the splits and, in transient mode, the detectors.
  void Setup(ZSpectralCrossoverSettings& settings);
  // The processor's own set-up stays callable beside the one above.
  using ZSpectralProcessor::Setup;
  // Split edges: each split level +- 6 / |slope| dB.
  void SetSplits(int32_t bandCount, double levelSlope, const double* splitLevels);
  void Reset() override;
  // Band 0 runs the frames for every band; every band then copies its own buffers. A
  // later band's call over a block longer than the prepared size receives band 0's last
  // piece at its end (silence before): owners whose bands share one call sequence pass
  // blocks within BlockSize.
  void ProcessBand(int32_t band, const float* const* inputs, float* const* outputs, int32_t count);
  // The band buffers' length when the settings give no BlockSize.
  static constexpr int32_t kDefaultBlock = 512;
  void ProcessFrame(float** inputSpectra, float** outputSpectra, int32_t n) override;

  int32_t BandCount = 0;
  ZInlineArray<double, 8> UpperEdges;
  ZInlineArray<double, 8> LowerEdges;
  double SlopeMagnitude = 1.0;
  const ZSpectralCrossoverSettings& Settings() const { return settings_; }
  ZBinTransientDetector& Detector(int32_t channel, int32_t bin) { return detectors_[size_t(channel)][size_t(bin)]; }

private:
  void PrepareBandBuffers(int32_t count);

  ZSpectralCrossoverSettings settings_;
  ZAlignedArray<float> bandStorage_;
  std::vector<float*> bandTable_;
  std::vector<const float*> pieceInputs_;  // the inputs of one piece of a longer block
  ZAlignedArray<float> frameWork_;         // a frame's magnitudes, phases and levels (2 x FrameSize)
  int32_t bandBlock_ = 0;  // samples per band buffer
  int32_t bandFill_ = 0;   // samples band 0's last call left in them
  std::vector<std::vector<ZBinTransientDetector>> detectors_;
};
