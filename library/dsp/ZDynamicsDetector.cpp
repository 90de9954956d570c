#include "library/dsp/ZDynamicsDetector.h"

#include "library/kernels/ZBiquadKernels.h"
#include "library/kernels/ZVectorExp.h"
#include "library/kernels/ZVectorSpectrumLevels.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kTiny = 1e-15;
// A margin between a logarithmic envelope and a target's float logarithm that settles
// the comparison of the two values without the exponential.
constexpr double kCertainRelease = 1e-4;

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

// out[k] = c out[k - 1] + (1 - c) in[k] for k in from .. to - 1, starting from l (also
// into copy when kCopy). Four at a time from the last one, two lanes wide, so the chain
// is one product and one sum per four samples.
template <bool kCopy>
void Recursion(double c, const float* in, double l, double* out, double* copy, int32_t from, int32_t to) {
  const double w = 1.0 - c, c2 = c * c;
  const __m128d W = _mm_set1_pd(w), C = _mm_set1_pd(c), C12 = _mm_setr_pd(c, c2),
                C34 = _mm_setr_pd(c2 * c, c2 * c2), zero = _mm_setzero_pd();
  __m128d L = _mm_set1_pd(l);
  int32_t k = from;
  for (; k + 4 <= to; k += 4) {
    const __m128 f = _mm_loadu_ps(in + k);
    const __m128d a01 = _mm_mul_pd(W, _mm_cvtps_pd(f)), a23 = _mm_mul_pd(W, _mm_cvtps_pd(_mm_movehl_ps(f, f)));
    // (a0, c a0 + a1) and (a2, c a2 + a3), then (c b1 + a2, c^2 b1 + c a2 + a3).
    const __m128d b01 = _mm_add_pd(a01, _mm_unpacklo_pd(zero, _mm_mul_pd(C, a01)));
    const __m128d b23 = _mm_add_pd(a23, _mm_unpacklo_pd(zero, _mm_mul_pd(C, a23)));
    const __m128d B23 = _mm_add_pd(_mm_mul_pd(C12, _mm_unpackhi_pd(b01, b01)), b23);
    const __m128d y01 = _mm_add_pd(_mm_mul_pd(C12, L), b01), y23 = _mm_add_pd(_mm_mul_pd(C34, L), B23);
    _mm_storeu_pd(out + k, y01);
    _mm_storeu_pd(out + k + 2, y23);
    if constexpr (kCopy) _mm_storeu_pd(copy + k, y01), _mm_storeu_pd(copy + k + 2, y23);
    L = _mm_unpackhi_pd(y23, y23);
  }
  l = _mm_cvtsd_f64(L);
  for (; k < to; ++k) {
    out[k] = l = c * l + w * double(in[k]);
    if constexpr (kCopy) copy[k] = l;
  }
}

// The last index from `from` on, below `end`, up to which every next sample certainly
// releases: logs[i] exceeds lambda[i + 1] (a finite target's float logarithm) by the
// margin. Two at a time.
int32_t CertainReleases(const double* logs, const float* lambda, int32_t from, int32_t end) {
  const __m128d margin = _mm_set1_pd(kCertainRelease);
  int32_t last = from;
  for (; last + 2 < end; last += 2) {
    const __m128 next = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(lambda + last + 1)));
    const __m128d gap = _mm_sub_pd(_mm_loadu_pd(logs + last), _mm_cvtps_pd(next));
    const int certain = _mm_movemask_pd(_mm_cmpgt_pd(gap, margin));
    if (certain != 3) return last + (certain & 1);
  }
  while (last + 1 < end && logs[last] - double(lambda[last + 1]) > kCertainRelease) ++last;
  return last;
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
  BindChannel(channel);
  if (!RMSOff && TrueRMS) channel.RMSWindow.SetLength(RMSLength);
  if (SlidingHold) channel.HoldWindow.SetLength(HoldLength + 1, false);
}

void ZDynamicsDetector::BindChannel(ZLevelDetector& channel) const {
  channel.UpdateCounter = 0;
  channel.Detector = this;
  channel.AttackCoefficient = AttackCoefficient;
  if (ReleaseTimeMode == 1 || ReleaseTimeMode == 2) channel.AdaptiveReleaseTime = 0.0;
  if (ReleaseTimeMode == 0) channel.ReleaseCoefficient = ManualReleaseCoefficient;
}

