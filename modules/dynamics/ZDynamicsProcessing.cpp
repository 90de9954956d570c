// The dynamics module's configuration of its detector block: the settings record, the
// transfer curve (computed or the drawn custom shape), the side-chain, the channel link
// and the look-ahead, and the displayed curve. Everything reuses its storage, so a
// parameter change on the audio thread allocates nothing once the curves have grown.
#include "modules/dynamics/ZDynamics.h"

#include <algorithm>
#include <cmath>

namespace {

// The natural logarithm of 10 divided by 20, so exp(decibels * kLnPerDecibel) equals 10 to the
// power decibels / 20.
constexpr double kLnPerDecibel = 0.11512925464970228;

double Gain(double decibels) { return std::exp(decibels * kLnPerDecibel); }

// Makes `to` hold as many points as `count`, taking points from `spare` (or new ones while
// it is empty) and giving surplus ones to it. The point list keeps its storage.
void SizePoints(ZPointArray& to, int32_t count, std::vector<ZEnvelopePoint*>& spare) {
  while (to.Count() > count) {
    const int32_t last = to.Count() - 1;
    // The spare list takes over the point, so the DeletePoint call below must drop it from the
    // array without freeing it.
    spare.push_back(&to[last]);
    to.DeletePoint(last, true, false);
  }
  while (to.Count() < count) {
    ZEnvelopePoint* p = nullptr;
    if (spare.empty()) {
      // Reached only while the spare list is empty; later size changes reuse these points.
      p = new ZEnvelopePoint(0.0, 0.0, 0.0);
    } else {
      p = spare.back();
      spare.pop_back();
    }
    to.Append(p);
  }
}

// `to` := the points of `from` with f applied to both coordinates.
template <class F>
void CopyMapped(ZPointArray& to, const ZPointArray& from, std::vector<ZEnvelopePoint*>& spare, F f) {
  SizePoints(to, from.Count(), spare);
  for (int32_t i = 0; i < from.Count(); ++i) {
    // Copies the whole point first so its other fields carry over, then replaces the two
    // coordinates; the reverse order would lose the mapping.
    to[i] = from[i];
    to[i].X = f(from[i].X);
    to[i].Y = f(from[i].Y);
  }
  to.StepStamp();
}

// `to` := the identity line (0, 0) to (1, 1).
void IdentityLine(ZPointArray& to, std::vector<ZEnvelopePoint*>& spare) {
  SizePoints(to, 2, spare);
  for (int32_t i = 0; i < 2; ++i) {
    to[i] = ZEnvelopePoint(double(i), double(i), 0.0);
    // Set after the assignment above, which replaces the whole point including its flags.
    to[i].Flags = ZEnvelopePoint::kDefaultFlags | ZEnvelopePoint::kFixed;
  }
  to.StepStamp();
}

} // namespace

// Turns the knob value into input change over output change. 20 becomes a huge number standing for
// infinity, 4 stays 4, 0.5 gives 1 / 1.5 and 0 gives 0.5. The two branches meet at 1, so sweeping
// through 1 : 1 makes no jump.
double ZDynamics::MappedRatio(double r) {
  if (std::fabs(r - 20.0) < 1e-10) return 1.7e308;
  if (r + 1e-10 >= 1.0) return r;
  return 1.0 / (2.0 - r);
}

// True means the graph may be touched, also when it has no lock at all. Callers must therefore
// test the lock for null before unlocking, pass Unlock the same exclusive flag, and leave the
// points alone on false.
bool ZDynamics::TryShape(bool exclusive) {
  ZLockable* lock = ShapeGraph.Points.Lock;
  if (!lock) return true;
  if (shapeTries_.Skip(*this)) return false;
  if (lock->Lock(false, exclusive, false)) return true;
  shapeTries_.Failed();
  return false;
}

