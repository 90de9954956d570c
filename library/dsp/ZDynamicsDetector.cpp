#include "library/dsp/ZDynamicsDetector.h"

#include "library/kernels/ZBiquadKernels.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kTiny = 1e-15;

struct ModeSteps {
  ZDynamicsDetector::Step attack;
  bool attackLog;
  ZDynamicsDetector::Step release;
  bool releaseLog;
};

const ModeSteps kModes[8] = {
    {&ZDynamicsDetector::StepLog, true, &ZDynamicsDetector::StepSquare, false},                      // Slowest
    {&ZDynamicsDetector::StepSqrt, false, &ZDynamicsDetector::StepLinear, false},                    // Slow
    {&ZDynamicsDetector::StepLogMediumAttack, true, &ZDynamicsDetector::StepSqrt, false},            // Medium
    {&ZDynamicsDetector::StepLinear, false, &ZDynamicsDetector::StepLog, true},                      // Fast
    {&ZDynamicsDetector::StepSquare, false, &ZDynamicsDetector::StepLogFastestRelease, true},        // Fastest
    {&ZDynamicsDetector::StepLogExtremeAttack, true, &ZDynamicsDetector::StepLogExtremeRelease, true},  // Extreme
    {&ZDynamicsDetector::StepShapeAttack, false, &ZDynamicsDetector::StepShapeRelease, false},       // Custom
    {&ZDynamicsDetector::StepShapeAttackLog, true, &ZDynamicsDetector::StepShapeReleaseLog, true},   // Custom (log)
};

int32_t ValidMode(int32_t mode) { return mode >= 0 && mode < 8 ? mode : 3; }

// The log update with rate k.
double LogUpdate(double lambda, double& L, double k) {
  L += (lambda - L) * k;
  return std::exp(L);
}

// Counts samples; every 16th returns true and restarts the count.
bool UpdateDue(ZLevelDetector& channel) {
  if (++channel.UpdateCounter < 16) return false;
  channel.UpdateCounter = 0;
  return true;
}

} // namespace

double ZDynamicsDetector::Coefficient(double t) {
  if (!std::isfinite(t) || t < 1e-10) return 0.0;
  return std::exp(-1.0 / t);
}

ZDynamicsDetector::ZDynamicsDetector() { ResetShapes(); }

void ZDynamicsDetector::ResetShapes() {
  for (ZPointArray* shape : {&AttackShape, &ReleaseShape}) {
    shape->Clear();
    shape->StepStamp();
    shape->MinX = 0.0;
    shape->MaxX = 4.0;
    shape->SetLine(1.0, 1.0);
  }
  AttackEvaluator.Build(AttackShape, false, true);
  ReleaseEvaluator.Build(ReleaseShape, false, true);
}