bool ZDynamicsDetector::PrepareChannelWithinStorage(ZLevelDetector& channel) const {
  const bool rms = RMSOff || !TrueRMS || channel.RMSWindow.GetLength() == ZMovingAverage::WindowLength(RMSLength);
  const bool hold = !SlidingHold || channel.HoldWindow.GetLength() == ZMovingMaximum::WindowLength(HoldLength + 1);
  // Windows of the wanted lengths are what PrepareChannel leaves them.
  BindChannel(channel);
  return rms && hold;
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
  // sqrt(max(x, 0)) with a NaN kept (the maximum's second operand wins on NaN).
  int32_t r = 0;
  for (; r + 4 <= n; r += 4) _mm_storeu_ps(x + r, _mm_sqrt_ps(_mm_max_ps(_mm_setzero_ps(), _mm_loadu_ps(x + r))));
  for (; r < n; ++r) x[r] = std::sqrt(std::max(x[r], 0.0f));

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
  if (ReleaseStep == &StepLog && !AttackStepLogarithmic && !UpdateReleaseTime && !bounded && !LimitLevel) {
    LogReleaseEnvelope(x, n, cr, ca, e, peak);
    n = 0;
  }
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

void ZDynamicsDetector::LogReleaseEnvelope(float* x, int32_t n, double cr, double ca, double& envelope,
                                           float& blockPeak) const {
  // The release runs as long as the envelope stays at or above the target, and within a
  // run its logarithm L follows the targets' logarithms alone: L is computed ahead for a
  // stretch and its exponentials taken as one block; the stretch ends at the first
  // sample that attacks. A linear attack runs ahead the same way until the first sample
  // that releases. A stretch grows while whole stretches hold and falls back after a
  // break, so a signal that crosses its envelope often wastes little.
  constexpr int32_t kPiece = 64;
  double e = envelope, L = 0.0;
  bool stale = true;
  float peak = blockPeak;
  int32_t stretch = 8, rise = 8;
  const bool linearAttack = AttackStep == &StepLinear;
  alignas(32) float lambda[kPiece];
  alignas(32) double logs[kPiece], levels[kPiece];
  for (int32_t start = 0; start < n; start += kPiece) {
    float* xs = x + start;
    const int32_t m = std::min(kPiece, n - start);
    // The largest target tells whether one is infinite; NaN targets are noted too.
    const __m128 tiny = _mm_set1_ps(float(kTiny));
    __m128 largest = _mm_setzero_ps(), unordered = _mm_setzero_ps();
    int32_t j = 0;
    for (; j + 4 <= m; j += 4) {
      const __m128 v = _mm_loadu_ps(xs + j);
      _mm_store_ps(lambda + j, _mm_add_ps(v, tiny));
      largest = _mm_max_ps(v, largest);
      unordered = _mm_or_ps(unordered, _mm_cmpunord_ps(v, v));
    }
    bool unusual = _mm_movemask_ps(_mm_or_ps(unordered, _mm_cmpgt_ps(largest, _mm_set1_ps(std::numeric_limits<float>::max())))) != 0;
    for (; j < m; ++j) {
      lambda[j] = xs[j] + float(kTiny);
      unusual = unusual || !(xs[j] <= std::numeric_limits<float>::max());
    }
    if (unusual) [[unlikely]] {
      // An infinite or NaN target: the steps one sample at a time, as written (a NaN
      // target attacks).
      for (j = 0; j < m; ++j) {
        const double target = xs[j];
        if (e >= target) {
          const double logTarget = double(std::log(xs[j] + float(kTiny)));
          if (stale) L = std::log(e + kTiny), stale = false;
          e = StepLog(*this, e, target, cr, logTarget, L);
        } else {
          e = AttackStep(*this, e, target, ca, 0.0, L);
          stale = true;
        }
        xs[j] = float(e);
      }
      continue;
    }
    // The targets' logarithms are taken as release stretches reach them (attacks need none).
    int32_t logged = 0;
    j = 0;
    while (j < m) {
      const double target = xs[j];
      if (!(e >= target)) {
        if (!linearAttack) {
          e = AttackStep(*this, e, target, ca, 0.0, L);
          stale = true;
          xs[j] = float(e);
          ++j;
          continue;
        }
        // An attack stretch: e_k = ca e_(k-1) + (1 - ca) x_k while the envelope stays
        // below the target.
        const int32_t end = std::min(m, j + rise);
        Recursion<false>(ca, xs, e, levels, nullptr, j, end);
        int32_t k = j;
        do {
          e = levels[k];
          xs[k] = float(e);
          ++k;
        } while (k < end && !(e >= double(xs[k])));
        rise = k == end ? std::min(2 * rise, kPiece) : 8;
        stale = true;
        j = k;
        continue;
      }
      if (stale) L = std::log(e + kTiny), stale = false;
      const int32_t end = std::min(m, j + stretch);
      if (logged < end) {
        const int32_t from = std::max(logged, j);
        LogFloored(lambda + from, end - from, float(kTiny));
        logged = end;
      }
      // L_k = cr L_(k-1) + (1 - cr) lambda_k: the logarithmic step.
      Recursion<true>(cr, lambda, L, logs, levels, j, end);
      // Where L_k exceeds the next target's logarithm by a clear margin (far beyond the
      // float logarithm's error) the next sample releases too; the exponentials are taken
      // up to the first sample where that is not certain, and only there is e compared.
      int32_t k = j;
      for (;;) {
        int32_t last = CertainReleases(logs, lambda, k, end);
        ExpInPlace(levels + k, last + 1 - k);
        for (; k + 1 <= last; k += 2)
          _mm_storel_pi(reinterpret_cast<__m64*>(xs + k), _mm_cvtpd_ps(_mm_loadu_pd(levels + k)));
        for (; k <= last; ++k) xs[k] = float(levels[k]);
        e = levels[last];
        L = logs[last];
        if (k >= end || !(e >= double(xs[k]))) break;
      }
      stretch = k == end ? std::min(2 * stretch, kPiece) : 8;
      j = k;
    }
  }
  // The block's peak as the sample-by-sample maximum gives it (a NaN never wins).
  __m128 most = _mm_set1_ps(peak);
  int32_t i = 0;
  for (; i + 4 <= n; i += 4) most = _mm_max_ps(_mm_loadu_ps(x + i), most);
  alignas(16) float lanes[4];
  _mm_store_ps(lanes, most);
  for (const float v : lanes) peak = std::max(peak, v);
  for (; i < n; ++i) peak = std::max(peak, x[i]);
  envelope = e;
  blockPeak = peak;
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