// Shows the curve with both axes as square roots, the scale the threshold knobs use: a level of
// 0.0625 appears at 0.25. makeupCurve_ must already be built from the same curve when maximize is
// above zero.
void ZDynamics::ShowCurve(const ZPointArray& curve, double maximize) {
  ZLockable* lock = ShapeGraph.Points.Lock;
  // Only tried: a busy editor keeps the shown curve until the next change.
  if (!TryShape(true)) return;
  CopyMapped(ShapeGraph.Points, curve, spareDisplayPoints_, [](double v) { return std::sqrt(std::max(v, 0.0)); });
  if (maximize > 1e-8) {
    // The root of the full-scale output, since the points are already on the root scale. The floor
    // of 1e-5 keeps the division below finite for a curve that ends in silence.
    const double y1 = std::max(std::sqrt(std::max(makeupCurve_.GetValue(1.0), 0.0)), 1e-5);
    const double factor = maximize / y1 + (1.0 - maximize);
    for (int32_t i = 0; i < ShapeGraph.Points.Count(); ++i) ShapeGraph.Points[i].Y *= factor;
    ShapeGraph.Points.StepStamp();
  }
  if (lock) lock->Unlock(true);
}

// The inverse of ShowCurve's mapping: squares the drawn points back to linear levels. It only
// reads the graph, so a shared lock is enough.
void ZDynamics::TakeCustomShape(ZPointArray& curve) {
  ZLockable* lock = ShapeGraph.Points.Lock;
  if (!TryShape(false)) {
    // The previous shape stays for this block; the next one takes the edit.
    MarkParametersChanged();
    return;
  }
  CopyMapped(curve, ShapeGraph.Points, curveScratch_.Spare, [](double v) { return v * v; });
  if (lock) lock->Unlock(false);
}

