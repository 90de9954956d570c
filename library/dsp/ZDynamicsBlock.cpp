/*
 * Applies a level-dependent gain to a group of audio channels. Set-up turns the settings into mix
 * factors and a gain curve, then prepares each channel's record. For each block, Process chooses
 * what the detector reads, puts the dry or delayed audio into the outputs and lets DetectAndApply
 * multiply them; that weighs the channels' powers by the link amount, and ComputeGain turns powers
 * into gains. The block itself holds the settings, while running state such as envelopes, filter
 * memories and delay lines lives in the caller's records, which must therefore persist from block
 * to block.
 */
#include "library/dsp/ZDynamicsBlock.h"

#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "library/kernels/ZVectorMaps.h"
#include "library/kernels/ZVectorProducts.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Scratch blocks live on the stack; longer blocks are detected in pieces of this length
// (the detector and the curve carry their state from piece to piece).
constexpr int32_t kPiece = 1024;

// GetCachedAttribute takes no key and relies on the lookup made here, so it has to be called
// straight after this returns true.
bool Loading(const ZXMLStoreContext& c, const ZHashedString& key) {
  return c.IsLoading() && c.node->HasAttribute(key);
}

void Save(const ZXMLStoreContext& c, const ZHashedString& key, const ZVariant& value) {
  c.node->SetAttribute(key, value);
}

} // namespace

// ---- Storage and settings ------------------------------------------------------------

void ZDynamicsBlock::StoreOptions(const ZXMLStoreContext& c) {
  if (!c.node) return;
  ZVariant v;
  if (c.IsSaving()) {
    v.SetDouble(LinkChannels);
    Save(c, "LinkChannels", v);
    v.SetInt8(SideChainPlay);
    Save(c, "SideChainPlay", v);
    v.SetInt8(SideChainSecondaryChannel);
    Save(c, "SideChainSecondaryChannel", v);
    v.SetInt32(LookAheadDelay);
    Save(c, "LookAheadDelay", v);
    // Written just when it differs from its default, as is SuperFastAttack. Loading therefore sets
    // a missing one back to the default, while the other options keep their current value when
    // missing.
    if (!TrueRMS) v.SetBool(false), Save(c, "TrueRMS", v);
    if (SuperFastAttack) v.SetBool(true), Save(c, "SuperFastAttack", v);
  } else {
    if (Loading(c, "LinkChannels")) {
      // A link outside 0..1 would weight the channels' powers negatively.
      const double link = c.node->GetCachedAttribute().GetDouble();
      // The finite test is needed because std::clamp lets a NaN through.
      if (std::isfinite(link)) LinkChannels = std::clamp(link, 0.0, 1.0);
    }
    if (Loading(c, "SideChainPlay")) SideChainPlay = c.node->GetCachedAttribute().GetBool() ? 1 : 0;
    if (Loading(c, "SideChainSecondaryChannel"))
      SideChainSecondaryChannel = c.node->GetCachedAttribute().GetBool() ? 1 : 0;
    if (Loading(c, "LookAheadDelay"))
      LookAheadDelay = std::clamp(c.node->GetCachedAttribute().GetInt32(), 0, kMaxLookAhead);
    TrueRMS = Loading(c, "TrueRMS") ? c.node->GetCachedAttribute().GetBool() : true;
    SuperFastAttack = Loading(c, "SuperFastAttack") ? c.node->GetCachedAttribute().GetBool() : false;
  }
  SideChain.Store(c, true);
}

void ZDynamicsBlock::ApplySettings(ZDynamicsBlockSettings& s) {
  s.TrueRMS = TrueRMS;
  s.FloorLevel = SuperFastAttack ? s.Threshold : 0.0;
  // Runs for a bypassed block too, since Process still needs Mix and WetGain then. The two fields
  // above have to be set first, because s is handed on to Detector.Setup.
  ApplyGainSettings(s);
  if (Bypass) {
    LookAheadActive = false;
    return;
  }
  SideChain.UpdateRangeFilters(s.SampleRate);
  LookAheadActive = LookAheadDelay > 0;
  UseSecondary = SideChainSecondaryChannel != 0;
}

