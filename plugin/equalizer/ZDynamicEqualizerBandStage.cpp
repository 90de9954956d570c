/*
 * Turns a band's settings into the values and filter designs its processing needs, in one of three
 * ways: Setup for a normal band, static or dynamic, SetupListen for auditioning a band through its
 * focus filter, and SetupPlain for a fixed filter. All three write the same fields, so each has to
 * switch off what an earlier call may have left on. Reserve makes room for channels, sections and
 * link rows beforehand.
 */
#include "plugin/equalizer/ZDynamicEqualizerBandStage.h"

#include "plugin/equalizer/ZBandDynamics.h"
#include "plugin/equalizer/ZEqualizerBand.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kLog20 = 1.3010299956639813;
// This is log10 of 20000 less 1e-10, so a low-pass resting at its upper limit counts as off; the
// high-pass test subtracts the same margin itself.
constexpr double kLog20000Below = 4.301029995563981;

// The compensation of the "Filtered compensated" mode: a narrow peak or a low band hears
// less of the signal than the whole spectrum, so its depth is scaled up.
double ModeCompensation(int32_t type, double qd, double fd) {
  // Peaks get 2 * sqrt(Q): 2 at Q 1, and never below 1 because Q is floored at 0.25. The other two
  // lines run over log10 of the frequency: the first falls from 1.9 at 20 Hz to 1.0 at 20 kHz, the
  // second rises from 1.0 to 2.35.
  switch (type) {
    case 0:
    case 1: return std::exp(0.5 * std::log(std::max(qd, 0.25)) + 0.6931471805599453);
    case 4:
    case 6:
    case 8: return -0.3 * std::log10(fd) + 2.290308998699194;
    case 5:
    case 7:
    case 9: return 0.45 * std::log10(fd) + 0.4145365019512084;
    default: return 1.0;
  }
}

} // namespace

ZDynamicEqualizerBandStage::ZDynamicEqualizerBandStage() { Reserve(1); }

void ZDynamicEqualizerBandStage::Reserve(int32_t channels, int32_t gridSize) {
  channels = std::max(channels, 1);
  const int32_t had = Designs.Count();
  Designs.Resize(channels, true);
  for (int32_t c = 0; c < channels; ++c) Designs[c].Reserve(kReservedSections);
  // Puts the count in use back, as reserving must not change how many designs the stage holds.
  Designs.Resize(had, true);
  FocusDesign.Reserve(kReservedSections);
  gridSize = std::max(gridSize, 2);
  if (LinkGrid.size() < size_t(gridSize)) LinkGrid.resize(size_t(gridSize));
  for (std::vector<float>& row : LinkGrid) row.reserve(size_t(gridSize));
}