// Turns the parameters into settings_ and the block's own fields, in one of three ways: idle,
// computed curve or drawn shape. Link and look-ahead follow in every case, and only then is the
// block configured.
void ZDynamics::UpdateProcessing(double sampleRate) {
  ZDynamicsBlockSettings& s = settings_;
  s.SetDefaults();
  s.SampleRate = sampleRate;
  const double temp = TempGain.GetProcessing();
  const double ratio1 = Processors[0].Ratio.GetProcessing();
  // The share of the temp gain the output takes back. +6 dB at ratio 4 removes 1.5 dB; ratios
  // below 1 count as 1 and remove all 6. A negative temp gain is undone in full.
  const double t = temp > 0.0 ? temp / std::max(ratio1, 1.0) : temp;
  s.Mix = DryWet.GetProcessing();
  s.InputGain = Gain(InputGain.GetProcessing() + temp);
  s.OutputGain = Gain(OutputGain.GetProcessing() - t);
  s.GainFactor = 1.0;
  s.AutoMakeup = 0.0;  // the makeup is folded into the output gain below
  s.Invert = false;
  s.Attack = Attack.GetProcessing();
  s.Release = Release.GetProcessing();
  // A fallback, kept when the computed curve reports a lowest level above 1 or a custom shape has
  // no point with output.
  s.Threshold = 0.3;
  s.RMSLength = RMSLength.GetProcessing();
  s.PeakHold = PeakHold.GetProcessing();
  s.TrueHold = TrueHold;
  s.AttackMode = AttackMode;
  s.ReleaseMode = ReleaseMode;
  s.ReleaseTimeMode = ReleaseTimeMode.Value().Get();
  s.AutoReleaseSpeed = AutoSpeed.GetProcessing();

  const bool gate = Gate.IsOn();
  const bool any = EnabledCustomShape || gate || Processors[0].Panel.IsOn() || Processors[1].Panel.IsOn();
  const int32_t channels = std::min(GetChannelCount(), channels_.Count());
  handedProcessors_ = 0;
  if (!any) {
    block_.Bypass = true;
    // Clears what the detectors remember, so a processor switched on later does not start from an
    // old level.
    for (int32_t c = 0; c < channels_.Count(); ++c) block_.ResetChannel(channels_[c]);
    // The settings curve draws on curveScratch_.Spare and the shown graph on spareDisplayPoints_;
    // the two pools stay separate.
    IdentityLine(s.Curve, curveScratch_.Spare);
    ZLockable* lock = ShapeGraph.Points.Lock;
    if (TryShape(true)) {
      IdentityLine(ShapeGraph.Points, spareDisplayPoints_);
      if (lock) lock->Unlock(true);
    }
    s.CurveDomain = 1;
  } else {
    block_.Bypass = false;
    // With a custom shape the processors, gate, Maximize and Invert are all skipped, and ShowCurve
    // is not called because the graph holds the user's drawing.
    if (!EnabledCustomShape) {
      for (int32_t i = 0; i < 2; ++i) {
        const Processor& p = Processors[i];
        if (!p.Panel.IsOn()) continue;
        // Sections are packed from the front: with only Processor 2 on, it fills sections_[0].
        ZDynamicsSection& d = sections_[handedProcessors_++];
        const double level = p.Threshold.GetProcessing();
        d.Threshold = level * level;
        d.Compress = !Expander[i];
        // A threshold at 0 dB gets no knee.
        d.Knee = std::fabs(d.Threshold - 1.0) < 1e-10 ? 0.0 : p.Knee.GetProcessing();
        d.Range = p.Range.GetProcessing();
        d.Ratio = MappedRatio(p.Ratio.GetProcessing());
      }
      ZDynamicsGate gateRecord;
      if (gate) {
        const double threshold = GateThreshold.GetProcessing(), bottom = GateBottom.GetProcessing();
        gateRecord.Level = threshold * threshold;
        gateRecord.Knee = GateKnee.GetProcessing();
        gateRecord.Depth = GateSize.GetProcessing();
        gateRecord.Floor = bottom * bottom;
      }
      const double lowest = RebuildDynamicsCurve(sections_, handedProcessors_, 0.0, gate ? &gateRecord : nullptr, s.Curve,
                                                 DoNotLimitAbove0dB, curveScratch_);
      if (lowest <= 1.0) s.Threshold = lowest;
      const double m = Maximize.GetProcessing();
      s.Invert = Invert.IsOn();
      // Built before both the output gain and ShowCurve read it.
      makeupCurve_.Build(s.Curve, false, true);
      if (m > 1e-8) {
        const double y1 = std::max(makeupCurve_.GetValue(1.0), 1e-5);
        // With Maximize at 0.5 and a full-scale output of 0.25 the factor is 0.5 / 0.25 + 0.5 =
        // 2.5.
        s.OutputGain *= m / y1 + (1.0 - m);
      }
      ShowCurve(s.Curve, m);
    } else {
      TakeCustomShape(s.Curve);
      for (int32_t i = 0; i < s.Curve.Count(); ++i)
        if (s.Curve[i].Y > 1e-10) {
          // The first point with audible output marks where the shape begins to matter.
          s.Threshold = s.Curve[i].X;
          break;
        }
    }
    s.CurveDomain = Mode.Value().Get();
    if (hasSideChain_ && SideChain.IsOn()) {
      const double r = Resonance.GetProcessing();
      block_.SideChain.SideChainMinF = MinFrequency.GetProcessing();
      block_.SideChain.SideChainMaxF = MaxFrequency.GetProcessing();
      // Cubic, from 0.1 at 0 through 1.35 at 0.5 to 10.1 at 1.
      block_.SideChain.SideChainResonance = 10.0 * r * r * r + 0.1;
      const bool two = GetInputCount() >= 2;
      block_.SideChainSecondaryChannel = two && UseSideChainInput.IsOn() ? 1 : 0;
      // The gain applies whenever two inputs exist, even if the detector listens to the main one;
      // with a single input it stays at 1.
      block_.SideChain.SideChainGain = two ? Gain(SideChainGain.GetProcessing()) : 1.0;
    } else {
      block_.SideChainSecondaryChannel = 0;
      block_.SideChain.SideChainGain = 1.0;
    }
  }

  const double link = LinkChannels.GetProcessing();
  const bool wasFull = std::fabs(rememberedLink_ - 1.0) < 1e-10, isFull = std::fabs(link - 1.0) < 1e-10;
  rememberedLink_ = link;
  block_.LinkChannels = link;
  // Runs only when the link crosses full: 1 to 0.9 does, 0.5 to 0.7 does not.
  if (wasFull != isFull) block_.OnLinkModeChanged(channels, channels_.Items());
  lookAhead_ = int32_t(std::lround(sampleRate * LookAhead.GetProcessing()));
  block_.LookAheadDelay = lookAhead_;

  // Comes after all the block fields above are set, and before the channels, which are configured
  // against the new settings.
  block_.ApplySettings(s);
  for (int32_t c = 0; c < channels_.Count(); ++c) block_.ConfigureChannel(channels_[c]);
}