// Rewrites the curve in s: its points are mapped in place into the curve domain, so s must arrive
// with linear points each time.
void ZDynamicsBlock::ApplyGainSettings(ZDynamicsBlockSettings& s) {
  Detector.Setup(s);
  Mix = s.Mix;
  DryShare = 1.0 - Mix;
  InputGain = s.InputGain;
  OutputGain = s.OutputGain;
  const double a = s.AutoMakeup;
  if (a > 1e-8 && s.Curve.Count() > 0) {
    const double v = s.Curve.GetValue(1.0);
    // Blends between no makeup and full makeup, which divides by the curve's value at 1. With a =
    // 0.5 and v = 0.25 the factor is 0.5 / 0.25 + 0.5 = 2.5. The lower bound on v keeps the
    // division finite.
    OutputGain = (a / std::max(v, 1e-5) + 1.0 - a) * s.OutputGain;
  }
  const double e = InputGain * s.GainFactor * OutputGain;
  // Inversion flips the wet part alone; the dry share and InverseGain keep their sign.
  WetGain = s.Invert ? -(Mix * e) : Mix * e;
  InverseGain = 1.0 / e;

  CurveDomain = s.CurveDomain == 0 || s.CurveDomain == 2 ? s.CurveDomain : 1;
  ZPointArray& curve = s.Curve;
  // The linear curve, before the domain mapping below, answers the detector's curve ratio.
  Detector.TransferCurves[0].Build(curve, false, true);
  Detector.CurveRatiosEnabled = true;
  if (CurveDomain == 2) {
    for (int32_t i = 0; i < curve.Count(); ++i) {
      // The bound keeps the logarithm of a zero point finite, at about -69, well inside the limits
      // set below.
      curve[i].X = std::log(std::max(curve[i].X, 1e-30));
      curve[i].Y = std::log(std::max(curve[i].Y, 1e-30));
    }
    curve.MinX = curve.MinY = -690.0;
    curve.MaxX = curve.MaxY = 690.0;
    curve.Validate();
  } else if (CurveDomain == 1) {
    for (int32_t i = 0; i < curve.Count(); ++i) {
      curve[i].X = std::sqrt(std::max(curve[i].X, 0.0));
      curve[i].Y = std::sqrt(std::max(curve[i].Y, 0.0));
    }
  }
  curve.StepStamp();
  GainCurve.Build(curve, false, true);
}

// ---- Channels -------------------------------------------------------------------------

double ZDynamicsBlock::GainAt(double level) const {
  // Asks the linear curve built in ApplyGainSettings, with the same offset that ComputeGain adds
  // to its levels.
  if (!Detector.CurveRatiosEnabled) return 1.0;
  return Detector.CurveRatios[0](Detector, level + kLevelOffset);
}

bool ZDynamicsBlock::IsFullyLinked() const { return std::fabs(LinkChannels - 1.0) < 1e-10; }

// Releases the look-ahead line as well, so a channel that is to be delayed needs ConfigureChannel
// afterwards.
void ZDynamicsBlock::ResetChannel(ZDetectorChannel& record) const {
  ZDynamicsDetector::Reset(record.Level);
  SideChain.ResetChannel(record.SideChain);
  record.LookAhead.Release();
}

void ZDynamicsBlock::ConfigureChannel(ZDetectorChannel& record) const {
  Detector.PrepareChannel(record.Level);
  if (Bypass) return;
  // An unchanged length leaves the stored audio alone; a changed one resamples it to fit.
  if (LookAheadDelay > 0) record.LookAhead.SetLength(LookAheadDelay);
  else record.LookAhead.Release();
}