void ZDynamicsDetector::Setup(const ZDynamicsDetectorSettings& s) {
  const double R = s.SampleRate;
  SampleRate = R;
  AttackCoefficient = Coefficient(s.Attack * R);
  FloorLevel = s.FloorLevel;
  double* p = ReleaseTimeParameters;
  p[0] = p[1] = 0.0;
  p[2] = std::max({s.Attack, 0.001, s.ReleaseMin});
  p[3] = s.Release;
  p[4] = s.Threshold;
  p[5] = R;

  RMSLength = s.RMSLength * R;
  TrueRMS = s.TrueRMS;
  RMSOff = !(std::fabs(RMSLength) >= 1e-10);
  if (!RMSOff && !TrueRMS) {
    RMSFeedback = Coefficient(RMSLength);
    RMSInputWeight = 1.0 - RMSFeedback;
  }

  const double hold = s.PeakHold * R;
  HoldDecay = Coefficient(hold);
  HoldLength = std::isfinite(hold) ? int32_t(std::nearbyint(std::clamp(hold, 0.0, double(1 << 30)))) : 0;
  SlidingHold = HoldLength >= 2 && s.TrueHold;
  LimitLevel = s.LimitLevel;

  const int32_t attackMode = ValidMode(s.AttackMode), releaseMode = ValidMode(s.ReleaseMode);
  if (attackMode >= 6) AttackEvaluator.Build(AttackShape, false, true);
  if (releaseMode >= 6) ReleaseEvaluator.Build(ReleaseShape, false, true);
  const ModeSteps& attack = kModes[attackMode];
  const ModeSteps& release = kModes[releaseMode];
  AttackStep = attack.attack;
  AttackStepLogarithmic = attack.attackLog;
  ReleaseStep = release.release;
  ReleaseStepLogarithmic = release.releaseLog;

  ReleaseTimeMode = s.ReleaseTimeMode >= 0 && s.ReleaseTimeMode <= 5 ? s.ReleaseTimeMode : 0;
  UpdateReleaseTime = nullptr;
  const double span = std::max(1.0 - p[4], 1e-10);
  switch (ReleaseTimeMode) {
    case 0:
      ManualReleaseCoefficient = Coefficient(s.Release * R);
      break;
    case 1:
    case 2:
      p[3] *= R;
      p[2] *= R;
      p[1] = 16.0 * s.AutoReleaseSpeed;
      p[0] = -p[1];
      UpdateReleaseTime = ReleaseTimeMode == 1 ? &ReleaseTimeAutomatic : &ReleaseTimeAutomaticFast;
      break;
    case 3:
      p[0] = 1.0 / span;
      p[1] = std::max(0.0, p[3] - p[2]);
      UpdateReleaseTime = &ReleaseTimeLinear1;
      break;
    default:  // 4 "Linear 2", 5 "Opto"
      if (ReleaseTimeMode == 4) {
        p[0] = (p[3] - p[2]) / span;
      } else {
        p[0] = (p[2] - p[3]) / span;
        p[2] = p[3];
      }
      UpdateReleaseTime = std::fabs(p[4]) >= 1e-10 ? &ReleaseTimeLinear : &ReleaseTimeLinearFromZero;
      break;
  }
}

void ZDynamicsDetector::PrepareChannel(ZLevelDetector& channel) const {
  channel.UpdateCounter = 0;
  channel.Detector = this;
  channel.AttackCoefficient = AttackCoefficient;
  if (!RMSOff && TrueRMS) channel.RMSWindow.SetLength(RMSLength);
  if (SlidingHold) channel.HoldWindow.SetLength(HoldLength + 1, false);
  if (ReleaseTimeMode == 1 || ReleaseTimeMode == 2) channel.AdaptiveReleaseTime = 0.0;
  if (ReleaseTimeMode == 0) channel.ReleaseCoefficient = ManualReleaseCoefficient;
}

void ZDynamicsDetector::Reset(ZLevelDetector& channel) {
  channel.PreStageValue = 0.0;
  channel.Envelope = 0.0;
  channel.SettleReference = -1.0;
  channel.UpdateCounter = 0;
  channel.BlockPeak = 0.0;
  channel.AttackCoefficient = 0.0;
  channel.ReleaseCoefficient = 0.0;
  channel.AdaptiveReleaseTime = 0.0;
  channel.RMSWindow.Reset();
  channel.HoldWindow.SetLength(channel.HoldWindow.GetLength(), true);
}

