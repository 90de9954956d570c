// The reverb's network set-up: room geometry and source position, predelays, the early
// diffusers, the late lines with their filters and injection, the feedback matrix with
// its decay, the distance filter, the mix gains and the slow modulation.
#include "modules/reverb/ZReverb.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace {

constexpr double kPi = 3.141592653589793;

// The primes below 10000, in increasing order.
const std::array<int32_t, ZReverbProcessingState::kPrimeCount>& Primes() {
  // Built on the first call only. kPrimeCount has to match the 1229 primes below 10000: fewer
  // slots would be overrun, more would leave zeros at the end and break the sorted search in
  // ResolvePrime.
  static const std::array<int32_t, ZReverbProcessingState::kPrimeCount> table = [] {
    std::array<int32_t, ZReverbProcessingState::kPrimeCount> primes{};
    std::array<bool, 10000> composite{};
    int32_t n = 0;
    for (int32_t k = 2; k < 10000; ++k) {
      if (composite[size_t(k)]) continue;
      primes[size_t(n++)] = k;
      for (int32_t m = k * k; m < 10000; m += k) composite[size_t(m)] = true;
    }
    return primes;
  }();
  return table;
}

// The feedback matrix rows of the four modes for diffusion r (s = 0.2 r), and n.
void FeedbackMatrix(int32_t mode, double r, double* m, double& n) {
  // For r from 0 to 1, n scales each row so that its squares add up to at most 1. Mode 3 at r = 1
  // has four entries of size 1 and n = 0.5, giving exactly 1.
  const double s = 0.2 * r;
  double rows[16];
  switch (mode) {
    case 1: {
      const double t[16] = {1, r, s, 0, -r, 1, 0, -s, -s, 0, 1, r, 0, s, -r, 1};
      std::memcpy(rows, t, sizeof rows);
      n = std::sqrt(1.0 / (r + 1.0 + s));
      break;
    }
    case 2: {
      const double t[16] = {-r, 1, -s, -s, -s, -s, 1, r, s, s, -r, 1, 1, r, s, s};
      std::memcpy(rows, t, sizeof rows);
      n = std::sqrt(1.0 / (1.4 * r + 1.0));
      break;
    }
    case 3: {
      const double t[16] = {1, r, r, r, r, -1, r, -r, r, r, -1, -r, r, -r, -r, 1};
      std::memcpy(rows, t, sizeof rows);
      n = std::sqrt(1.0 / (3.0 * r + 1.0));
      break;
    }
    default: {
      const double t[16] = {-r, 1, 0, -s, 1, r, s, 0, 0, s, -r, 1, -s, 0, 1, r};
      std::memcpy(rows, t, sizeof rows);
      n = std::sqrt(1.0 / (r + 1.0 + s));
      break;
    }
  }
  std::memcpy(m, rows, sizeof rows);
}

} // namespace

int32_t ZReverb::PrimeAt(int32_t index) { return Primes()[size_t(index)]; }

// Picks the first unused prime at or above the truncated target, so lines asking for similar
// lengths get different ones. A target of 90 gives 97, and a second 90 gives 101. Targets above
// the table's last prime, 9973, come back merely truncated, and so does the target when no later
// prime is free.
int32_t ZReverb::ResolvePrime(ProcessingState& state, double target) {
  const int32_t L = int32_t(std::max(std::trunc(target), -2147483648.0));
  const auto& primes = Primes();
  const int32_t last = ZReverbProcessingState::kPrimeCount - 1;
  if (L > primes[size_t(last)]) return L;
  int32_t index = 0;
  if (L <= 2) {
    index = 0;
  } else if (L == primes[size_t(last)]) {
    index = last;
  } else {
    // primes[low] < L < primes[high] holds throughout, so when the two are neighbours, high is the
    // first prime above L.
    int32_t low = 0, high = last;
    while (true) {
      if (high - low <= 1) {
        index = high - low == 1 ? high : low;
        break;
      }
      const int32_t middle = low + (high - low) / 2;
      if (primes[size_t(middle)] == L) {
        index = middle;
        break;
      }
      if (primes[size_t(middle)] < L) low = middle;
      else high = middle;
    }
  }
  for (int32_t i = index; i <= last; ++i) {
    if (state.PrimeUsed[i]) continue;
    state.PrimeUsed[i] = 1;
    return primes[size_t(i)];
  }
  return L;
}