// Full linking runs the detector of record 0 alone, so the others are reset rather than left with
// old state. Otherwise they take over record 0's envelope and release time, so that their gains go
// on from the common level instead of starting from stale values.
void ZDynamicsBlock::OnLinkModeChanged(int32_t channels, ZDetectorChannel* records) const {
  if (IsFullyLinked()) {
    for (int32_t i = 1; i < channels; ++i) ResetChannel(records[i]);
  } else if (channels >= 2) {
    for (int32_t i = 1; i < channels; ++i) {
      records[i].Level.Envelope = records[0].Level.Envelope;
      records[i].Level.AdaptiveReleaseTime = records[0].Level.AdaptiveReleaseTime;
    }
  }
}

// ---- Processing -----------------------------------------------------------------------

void ZDynamicsBlock::Process(const float* const* in, float* const* out, const float* const* sc, int32_t n,
                             int32_t C, ZDetectorChannel* records, bool gainOnly) {
  if (n <= 0 || C < 0) return;
  if (Bypass) {
    // The dry share plus the wet gain at a curve gain of 1: a mix of 0.5 with a total gain of 2
    // gives 0.5 + 1 = 1.5.
    const float g = float(1.0 - Mix + WetGain);
    for (int32_t c = 0; c < C; ++c) {
      if (gainOnly) std::fill_n(out[c], n, g);
      else for (int32_t i = 0; i < n; ++i) out[c][i] = in[c][i] * g;
    }
    LookAheadActive = false;
    if (C > 0) WriteBypassMeters(records[0], n);
    return;
  }
  const float* const* source = UseSecondary && sc ? sc : in;
  // Playing the side chain also takes this path, so that the signal copied to the outputs at the
  // end sits in the record's own buffer, untouched by the gains.
  const bool filtering = SideChain.IsActive() || SideChainPlay;
  for (int32_t c = 0; c < C; ++c) {
    ZDetectorChannel& r = records[c];
    if (filtering) {
      float* buffer = r.DetectorInput.Size(n);
      SideChain.Process(r.SideChain, c, source[c], buffer, n, !SideChainPlay);
      r.DetectorSource = buffer;
    } else {
      r.DetectorSource = source[c];
    }
  }
  // The detector must see its input before the outputs change: with look-ahead the outputs
  // are delayed first, and a partial link reads every channel while the gains are applied
  // channel by channel.
  const bool partial = C > 1 && !IsFullyLinked() && !(std::fabs(LinkChannels) < 1e-10);
  if (LookAheadActive || partial) {
    for (int32_t c = 0; c < C; ++c) {
      ZDetectorChannel& r = records[c];
      bool aliased = false;
      // Compared with every output, since one channel's source may be another channel's output.
      // Blocks are matched by their start address, so they must be either identical or disjoint. A
      // filtered source already lies in DetectorInput and needs no copy.
      for (int32_t j = 0; j < C && !aliased; ++j) aliased = r.DetectorSource == out[j];
      if (!aliased) continue;
      float* buffer = r.DetectorInput.Size(n);
      std::memcpy(buffer, r.DetectorSource, size_t(n) * sizeof(float));
      r.DetectorSource = buffer;
    }
  }
  if (!gainOnly) {
    for (int32_t c = 0; c < C; ++c) {
      // From here the outputs hold the audio to be multiplied in place. With gainOnly they receive
      // the gains themselves, so no audio is copied.
      if (LookAheadActive) records[c].LookAhead.Process(in[c], out[c], n);
      else if (in[c] != out[c]) std::memcpy(out[c], in[c], size_t(n) * sizeof(float));
    }
  }
  DetectAndApply(out, n, C, records, gainOnly);
  if (!gainOnly && SideChain.EnabledSideChain && SideChainPlay) {
    for (int32_t c = 0; c < C; ++c) std::memcpy(out[c], records[c].DetectorSource, size_t(n) * sizeof(float));
  }
}