bool ZDynamicEqualizerBandStage::Setup(const ZBandDynamics& d, int32_t type, const Harmonic& h) {
  const int32_t kind = ZBandFilterDesign::KindOfBandType(type);
  const bool gain = ZBandFilterDesign::KindHasGain(kind);
  Mode = d.ModeValue;
  Shape = d.ShapeValue;
  StaticGain = h.StaticGain;
  LinkChannels = d.LinkChannels;
  LinkGridOn = d.LinkGridEnabled;
  if (LinkGridOn) {
    // Row by row into the storage the stage already has; no row is ever destroyed.
    if (LinkGrid.size() < d.LinkGrid.size()) LinkGrid.resize(d.LinkGrid.size());
    for (size_t r = 0; r < LinkGrid.size(); ++r) {
      if (r < d.LinkGrid.size()) LinkGrid[r].assign(d.LinkGrid[r].begin(), d.LinkGrid[r].end());
      else LinkGrid[r].clear();
    }
  }
  ChannelEnabled[0] = h.ChannelEnabled[0];
  ChannelEnabled[1] = h.ChannelEnabled[1];
  Owner = h.Owner;
  const double delay = d.DetectorDelay * h.SampleRate;
  // Whole samples, rounded down: 0.005 s at 48000 Hz gives 240. A delay that is not finite becomes
  // 0, since converting it to an integer would be undefined.
  DelaySamples = std::isfinite(delay) ? int32_t(std::clamp(delay, 0.0, ZBandDynamics::kMaxDetectorTime * h.SampleRate)) : 0;
  // With full linking and no grid, one design serves all channels.
  ChannelsDiffer = LinkGridOn || std::fabs(LinkChannels - 1.0) >= 1e-10;

  Depth = DepthScaled = gain ? h.Depth : 0.0;
  Dynamic = gain && std::fabs(h.Depth) >= 1e-4;
  const double designGain = Dynamic ? h.StartGain : h.StaticGain;

  // The threshold is brought into the domain of the shape. For 0.1 the term is 0.01 by default,
  // 0.1 for shape 1 and ln 0.01, about -4.6, for shape 2, where the clamp keeps the logarithm
  // finite and below zero.
  float t = float(d.Threshold * d.Threshold);
  if (Shape == 1) t = std::sqrt(t);
  else if (Shape == 2) t = std::log(std::clamp(t, 1e-10f, 0.99999f));
  ThresholdTerm = t;

  Listen = false;
  InputMeasurement = d.InputMeasurement;
  SideChain = d.SideChain;

  const int32_t designs = ChannelsDiffer ? std::max(h.ChannelCount, 1) : 1;
  Designs.Resize(designs, true);
  Designs[0].Design(kind, designGain, h.Frequency, h.SampleRate, h.Q, h.Width, h.Order);
  for (int32_t c = 1; c < designs; ++c) {
    if (Dynamic && h.ChannelGains) Designs[c].Design(kind, h.ChannelGains[c], h.Frequency, h.SampleRate, h.Q, h.Width, h.Order);
    else Designs[c] = Designs[0];
  }

  // Cleared before the early return, so a band that has turned static keeps no detector options
  // from its dynamic time.
  HighPassOn = LowPassOn = false;
  GainShapeOn = false;
  GainShapeCurve = nullptr;
  TransientOn = false;
  LevelGainOn = false;
  LevelFactor = 1.0f;
  if (!Dynamic) return true;

  LevelGainOn = std::fabs(d.LevelGain) >= 1e-10;
  // The factor is ln(10) / 20, which turns decibels into a linear gain: 6 dB gives about 2.0.
  LevelFactor = float(std::exp(d.LevelGain * 0.11512925464970228));
  if (Mode != 2)
    FocusDesign.DesignFocus(kind, 0.0, h.DetectorFrequency, h.SampleRate, h.DetectorQ, h.DetectorWidth, h.Order, false);
  if (Mode == 0) DepthScaled *= ModeCompensation(type, h.DetectorQ, h.DetectorFrequency);
  if (d.BandPassEnabled) {
    HighPassOn = d.HighPass - 1e-10 > kLog20;
    if (HighPassOn) {
      HighPass.Setup(ZBiquadFilter::kHighPass, std::pow(10.0, d.HighPass), h.SampleRate,
                     ZEqualizerBand::QOfWidth(d.HighPassQ), 0.0);
      // The compensations multiply, while Depth stays unscaled. A depth of 6 in mode 0 on a type 0
      // band with detector Q 1 becomes 12, and a high-pass at 1000 Hz (HighPass 3.0) takes it to
      // about 21.2.
      DepthScaled *= 0.45 * d.HighPass + 0.4145365019512084;
    }
    LowPassOn = d.LowPass < kLog20000Below;
    if (LowPassOn) {
      LowPass.Setup(ZBiquadFilter::kLowPass, std::pow(10.0, d.LowPass), h.SampleRate,
                    ZEqualizerBand::QOfWidth(d.LowPassQ), 0.0);
      DepthScaled *= -0.3 * d.LowPass + 2.290308998699194;
    }
  }
  TransientAmount = float(d.Transient);
  TransientOn = TransientAmount >= 1e-8f;
  if (TransientOn) Transient.Setup(h.SampleRate, Transient.Window);
  // The curve was built where the band's shape last changed; a stale one sounds until
  // the owner has it prepared again.
  GainShapeCurve = d.GainShapeEnabled ? d.PreparedGainShape() : nullptr;
  GainShapeOn = GainShapeCurve != nullptr;
  // False reports a stale curve, not a failed set-up: the stage is complete by now.
  return !d.IsGainShapeStale();
}

void ZDynamicEqualizerBandStage::SetupListen(const ZBandDynamics& d, int32_t type, double gain, double frequency,
                                             double rate, double q, double width, double order) {
  StaticGain = gain;
  DepthScaled = Depth = 0.0;
  LinkChannels = 1.0;
  ChannelEnabled[0] = ChannelEnabled[1] = true;
  LinkGridOn = false;
  Listen = true;
  SideChain = d.SideChain;
  InputMeasurement = Dynamic = false;
  Designs.Resize(1, true);
  Designs[0].DesignFocus(ZBandFilterDesign::KindOfBandType(type), gain, frequency, rate, q, width, order, true);
  // The focus filter is both what is heard and the detector's design, at the given gain and with
  // no dynamics.
  FocusDesign = Designs[0];
  ChannelsDiffer = HighPassOn = LowPassOn = GainShapeOn = TransientOn = LevelGainOn = false;
  GainShapeCurve = nullptr;
  DelaySamples = 0;
}

// Takes a filter kind directly, where the other two set-ups convert a band type.
void ZDynamicEqualizerBandStage::SetupPlain(bool sideChain, int32_t kind, double gain, double frequency, double rate,
                                            double q, double width, double order) {
  StaticGain = gain;
  DepthScaled = Depth = 0.0;
  LinkChannels = 1.0;
  ChannelEnabled[0] = ChannelEnabled[1] = true;
  LinkGridOn = false;
  Listen = false;
  SideChain = sideChain;
  InputMeasurement = Dynamic = false;
  Designs.Resize(1, true);
  Designs[0].Design(kind, gain, frequency, rate, q, width, order);
  FocusDesign = Designs[0];
  ChannelsDiffer = HighPassOn = LowPassOn = GainShapeOn = TransientOn = LevelGainOn = false;
  GainShapeCurve = nullptr;
  DelaySamples = 0;
  Owner = nullptr;
}
