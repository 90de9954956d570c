// ZDynamicEqualizerBandStage.h
//
// One filter stage of the equaliser with band dynamics (ZDynamicEqualizer::BandStage):
// one sounding harmonic of a band, or the listen stage of the band being listened to.
// A dynamic stage (its kind has a gain and its depth is not 0) measures a signal around
// the band with its own level detector and moves its gain-dependent sections between
// the static gain and the static gain plus the depth, sample by sample.
//
//   ZDynamicEqualizerBandStage stage;
//   stage.Reserve(2);                         // set-up: designs for two channels
//   ZDynamicEqualizerBandStage::Harmonic h{...};
//   stage.Setup(band.Dynamics, band.Type, h);  // the filter update
//
// Written by the filter update under the engine's lock; read by the block processing
// under the same lock held shared. Setup allocates nothing once Reserve has run: designs
// of any kind fit the reserved sections, a link grid fits the reserved rows, and a
// custom gain curve is the band's own prepared evaluator.
#pragma once

#include "library/dsp/ZBiquadFilter.h"
#include "library/dsp/ZTransientDetector.h"
#include "library/dsp/equalizer/ZBandFilterArray.h"
#include "library/modulation/ZPointArrayEvaluator.h"

#include <cstdint>
#include <vector>

struct ZBandDynamics;
struct ZEqualizerBand;

class ZDynamicEqualizerBandStage {
public:
  // Sections reserved per design of every possible stage at set-up: the largest design
  // of any kind, so no design grows on the audio thread.
  static constexpr int32_t kReservedSections = ZBandFilterDesign::kMaxSections;

  // What one harmonic of a band brings to Setup.
  struct Harmonic {
    double StaticGain = 0.0;          // dB, after the gain curve, scale and harmonic factor
    double Depth = 0.0;               // dB, the same way
    double StartGain = 0.0;           // dB the designs start from (a dynamic stage)
    const double* ChannelGains = nullptr;  // per channel start gains, or none
    double Frequency = 1000.0;        // Hz
    int32_t ChannelCount = 2;
    double SampleRate = 48000.0;
    double Q = 0.7071067811865476;
    double Width = 0.8746168546108438;
    double Order = 5.0;
    bool ChannelEnabled[2] = {true, true};
    double DetectorFrequency = 1000.0;
    double DetectorQ = 0.7071067811865476;
    double DetectorWidth = 0.8746168546108438;
    ZEqualizerBand* Owner = nullptr;
  };

  ZDynamicEqualizerBandStage();

  // Design storage for `channels` designs of the largest size and a link grid of
  // `gridSize` x `gridSize` (set-up).
  void Reserve(int32_t channels, int32_t gridSize = 2);
  // A harmonic of a band whose kind is `KindOfBandType(type)`. The gain curve is the
  // band's prepared one (ZBandDynamics::PrepareGainShape); true when that is up to date
  // with the band's settings.
  bool Setup(const ZBandDynamics& d, int32_t type, const Harmonic& h);
  // The listen stage of a band: the focus of its kind with the band gain, low and high
  // cuts swapped, no dynamics.
  void SetupListen(const ZBandDynamics& d, int32_t type, double gain, double frequency, double rate, double q,
                   double width, double order);
  // A plain stage of `kind` (the frequency-listen band-pass uses kind 15).
  void SetupPlain(bool sideChain, int32_t kind, double gain, double frequency, double rate, double q, double width,
                  double order);
  // The design channel c filters with.
  ZBandFilterDesign& DesignOf(int32_t c) { return Designs[ChannelsDiffer && c < Designs.Count() ? c : 0]; }

  bool ChannelsDiffer = false;
  ZBandFilterArray Designs;
  bool ChannelEnabled[2] = {false, false};
  int32_t Mode = 0;
  int32_t Shape = 0;
  ZBandFilterDesign FocusDesign;
  ZEqualizerBand* Owner = nullptr;
  double StaticGain = 0.0;
  double DepthScaled = 0.0;
  double Depth = 0.0;
  float ThresholdTerm = 0.0f;
  float LevelFactor = 1.0f;
  bool LevelGainOn = false;
  ZTransientDetector Transient;
  bool TransientOn = false;
  float TransientAmount = 0.0f;
  double LinkChannels = 1.0;
  int32_t DelaySamples = 0;
  // The band's grid, row by row; rows beyond the band's are empty (their storage kept).
  std::vector<std::vector<float>> LinkGrid;
  bool LinkGridOn = false;
  bool Listen = false;
  bool InputMeasurement = false;
  bool SideChain = false;
  bool Dynamic = false;
  bool HighPassOn = false;
  bool LowPassOn = false;
  ZBiquadFilter HighPass;
  ZBiquadFilter LowPass;
  bool GainShapeOn = false;
  // The band's prepared gain curve while GainShapeOn.
  const ZPointArrayEvaluator* GainShapeCurve = nullptr;
};
