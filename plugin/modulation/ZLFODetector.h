// ZLFODetector.h
//
// The modulator's input analyser: a side-chain filter (the band-pass in front of the
// analysis) with one filter state per channel, a dynamics detector, the transient
// detector of the level, the follower's delay, and the level buffer and filter scratch
// of one block. A modulator creates it on demand (kinds Follower, Envelope and Pitch) and
// owns it.
//
//   auto detector = std::make_unique<ZLFODetector>();
//   detector->Setup(48000.0, 2, 512);        // rate, channels, longest block
//   float* level = detector->LevelBuffer();   // PreparedFrames() samples
//
// Construction and Setup allocate (set-up thread); after Setup every buffer holds the
// prepared block for the prepared channels, so the analysis of a block never allocates.
#pragma once

#include "library/core/containers/ZInlineArray.h"
#include "library/dsp/ZDelayLine.h"
#include "library/dsp/ZDynamicsDetector.h"
#include "library/dsp/ZDynamicsDetectorSettings.h"
#include "library/dsp/ZMovingAverage.h"
#include "library/dsp/ZSideChainFilter.h"

#include <cstdint>

// Detects changes of a level signal: the ratio of two successive means of its running
// RMS. Falling and rising levels count (Process) or only rising ones (ProcessAttack); the
// enhanced variants weight the result by the level itself.
struct ZLevelTransientDetector {
  static constexpr double kWindow = 0.05;  // seconds

  // The ceiling of the ratio's excess for a window of w seconds (0.003914884068869563 for
  // 0.05).
  static double CeilingFor(double w);
  // Window 0.05 s, gain rate / 44100, the ceiling for the window; both moving sums sized
  // (the power window at least 0.01 s) and cleared. Allocates when a window grows.
  void Setup(double sampleRate);
  // out[i] = the transient amount of in[i] (0..1, times in[i] when enhanced); in and out
  // may be the same buffer.
  void Process(const float* in, float* out, int32_t n, bool enhanced);
  void ProcessAttack(const float* in, float* out, int32_t n, bool enhanced);

  double Gain = 0.0;
  double Ceiling = 0.0;
  double Window = kWindow;
  ZMovingAverage Power;
  ZMovingAverage RMS;
  double LastRMS = 0.0;
};

class ZLFODetector : public ZSideChainFilter {
public:
  // The side-chain filter at its defaults, counters 0, the detector's settings at their
  // defaults, smoothing 0.01, both moving averages cleared with a window of 1.
  ZLFODetector();
  // Buffers, detector, channel records (their heap storage) and delay, then the filter.
  ~ZLFODetector() override;
  ZLFODetector(const ZLFODetector&) = delete;
  ZLFODetector& operator=(const ZLFODetector&) = delete;

  // For a sample rate, channel count and longest block: clears the state, enables and
  // designs the filter, sizes the channel records (zeroed), the level buffer and the
  // filter scratch, and sets the transient detector up. A rate below 1 leaves the filter
  // design and the transient detector alone.
  void Setup(double sampleRate, int32_t channels, int32_t maxFrames);
  // Channel records for `channels` channels: new ones zeroed, surplus ones dropped (0
  // frees their heap storage; two live inside the object).
  void ResizeChannels(int32_t channels);
  // Reserves the follower's delay for up to `samples` samples (set-up), so that delay
  // changes up to it never allocate.
  void ReserveDelay(int32_t samples);
  // The level buffer: room for PreparedFrames() samples.
  float* LevelBuffer() { return Level.Items(); }
  int32_t PreparedFrames() const { return preparedFrames_; }
  int32_t PreparedChannels() const { return preparedChannels_; }

  int32_t Counters[3] = {};
  ZDynamicsDetectorSettings DetectorSettings;
  ZDynamicsDetector Detector;
  ZLevelDetector LevelState;
  // The level of one block, 32-byte aligned.
  ZAlignedArray<float> Level;
  // The transient signal of one block.
  ZAlignedArray<float> Work;
  // The band-passed channels of one block (frames x channels).
  ZAlignedArray<float> FilterScratch;
  ZInlineArray<ZSideChainChannel, 2, ZArrayHeap::kAligned> Channels;
  double Smoothing = 0.01;
  ZLevelTransientDetector Transient;
  ZDelayLine Delay;
  // The rate the transient detector was last set up for.
  double AnalysisRate = 0.0;

private:
  int32_t preparedFrames_ = 0;
  int32_t preparedChannels_ = 0;
};