void ZDynamicsDetector::Process(ZLevelDetector& channel, float* x, int32_t n) const {
  if (n <= 0 || !AttackStep || !ReleaseStep) return;
  // 1. Pre-stage on the power values, then the square root.
  double P = channel.PreStageValue;
  const bool decayingHold = HoldLength >= 1 && !SlidingHold;
  const double hd = HoldDecay;
  if (RMSOff) {
    if (decayingHold) {
      for (int32_t i = 0; i < n; ++i) x[i] = float(P = std::max(double(x[i]), P * hd));
    }
  } else if (decayingHold) {
    if (TrueRMS) {
      ZMovingAverage& window = channel.RMSWindow;
      const double reciprocal = window.GetReciprocalLength();
      for (int32_t i = 0; i < n; ++i) {
        const double sum = window.Push(x[i]);
        x[i] = float(P = std::max({P * hd, 0.0, sum * reciprocal}));
      }
    } else {
      const float weight = float(RMSInputWeight);
      for (int32_t i = 0; i < n; ++i) {
        const double v = double(x[i] * weight);
        x[i] = float(P = std::max(P * hd, P * RMSFeedback + v));
      }
    }
  } else if (TrueRMS) {
    channel.RMSWindow.Process(x, x, n);
  } else {
    P = OnePoleFloat(x, x, n, RMSInputWeight, RMSFeedback, P);
  }
  channel.PreStageValue = P;
  for (int32_t i = 0; i < n; ++i) x[i] = std::sqrt(std::max(x[i], 0.0f));

  // 2. Sliding hold.
  if (SlidingHold) channel.HoldWindow.Process(x, n);

  // 3. Attack and release.
  double e = channel.Envelope;
  double cr = channel.ReleaseCoefficient;
  const double ca = channel.AttackCoefficient;
  // The logarithms are taken only where a logarithmic step needs them: the target's
  // for the step itself, the envelope's (L) after a linear-domain step has moved it. Both
  // equal what a per-sample update would give, since e does not change in between.
  double L = 0.0;
  bool stale = true;
  const bool bounded = FloorLevel > 1e-5;
  float peak = 0.0f;
  for (int32_t i = 0; i < n; ++i) {
    const double target = x[i];
    const bool release = e >= target;
    const bool logStep = release ? ReleaseStepLogarithmic : AttackStepLogarithmic;
    double lambda = 0.0;
    if (logStep) {
      lambda = double(std::log(x[i] + float(kTiny)));
      if (stale) L = std::log(e + kTiny), stale = false;
    }
    e = release ? ReleaseStep(*this, e, target, cr, lambda, L) : AttackStep(*this, e, target, ca, lambda, L);
    if (bounded) e = std::max(e, FloorLevel);
    else if (LimitLevel) e = std::min(e, 1.0);
    if (!logStep) stale = true;
    if (UpdateReleaseTime) cr = UpdateReleaseTime(*this, channel, e, cr);
    x[i] = float(e);
    peak = std::max(peak, x[i]);
  }
  channel.Envelope = e;
  channel.ReleaseCoefficient = cr;
  channel.BlockPeak = peak;
}

// ---- Steps ------------------------------------------------------------------------------

double ZDynamicsDetector::StepLog(const ZDynamicsDetector&, double, double, double c, double lambda, double& L) {
  L = lambda + (L - lambda) * c;
  return std::exp(L);
}

double ZDynamicsDetector::StepSqrt(const ZDynamicsDetector&, double e, double x, double c, double, double&) {
  const double r = (std::sqrt(e) - std::sqrt(x)) * c + std::sqrt(x);
  return r * r;
}

double ZDynamicsDetector::StepLinear(const ZDynamicsDetector&, double e, double x, double c, double, double&) {
  return (e - x) * c + x;
}

double ZDynamicsDetector::StepSquare(const ZDynamicsDetector&, double e, double x, double c, double, double&) {
  return std::sqrt(std::max((e * e - x * x) * c + x * x, 0.0));
}

double ZDynamicsDetector::StepLogMediumAttack(const ZDynamicsDetector&, double e, double x, double c,
                                              double lambda, double& L) {
  return LogUpdate(lambda, L, std::min(1.0, (0.9 - e + x) * (1.0 - c)));
}

double ZDynamicsDetector::StepLogExtremeAttack(const ZDynamicsDetector&, double e, double x, double c,
                                               double lambda, double& L) {
  return LogUpdate(lambda, L, std::min(1.0, (4.0 * (x - e) + 0.9) * (1.0 - c)));
}

double ZDynamicsDetector::StepLogFastestRelease(const ZDynamicsDetector&, double e, double x, double c,
                                                double lambda, double& L) {
  return LogUpdate(lambda, L, std::min(1.0, (e + 0.9 - x) * (1.0 - c)));
}

