// ZDynamicsBlock.h
//
// The gain computer of a multichannel compressor, expander or gate: per block it picks the
// detector's source (main or side-chain input), filters it through the side-chain filter,
// combines the channels' powers by the link amount, runs the envelope detector per detector
// channel, maps the levels through the static gain curve and multiplies the (optionally
// look-ahead-delayed) audio by the gain, or writes the gain itself. It keeps level and gain
// blocks for meters and runs the detectors on silence while the input sleeps.
//
//   ZDynamicsBlock block;
//   block.SetSampleRate(48000.0);
//   channels.Resize(2);  for (auto& c : channels) block.ResetChannel(c);
//   ZDynamicsBlockSettings s;  s.SetDefaults();  s.SampleRate = 48000.0;
//   BuildDynamicsCurve(&section, 1, 0.0, nullptr, s.Curve, true);
//   block.ApplySettings(s);               // then ConfigureChannel for every channel
//   block.Process(in, out, sideChain, n, 2, channels.Items(), false);
//
// Threads: settings, storage and channel set-up run where the owner calls them (they may
// allocate); Process, ProcessSilence and IsSettled run on the audio thread, take no lock
// and allocate only when a block is longer than any before (the channels' buffers grow).
#pragma once

#include "library/dsp/ZDetectorChannel.h"
#include "library/dsp/ZDynamicsDetector.h"
#include "library/dsp/ZSideChainFilter.h"
#include "library/modulation/ZPointArray.h"
#include "library/modulation/ZPointArrayEvaluator.h"

#include <cstdint>

struct ZXMLStoreContext;

// What the owner fills before ApplySettings: the detector's settings, the gain stage and the
// static curve (x: detector level, y: output level, linear; see BuildDynamicsCurve).
// ApplySettings maps the curve's points into the chosen domain in place, so the owner
// rebuilds the curve for every update.
struct ZDynamicsBlockSettings : ZDynamicsDetectorSettings {
  double Mix = 1.0;
  double InputGain = 1.0;
  double OutputGain = 1.0;
  double GainFactor = 1.0;
  double AutoMakeup = 0.0;   // 0..1
  bool Invert = false;
  int32_t CurveDomain = 1;   // 0 direct, 1 square root, 2 logarithmic
  ZPointArray Curve;
};

class ZDynamicsBlock {
public:
  // Levels are offset by this before the curve and the division.
  static constexpr double kLevelOffset = 1e-15;

  ZDynamicsBlock() = default;
  ZDynamicsBlock(const ZDynamicsBlock&) = delete;
  ZDynamicsBlock& operator=(const ZDynamicsBlock&) = delete;

  // "LinkChannels", "SideChainPlay", "SideChainSecondaryChannel", "LookAheadDelay",
  // "TrueRMS" (saved only when false), "SuperFastAttack" (saved only when true), then the
  // side-chain filter's attributes. Absent values leave the first four as they are.
  void StoreOptions(const ZXMLStoreContext& context);
  void SetSampleRate(double sampleRate) { SideChain.SetSampleRate(sampleRate); }
  // The side-chain filter's set-up for the owner's editor (see ZSideChainFilter::Initialize).
  void InitializeSideChain(ZSharedProcessingContext* context) { SideChain.Initialize(context); }
  void ApplySettings(ZDynamicsBlockSettings& settings);
  // The detector and the gain stage alone. Also builds the detector's first transfer
  // curve from the linear curve and enables its curve ratios.
  void ApplyGainSettings(ZDynamicsBlockSettings& settings);
  // The gain factor the static curve gives a settled detector level (linear, the level
  // offset added as in processing), through the detector's first curve ratio: the curve's
  // own points in the linear domain, whatever domain processing maps it into. 1 before
  // the first settings. Never allocates.
  double GainAt(double level) const;

  // in, out and sideChain hold `channels` pointers of n samples; out may be in. sideChain
  // is read only with SideChainSecondaryChannel (null: the main input).
  void Process(const float* const* in, float* const* out, const float* const* sideChain, int32_t n,
               int32_t channels, ZDetectorChannel* records, bool gainOnly);
  void ProcessSilence(int32_t n, int32_t channels, ZDetectorChannel* records);
  bool IsSettled(int32_t channels, ZDetectorChannel* records) const;

  void ResetChannel(ZDetectorChannel& record) const;
  void ConfigureChannel(ZDetectorChannel& record) const;
  void OnLinkModeChanged(int32_t channels, ZDetectorChannel* records) const;
  bool IsFullyLinked() const;

  ZDynamicsDetector Detector;

  // Gain stage.
  double Mix = 1.0;
  double DryShare = 0.0;
  double InputGain = 1.0;
  double OutputGain = 1.0;
  double WetGain = 1.0;
  double InverseGain = 1.0;
  bool KeepLevel = false;
  bool KeepGain = false;
  int32_t DetectorChannels = 0;
  int32_t CurveDomain = 1;
  ZPointArrayEvaluator GainCurve;

  // Block options.
  bool Bypass = false;
  double LinkChannels = 1.0;
  int32_t LookAheadDelay = 0;
  bool TrueRMS = true;
  bool SuperFastAttack = false;

  ZSideChainFilter SideChain;
  int8_t SideChainPlay = 0;
  int8_t SideChainSecondaryChannel = 0;
  bool UseSecondary = false;
  bool LookAheadActive = false;

  // Loaded look-ahead delays are kept within this many samples.
  static constexpr int32_t kMaxLookAhead = 1 << 20;

private:
  void DetectAndApply(float* const* out, int32_t n, int32_t channels, ZDetectorChannel* records, bool gainOnly);
  void ComputeGain(ZDetectorChannel& record, float* t, int32_t count, int32_t offset);
  void FeedSilence(ZDetectorChannel& record, int32_t n);
  void WriteBypassMeters(ZDetectorChannel& record, int32_t n);
};