void ZReverb::SetupNetwork(ProcessingState& st) {
  const double sr = GetSampleRate() > 0.0 ? GetSampleRate() : 44100.0;
  // Without this, repeated set-ups with the same settings would be pushed to ever longer primes.
  std::memset(st.PrimeUsed, 0, sizeof st.PrimeUsed);

  // Geometry.
  const double S = Size.GetProcessing(), w = Width.GetProcessing();
  const double W = S * (0.9 * w + 0.1);
  const double dx = 0.5 - PositionX.GetProcessing();
  double dy = 1.0 - PositionY.GetProcessing();
  // A source exactly at the origin would give atan2(0, 0) and a pan of -1; the nudge puts it at
  // the centre.
  if (std::fabs(dx) < 1e-10 && std::fabs(dy) < 1e-10) dy = 0.001;
  const double X = dx * W, Y = dy * S;
  // The factor is 2 / pi: angles from 0 to pi become -1 to 1, and straight ahead (X = 0) becomes
  // 0.
  st.Pan = std::atan2(Y, X) * 0.6366197723675814 - 1.0;
  const double D = std::sqrt(X * X + Y * Y);

  // Predelays.
  const double d1 = std::sqrt(((1.0 - dx) * W) * ((1.0 - dx) * W) + Y * Y);
  const double d2 = std::sqrt(((1.0 + dx) * W) * ((1.0 + dx) * W) + Y * Y);
  const double delta = d1 - d2;
  double left = 0.0, right = 0.0;
  const double predelay = Predelay.GetProcessing();
  // The parameter's maximum stands for automatic: the delays then come from the geometry alone.
  // With Size 0.04, Width 1 and both positions 0.5, d1 and d2 are 0.0447, so each side waits
  // 0.0447 s, 1972 samples at 44100 Hz.
  if (std::fabs(predelay - Predelay.Value().GetMax()) < 1e-10) {
    const double mean = (d1 + d2) / 2.0;
    left = std::max(mean + delta, 0.01);
    right = std::max(mean - delta, 0.01);
  } else {
    left = std::max(delta, 0.01) + predelay;
    right = std::max(-delta, 0.01) + predelay;
  }
  st.Predelay[0].SetLengthTape(std::max(1, int32_t(left * sr)));
  st.Predelay[1].SetLengthTape(std::max(1, int32_t(right * sr)));

  // Early levels and diffusers.
  const double diffusion = Diffusion.GetProcessing();
  st.EarlyLevel[0] = st.EarlyLevel[1] = 1.0 - 0.3 * diffusion;
  const double s1 = std::clamp(S, 0.015, 0.06) - 0.015;
  double B = (1.0 - 8.88888888888889 * s1) * W * sr;
  double step = (0.5 - 6.666666666666666 * s1) * B;
  const double g = 0.4 * diffusion + 0.2;
  // At most half of the first B, so B - o stays positive. With Size 0.04 and Width 1 at 44100 Hz,
  // B is 1372 and o is 686; the first pair asks for 2058 and 686 and gets 2063 and 691.
  const double o = std::min(0.5 * B, 0.02 * sr * w);
  for (int32_t i = 0; i < 4; ++i) {
    const double oi = i % 2 == 0 ? o : -o;
    st.EarlyA[i].SetLength(ResolvePrime(st, B + oi));
    st.EarlyB[i].SetLength(ResolvePrime(st, B - oi));
    st.EarlyA[i].Coefficient = st.EarlyB[i].Coefficient = g;
    B += step;
    step *= 0.7;
  }

  // Early shelves.
  const double lowFrequency = LowFrequency.GetProcessing(), highFrequency = HighFrequency.GetProcessing();
  const double lowDamp = LowDamp.GetProcessing(), highDamp = HighDamp.GetProcessing();
  st.EarlyLowShelf.Setup(ZBiquadFilter::kLowShelf, lowFrequency, sr, 0.5, -lowDamp);
  st.EarlyHighShelf.Setup(ZBiquadFilter::kHighShelf, highFrequency, sr, 0.5, -highDamp - 90.0 * D);

  // Late lines, their filters and injection.
  const double t = 0.25 * W + 0.05;
  B = t * sr;
  step = (0.32 - 2.0 * W) * t * sr;
  const double Q[4] = {0.4, 0.6, 0.7, 0.5};
  const double offsets[4] = {0.2, -0.4, 0.4, -0.2};
  for (int32_t i = 0; i < 4; ++i) {
    const double oi = i % 2 == 0 ? o : -o;
    st.LateA[i].SetLength(ResolvePrime(st, B + oi));
    st.LateB[i].SetLength(ResolvePrime(st, B - oi));
    B += step;
    step *= 0.7;
    ZBiquadFilter* f = st.LateFilters[i];
    f[0].Setup(ZBiquadFilter::kLowShelf, lowFrequency, sr, Q[i], -std::max(lowDamp, 1.0));
    f[1].Setup(ZBiquadFilter::kLowShelf, lowFrequency, sr, Q[i], -std::max(lowDamp, 1.0));
    f[2].Setup(ZBiquadFilter::kHighShelf, highFrequency, sr, Q[i], -highDamp);
    f[3].Setup(ZBiquadFilter::kHighShelf, highFrequency, sr, Q[i], -highDamp);
    const float p = float(st.Pan) / 2.0f + float(offsets[i]);
    double* m = st.Injection[i];
    if (p >= 0.0f) {
      m[0] = (1.0 - p) / 2.0, m[1] = 0.0, m[2] = p / 2.0, m[3] = 0.5;
    } else {
      m[0] = 0.5, m[1] = -p / 2.0, m[2] = 0.0, m[3] = (1.0 + p) / 2.0;
    }
  }

  // Feedback matrix and its decay per pass of t seconds.
  double n = 1.0;
  FeedbackMatrix(std::clamp(ReverbMode.Value().Get(), 0, 3), ReverbDiffusion.GetProcessing(), st.Matrix, n);
  // The constant is ln(1000), so passes of t seconds lose 60 dB over ReverbTime: t = 0.06 and a
  // time of 0.5 give a factor of 0.437 before n.
  const double decay = n * std::exp(t * -6.907755278982138 / std::max(ReverbTime.GetProcessing(), 1e-10));
  for (double& v : st.Matrix) v *= decay;

  // Distance filter and mix gains.
  st.Distance.Setup(ZBiquadFilter::kHighShelf, 10000.0, sr, 0.4, -90.0 * D);
  const double x = DryWet.GetProcessing();
  // Lifts the middle: x = 0.5 gives h = 1.5 and a dry gain of 0.75, while x = 0 or 1 gives h = 1.
  const double h = 1.5 - std::fabs(x - 0.5);
  const double el = EarlyLate.GetProcessing();
  st.DryGain = (1.0 - x) * h;
  st.EarlyGain = (1.0 - el) * x * h;
  st.LateGain = el * x * h;

  // Modulation.
  const double f = ModulationFrequency.GetProcessing();
  const double rates[4] = {64.0, 64.064, 63.936, 64.192};
  for (int32_t j = 0; j < 4; ++j) st.Increments[j] = f * rates[j] / sr;
  // Comes after the decay is applied, as it reads Matrix, and sets up filters 4 and 5, which the
  // loop above leaves out.
  ModulateNetwork(st);
  int32_t taps = int32_t(std::ceil(Modulation.GetProcessing() * 20.0 + 2.0));
  if (taps < 2) taps = 1;
  const int32_t v = taps + 4;
  // Smallest power of two above v: Modulation 0.5 gives taps 12, v 16 and N 32, hence Depth 27 and
  // Centre 29.
  int32_t N = 1;
  while (N <= v) N <<= 1;
  for (ZReverbModulationLine& line : st.Modulation) {
    line.Taps = 5;
    if (line.Resize(N)) line.Zero();
    line.Depth = N - 5;
    line.Flag = false;
    line.Centre = double(line.Taps / 2 + line.Depth);
    line.Size = double(N);
  }
}