void ZDynamicsBlock::DetectAndApply(float* const* out, int32_t n, int32_t C, ZDetectorChannel* records,
                                    bool gainOnly) {
  if (C <= 0) return;
  const double c = LinkChannels;
  // Squared because it scales powers, not samples.
  const float G = float(InputGain * InputGain);
  const bool linked = std::fabs(c - 1.0) < 1e-10;
  const bool independent = C == 1 || std::fabs(c) < 1e-10;
  const int32_t detectors = linked ? 1 : C;
  DetectorChannels = detectors;
  // Sized for the whole block before the loop, because ComputeGain writes each piece at its
  // offset.
  for (int32_t i = 0; i < detectors; ++i) {
    if (KeepLevel) records[i].LevelMeter.Size(n);
    if (KeepGain) records[i].GainMeter.Size(n);
  }
  // The weights add up to G over all channels, so equal signals give the same level at any link
  // amount. With two channels and a link of 0.5, own is 0.75 G and other 0.25 G.
  const float own = float((1.0 - c + c / C) * G), other = float(c / C * G);
  float t[kPiece];
  for (int32_t at = 0; at < n; at += kPiece) {
    // A block of 2500 is handled as 1024, 1024 and 452 samples.
    const int32_t m = std::min(kPiece, n - at);
    if (linked) {
      const float scale = G / float(C);
      // The channels' summed squares by the sum-of-squares kernel (a bus wider than its
      // pointer list, which no owner has, by the same sum written out).
      constexpr int32_t kListed = 64;
      if (C <= kListed) {
        const float* sources[kListed];
        for (int32_t j = 0; j < C; ++j) sources[j] = records[j].DetectorSource + at;
        ChannelSumOfSquaresScaled(t, sources, C, m, scale);
      } else {
        std::fill_n(t, m, 0.0f);
        for (int32_t j = 0; j < C; ++j) {
          const float* x = records[j].DetectorSource + at;
          for (int32_t i = 0; i < m; ++i) t[i] += x[i] * x[i];
        }
        for (int32_t i = 0; i < m; ++i) t[i] *= scale;
      }
      ComputeGain(records[0], t, m, at);
      for (int32_t j = 0; j < C; ++j) {
        float* y = out[j] + at;
        if (gainOnly) std::memcpy(y, t, size_t(m) * sizeof(float));
        else for (int32_t i = 0; i < m; ++i) y[i] *= t[i];
      }
      continue;
    }
    for (int32_t k = 0; k < C; ++k) {
      const float* x = records[k].DetectorSource + at;
      const float weight = independent ? G : own;
      ScaledProduct(t, x, x, m, weight);
      if (!independent) {
        for (int32_t j = 0; j < C; ++j) {
          if (j == k) continue;
          const float* z = records[j].DetectorSource + at;
          AddScaledProduct(t, z, z, m, other);
        }
      }
      ComputeGain(records[k], t, m, at);
      float* y = out[k] + at;
      if (gainOnly) std::memcpy(y, t, size_t(m) * sizeof(float));
      else for (int32_t i = 0; i < m; ++i) y[i] *= t[i];
    }
  }
}