double ZDynamicsDetector::StepLogExtremeRelease(const ZDynamicsDetector&, double e, double x, double c,
                                                double lambda, double& L) {
  const double m = std::max(2.1 * (e - x) + 0.7, 0.9);
  return LogUpdate(lambda, L, std::min(1.0, m * m * (1.0 - c)));
}

double ZDynamicsDetector::StepShapeAttack(const ZDynamicsDetector& d, double e, double x, double c, double,
                                          double&) {
  const double distance = x - e, s = d.AttackShapeAt(distance);
  return e + std::min(1.0, (s * s + 1e-10) * (1.0 - c)) * distance;
}

double ZDynamicsDetector::StepShapeAttackLog(const ZDynamicsDetector& d, double e, double x, double c,
                                             double lambda, double& L) {
  const double s = d.AttackShapeAt(x - e);
  return LogUpdate(lambda, L, std::min(1.0, (s * s + 1e-10) * (1.0 - c)));
}

double ZDynamicsDetector::StepShapeRelease(const ZDynamicsDetector& d, double e, double x, double c, double,
                                           double&) {
  const double distance = e - x, s = d.ReleaseShapeAt(distance);
  return e - std::min(1.0, (s * s + 1e-10) * (1.0 - c)) * distance;
}

double ZDynamicsDetector::StepShapeReleaseLog(const ZDynamicsDetector& d, double e, double x, double c,
                                              double lambda, double& L) {
  const double s = d.ReleaseShapeAt(e - x);
  return LogUpdate(lambda, L, std::min(1.0, (s * s + 1e-10) * (1.0 - c)));
}

// ---- Release-time updates ---------------------------------------------------------------

double ZDynamicsDetector::ReleaseTimeAutomatic(const ZDynamicsDetector& d, ZLevelDetector& channel, double e,
                                               double cr) {
  if (!UpdateDue(channel)) return cr;
  const double* p = d.ReleaseTimeParameters;
  const double t0 = channel.AdaptiveReleaseTime, threshold = p[4];
  const double t = e > threshold ? std::min(t0 + (e - threshold) * p[1], p[3])
                                 : std::max(t0 - (threshold - e) * p[1], p[2]);
  channel.AdaptiveReleaseTime = t;
  return Coefficient(t);
}

double ZDynamicsDetector::ReleaseTimeAutomaticFast(const ZDynamicsDetector& d, ZLevelDetector& channel,
                                                   double e, double cr) {
  if (!UpdateDue(channel)) return cr;
  const double* p = d.ReleaseTimeParameters;
  const double t0 = channel.AdaptiveReleaseTime;
  const double t = e > p[4] ? std::min(t0 + p[1], p[3]) : std::max(t0 + p[0], p[2]);
  channel.AdaptiveReleaseTime = t;
  return Coefficient(t);
}

double ZDynamicsDetector::ReleaseTimeLinear1(const ZDynamicsDetector& d, ZLevelDetector& channel, double e,
                                             double cr) {
  if (!UpdateDue(channel)) return cr;
  const double* p = d.ReleaseTimeParameters;
  const double above = e > p[4] ? std::sqrt((e - p[4]) * p[0]) * p[1] : 0.0;
  return Coefficient((p[2] + above) * p[5]);
}

double ZDynamicsDetector::ReleaseTimeLinear(const ZDynamicsDetector& d, ZLevelDetector& channel, double e,
                                            double cr) {
  if (!UpdateDue(channel)) return cr;
  const double* p = d.ReleaseTimeParameters;
  const double above = e > p[4] ? std::min(e - p[4], 1.0) * p[0] : 0.0;
  return Coefficient(std::max(p[2] + above, 0.0001) * p[5]);
}

double ZDynamicsDetector::ReleaseTimeLinearFromZero(const ZDynamicsDetector& d, ZLevelDetector& channel,
                                                    double e, double cr) {
  if (!UpdateDue(channel)) return cr;
  const double* p = d.ReleaseTimeParameters;
  return Coefficient((std::min(e, 1.0) * p[0] + p[2]) * p[5]);
}