void ZReverb::ModulateNetwork(ProcessingState& st) {
  const double sr = GetSampleRate() > 0.0 ? GetSampleRate() : 44100.0;
  const double modulation = Modulation.GetProcessing();
  const double md = modulation * 0.01, fd = modulation * 5000.0;
  // Writes to Modulated and leaves Matrix as the base, so repeated calls do not add up.
  for (int32_t r = 0; r < 4; ++r)
    for (int32_t c = 0; c < 4; ++c) st.Modulated[r * 4 + c] = st.Matrix[r * 4 + c] + md * std::sin(st.Phases[c] + r + c);
  for (int32_t r = 0; r < 4; ++r) {
    // Quarter-turn offsets between the lines; filters 4 and 5 move in opposite directions around
    // 5000, by up to 2500 at Modulation 0.5.
    const double q = std::sin(st.Phases[r] + r * kPi / 2.0);
    st.LateFilters[r][4].Setup(ZBiquadFilter::kAllPass, 5000.0 + fd * q, sr, 0.4, 0.0);
    st.LateFilters[r][5].Setup(ZBiquadFilter::kAllPass, 5000.0 - fd * q, sr, 0.4, 0.0);
  }
  for (int32_t j = 0; j < 4; ++j) st.Sines[j] = std::sin(st.Phases[j]);
}