// Takes weighted powers in t and leaves the final gains there. m must not exceed kPiece, the size
// of the local buffer.
void ZDynamicsBlock::ComputeGain(ZDetectorChannel& record, float* t, int32_t m, int32_t at) {
  Detector.Process(record.Level, t, m);
  // The meter takes the detector's level before the offset is added.
  if (KeepLevel) std::memcpy(record.LevelMeter.Data() + at, t, size_t(m) * sizeof(float));
  const float offset = float(kLevelOffset);
  // Comes before the logarithm and the division below, which a level of exactly zero would turn
  // into infinity or NaN.
  for (int32_t i = 0; i < m; ++i) t[i] += offset;
  float u[kPiece];
  switch (CurveDomain) {
    case 0:
      GainCurve.ProcessBlock(u, t, m);
      break;
    // The level goes into the same domain as the curve's points and the result comes back out of
    // it.
    case 2:
      for (int32_t i = 0; i < m; ++i) u[i] = std::log(t[i]);
      GainCurve.ProcessBlock(u, u, m);
      for (int32_t i = 0; i < m; ++i) u[i] = std::exp(u[i]);
      break;
    default:
      for (int32_t i = 0; i < m; ++i) u[i] = std::sqrt(t[i]);
      GainCurve.ProcessBlock(u, u, m);
      for (int32_t i = 0; i < m; ++i) u[i] *= u[i];
      break;
  }
  // The gain is the curve's output over its input: a level of 0.5 mapped to 0.25 gives 0.5.
  for (int32_t i = 0; i < m; ++i) t[i] = u[i] / t[i];
  const float mix = float(Mix), dry = float(DryShare), wet = float(WetGain);
  // The meter leaves out input gain, makeup, output gain and inversion, and must be written before
  // t is overwritten. With mix and dry at 0.5, a wet gain of 1 and a curve gain of 0.5, it shows
  // 0.75 while 1.0 is applied.
  if (KeepGain) ScaleAndOffset(record.GainMeter.Data() + at, t, m, mix, dry);
  ScaleAndOffset(t, t, m, wet, dry);
}

// Lets the detectors run on as if zeros had come in, without touching outputs or look-ahead lines.
void ZDynamicsBlock::ProcessSilence(int32_t n, int32_t C, ZDetectorChannel* records) {
  if (Bypass || n <= 0 || C <= 0) return;
  if (SideChain.IsActive()) {
    for (int32_t c = 0; c < C; ++c) SideChain.ResetChannel(records[c].SideChain, c);
  }
  DetectorChannels = IsFullyLinked() ? 1 : C;
  for (int32_t c = 0; c < DetectorChannels; ++c) FeedSilence(records[c], n);
}

void ZDynamicsBlock::FeedSilence(ZDetectorChannel& record, int32_t n) {
  float* level = KeepLevel ? record.LevelMeter.Size(n) : nullptr;
  // The curve is not evaluated for silence; the gain meter simply shows 1.
  if (KeepGain) std::fill_n(record.GainMeter.Size(n), n, 1.0f);
  float t[kPiece];
  for (int32_t at = 0; at < n; at += kPiece) {
    const int32_t m = std::min(kPiece, n - at);
    std::fill_n(t, m, 0.0f);
    Detector.Process(record.Level, t, m);
    if (level) std::memcpy(level + at, t, size_t(m) * sizeof(float));
  }
}

void ZDynamicsBlock::WriteBypassMeters(ZDetectorChannel& record, int32_t n) {
  // Bypass fills the meters of the first record alone, so the count has to say one.
  DetectorChannels = 1;
  if (KeepLevel) std::fill_n(record.LevelMeter.Size(n), n, 0.0f);
  if (KeepGain) std::fill_n(record.GainMeter.Size(n), n, 1.0f);
}

// Tells whether the envelopes have stopped falling since the previous call, and updates the
// references for the next one. After a reset, envelopes of 0.5, 0.4 and 0.4 on successive calls
// give false, false, true. An envelope below 1e-5 counts as settled even while it falls. The first
// unsettled channel ends the check, so later channels keep their old reference until another call.
bool ZDynamicsBlock::IsSettled(int32_t C, ZDetectorChannel* records) const {
  if (Bypass) return true;
  for (int32_t c = 0; c < C; ++c) {
    ZLevelDetector& level = records[c].Level;
    // A negative reference (after a reset) takes the first level it sees: otherwise no
    // level would ever fall below it and a releasing channel would count as settled.
    if (level.SettleReference < 0.0 || level.Envelope < level.SettleReference - 1e-8) {
      level.SettleReference = level.Envelope;
      if (level.Envelope >= 1e-5) return false;
    }
  }
  return true;
}
