/*
 * Turns overlapping audio frames into one running estimate of the fundamental frequency. For a raw
 * frame the core derives a bin estimate from the strongest autocorrelation extreme; for a spectrum
 * it computes magnitudes and phase-derived frequencies, then Detect picks a bin, tests it and
 * hands it to AcceptPeak. BinEstimate and AutocorrelationValid link the raw frame to the peak
 * search, and PreviousPhases links each spectrum to the one before. Setup has to run first, since
 * it sizes the arrays and fixes the hop that the phase arithmetic assumes.
 */
#include "library/dsp/ZPitchDetector.h"

#include "library/kernels/ZVectorProducts.h"
#include "library/kernels/ZVectorSpectrumLevels.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr double kPi = 3.141592653589793;

// The smallest power of two that holds 2 * n points, so at least n zeros follow the frame and lags
// below n do not wrap around: 100 gives 256, 2048 gives 4096. For n below 2 the result is under 4,
// which callers treat as too small to transform.
int32_t AutocorrelationSize(int32_t n) {
  if (n < 2) return 2 * n;
  int32_t p = 2;
  while (p < 2 * n) p <<= 1;
  return p;
}

// Index of the largest of v[from .. to - 1], or from - 1 for an empty range.
template <class T>
int32_t ArgMax(const T* v, int32_t from, int32_t to) {
  if (to <= from) return from - 1;
  int32_t best = from;
  for (int32_t i = from + 1; i < to; ++i)
    if (v[i] > v[best]) best = i;
  return best;
}

// Indices of the first smallest and the first largest of v[from .. to - 1] (to > from),
// as a scan with strict comparisons finds them: the two values four lanes at a time,
// then their first places. A NaN takes the scan itself.
void FirstExtremes(const float* v, int32_t from, int32_t to, int32_t& lo, int32_t& hi) {
  // Seeding with the first value keeps the result right when fewer than four values remain for the
  // vector loop.
  __m128 low = _mm_set1_ps(v[from]), high = low, unordered = _mm_cmpunord_ps(low, low);
  int32_t k = from;
  for (; k + 4 <= to; k += 4) {
    const __m128 x = _mm_loadu_ps(v + k);
    low = _mm_min_ps(low, x);
    high = _mm_max_ps(high, x);
    unordered = _mm_or_ps(unordered, _mm_cmpunord_ps(x, x));
  }
  alignas(16) float lows[4], highs[4];
  _mm_store_ps(lows, low);
  _mm_store_ps(highs, high);
  float smallest = std::min(std::min(lows[0], lows[1]), std::min(lows[2], lows[3]));
  float largest = std::max(std::max(highs[0], highs[1]), std::max(highs[2], highs[3]));
  bool nan = _mm_movemask_ps(unordered) != 0;
  for (; k < to; ++k) {
    smallest = std::min(smallest, v[k]);
    largest = std::max(largest, v[k]);
    nan = nan || v[k] != v[k];
  }
  // Without a NaN both extremes are values of the range, so the equality searches below are sure
  // to stop inside it.
  lo = hi = from;
  if (nan) [[unlikely]] {
    for (k = from + 1; k < to; ++k) {
      if (v[k] < v[lo]) lo = k;
      if (v[k] > v[hi]) hi = k;
    }
    return;
  }
  while (v[lo] != smallest) ++lo;
  while (v[hi] != largest) ++hi;
}

} // namespace

// With the inverse normalised, Autocorrelation scales by 2 / P, which makes its output equal the
// plain sums of products.
ZPitchDetectorCore::ZPitchDetectorCore() { AutocorrelationFFT.NormalizeInverse = 1; }

void ZPitchDetectorCore::Setup(double overlap, double sampleRate, int32_t n) {
  n = std::max(n, 0);
  FrameSize = n;
  SampleRate = sampleRate;
  OverlapFraction = overlap;
  BinEstimate = -1;
  const double raw = std::trunc(double(n) * overlap);
  // Limited to 0 .. n - 1 so that the hop is at least one sample; 2048 at 0.5 gives 1024.
  OverlapLength = std::max(0, int32_t(std::min(double(n - 1), std::isfinite(raw) ? raw : 0.0)));
  OverlapRatio = n > 0 ? double(OverlapLength) / double(n) : 0.0;
  HopFraction = 1.0 - overlap;
  // The phase that bin 1 advances in one hop, 2 pi * hop / n; bin i advances i times as much. With
  // half overlap it is pi.
  HopPhase = n > 0 ? 2.0 * kPi - 2.0 * kPi * double(OverlapLength) / double(n) : 0.0;
  BinWidth = n > 0 ? sampleRate / double(n) : 0.0;
  BinPeriod = sampleRate > 0.0 ? double(n) / sampleRate : 0.0;
  const int32_t M = n / 2;
  Magnitudes.SetCount(M);
  Phases.SetCount(M);
  ProductWork.SetCount(M);
  Frequencies.SetCount(M);
  PreviousPhases.SetCount(M);
  std::fill(PreviousPhases.begin(), PreviousPhases.end(), 0.0);
  std::fill(Frequencies.begin(), Frequencies.end(), 0.0);
  LastAcceptedBin = -1;
  DetectedFrequency = -1.0;
  CandidateFrequency = 0.0;
  StabilityCountdown = 0;
  // The autocorrelation's transforms and work block, so frames never allocate.
  const int32_t P = AutocorrelationSize(n);
  if (P >= 4) PrepareAutocorrelation(P);
  if (sampleRate >= 1.0) {
    // The frame count comes first because UpdateSmoothing multiplies the glide step by it.
    UpdateFrameCount();
    UpdateSmoothing();
    SetFrequencyRange();
  }
}

void ZPitchDetectorCore::UpdateFrameCount() {
  if (!(SampleRate >= 1.0) || FrameSize == 0) return;
  // Stability time in hops, rounded: 3 * 1024 / 44100 seconds with a hop of 1024 gives 3. The
  // clamp below keeps the conversion to int32_t in range.
  const double frames = std::rint(SampleRate * StabilityTime / double(FrameSize - OverlapLength));
  StabilityFrames = std::isfinite(frames) ? int32_t(std::clamp(frames, -1e9, 1e9)) : 0;
}

void ZPitchDetectorCore::UpdateSmoothing() {
  if (!(SampleRate >= 1.0)) return;
  const double b = GlideSetting;
  if (b + 1e-10 >= 1.0) {
    GlideOn = false;
    return;
  }
  // The step is in decades (log10 of frequency) per acceptance: hop duration times a rate that
  // runs from 0.01 decades per second at setting 0 to 1.26 at 0.5. With a stability count,
  // acceptances come that many frames apart, so the step grows by the same factor.
  GlideStep = double(FrameSize - OverlapLength) * (20.0 * b * b * b * b + 0.01) / SampleRate;
  if (StabilityFrames > 0) GlideStep *= double(StabilityFrames);
  GlideOn = true;
}

void ZPitchDetectorCore::SetFrequencyRange() {
  if (!(SampleRate >= 1.0)) return;
  // The limits round outward, down for the low bin and up for the high one, and stay inside the
  // arrays. For 2048 points at 44100 Hz, 20 to 1000 Hz becomes bins 0 to 47; Detect later checks
  // the exact frequency.
  const int32_t top = std::max(FrameSize / 2 - 1, 0);
  const double low = std::floor(LowestFrequency * double(FrameSize) / SampleRate);
  LowestBin = low < 1.0 || !std::isfinite(low) ? 0 : int32_t(std::min(low, double(top)));
  const double high = std::ceil(double(FrameSize) * HighestFrequency / SampleRate);
  HighestBin = std::isfinite(high) ? int32_t(std::clamp(high, -1.0, double(top))) : top;
  HighestBin = std::max(HighestBin, LowestBin);
}

void ZPitchDetectorCore::ProcessFrame(int32_t n, const float* frame) {
  AutocorrelationValid = HighestFrequency < 5001.0;
  if (!AutocorrelationValid) return;
  const int32_t lag = EstimatePeriod(n, frame, &BinEstimate);
  // Frequencies still holds what the last AnalyzeSpectrum stored. An estimate at 500 Hz or more is
  // dropped, and method 0 then uses the product search.
  if (BinEstimate >= 1 && BinEstimate < Frequencies.Count() && Frequencies[BinEstimate] >= 500.0) {
    AutocorrelationValid = false;
    BinEstimate = -1;
    return;
  }
  AutocorrelationValid = lag > 0;
}

void ZPitchDetectorCore::PrepareAutocorrelation(int32_t P) {
  const int32_t m = P / 2;
  AutocorrelationFFT.SetSize(P);
  CosineFFT.SetSize(m);
  CosineTwiddles.SetCount((m / 2 + 1) + (m + 1));
  float* c = CosineTwiddles.Items();
  float* sn = c + (m / 2 + 1);
  for (int32_t j = 0; j <= m / 2; ++j) c[j] = float(std::cos(kPi * double(j) / double(m)));
  for (int32_t j = 0; j <= m; ++j) sn[j] = float(std::sin(kPi * double(j) / double(m)));
  // The detector's own: frames on the audio thread share no scratch with other threads.
  AutocorrelationWork.SetCount(2 * P);
}

void ZPitchDetectorCore::Autocorrelation(int32_t n, const float* frame, float* work, float* out) const {
  const int32_t P = AutocorrelationFFT.Size, m = P / 2;
  float* s = work;
  float* y = work + P;
  // The frame is copied before anything else is written, and the zeros behind it provide the
  // padding that AutocorrelationSize reserves.
  std::memcpy(s, frame, size_t(n) * sizeof(float));
  std::fill(s + n, s + P, 0.0f);
  AutocorrelationFFT.Forward(s);
  // The power spectrum Y(0 .. m): the two real bins squared, the pairs of bins 1 .. m - 1
  // times their own conjugates by the conjugate-product kernel (in place; the real parts
  // are the powers).
  y[0] = s[0] * s[0];
  y[m] = s[1] * s[1];
  ConjugateProduct(s + 2, s + 2, s + 2, m - 1);
  for (int32_t k = 1; k < m; ++k) y[k] = s[2 * k];
  // c(l) = (Y(0) + (-1)^l Y(m)) / 2 + sum over 0 < k < m of Y(k) cos(pi k l / m) is the
  // inverse transform (times 2 / P). Folded into z of m points, the real FFT of z gives
  // the even c(l) as its real parts, the odd ones as a running sum of its imaginary
  // parts from c(1) = (Y(0) - Y(m)) / 2 + sum over 0 < k < m / 2 of (Y(k) - Y(m - k)) cos(pi k / m).
  const float* cosine = CosineTwiddles.Items();
  const float* sine = cosine + (m / 2 + 1);
  // Four separate sums in double let the loop advance four terms at a time; s0 also carries the
  // end term (Y(0) - Y(m)) / 2.
  double s0 = 0.5 * (double(y[0]) - double(y[m])), s1 = 0.0, s2 = 0.0, s3 = 0.0;
  int32_t j = 1;
  for (; j + 4 <= m / 2; j += 4) {
    s0 += double(cosine[j] * (y[j] - y[m - j]));
    s1 += double(cosine[j + 1] * (y[j + 1] - y[m - j - 1]));
    s2 += double(cosine[j + 2] * (y[j + 2] - y[m - j - 2]));
    s3 += double(cosine[j + 3] * (y[j + 3] - y[m - j - 3]));
  }
  for (; j < m / 2; ++j) s0 += double(cosine[j] * (y[j] - y[m - j]));
  const double first = (s0 + s1) + (s2 + s3);
  float* z = s;
  z[0] = 0.5f * (y[0] + y[m]);
  for (j = 1; j < m; ++j) z[j] = 0.5f * (y[j] + y[m - j]) - sine[j] * (y[j] - y[m - j]);
  CosineFFT.Forward(z);
  // The running sum of z(3), z(5), ..., z(m - 1) as four quarters side by side (four
  // independent chains), then each quarter's offset (the sums in y's place, no longer
  // needed).
  const int32_t count = m / 2 - 1, q = count / 4;
  double* run = reinterpret_cast<double*>(y);
  double t0 = 0.0, t1 = 0.0, t2 = 0.0, t3 = 0.0;
  for (int32_t i = 0; i < q; ++i) {
    run[i] = t0 += double(z[2 * i + 3]);
    run[q + i] = t1 += double(z[2 * (q + i) + 3]);
    run[2 * q + i] = t2 += double(z[2 * (2 * q + i) + 3]);
    run[3 * q + i] = t3 += double(z[2 * (3 * q + i) + 3]);
  }
  // The entries left over continue the fourth chain. For n = 2048, count is 1023 and q is 255, so
  // the last part has 258 entries.
  for (int32_t i = 4 * q; i < count; ++i) run[i] = t3 += double(z[2 * i + 3]);
  // This slot held the transform's last real bin, c(m). Lags end at n - 1, which is below m, so
  // c(1) can take its place.
  z[1] = float(first);
  // Each part summed from zero, so its offset is c(1) less the totals of the parts before it.
  const double offsets[4] = {first, first - t0, first - t0 - t1, first - t0 - t1 - t2};
  for (int32_t g = 0; g < 4; ++g) {
    const int32_t from = g * q, to = g == 3 ? count : from + q;
    for (int32_t i = from; i < to; ++i) z[2 * i + 3] = float(offsets[g] - run[i]);
  }
  float scale = AutocorrelationFFT.NormalizeInverse ? 2.0f / float(P) : 2.0f;
  if (std::fabs(double(AutocorrelationFFT.Scale) - 1.0) >= 1e-10) scale *= AutocorrelationFFT.Scale;
  for (int32_t i = 0; i < n; ++i) out[i] = z[i] * scale;
}

int32_t ZPitchDetectorCore::EstimatePeriod(int32_t n, const float* frame, int32_t* binEstimate) {
  const int32_t P = AutocorrelationSize(n);
  if (n < 2 || P < 4) {
    *binEstimate = -1;
    return -1;
  }
  // Setup has already prepared this size, so only a frame of a different length gets here and
  // allocates.
  if (AutocorrelationFFT.Size != P || CosineFFT.Size != P / 2 || AutocorrelationWork.Count() < 2 * P)
    PrepareAutocorrelation(P);
  float* s = AutocorrelationWork.Items();
  Autocorrelation(n, frame, s, s);
  // Lag 0 is the frame's energy; a frame this quiet has no usable period.
  if (s[0] <= 1e-5f) {
    *binEstimate = -1;
    return -1;
  }
  // Skips the peak around lag 0: on to the first negative value, then to the next positive one.
  // Searching from there keeps small lags, where any signal resembles itself, from winning. If the
  // sign never returns, the lag falls back to start - 1.
  int32_t i = 1;
  while (i < n && !(s[i] < 0.0f)) ++i;
  while (i < n && !(s[i] > 0.0f)) ++i;
  const int32_t start = std::max(i, 3);
  int32_t lag;
  if (start >= n) {
    lag = start - 1;
  } else {
    int32_t lo, hi;
    FirstExtremes(s, start, n, lo, hi);
    // A trough that is at least as strong as the peak supplies the lag. The bin is n / lag rounded
    // down: a 220 Hz tone at 44100 Hz has a lag near 200, so 2048 points give bin 10.
    lag = std::fabs(s[lo]) < std::fabs(s[hi]) ? hi : lo;
  }
  *binEstimate = lag > 0 ? n / lag : -1;
  return lag;
}

void ZPitchDetectorCore::AnalyzeSpectrum(const float* spectrum, int32_t low, int32_t high) {
  const int32_t M = FrameSize / 2;
  if (M <= 0 || Magnitudes.Count() < M) return;
  float* phase = Phases.Items();
  float* mag = Magnitudes.Items();
  // Only the analysed bins' phases are read: the others are not computed.
  const int32_t end = std::min(high, M);
  for (int32_t i = std::max(low, 0); i < end; ++i) {
    const double p = phase[i] = std::atan2(spectrum[2 * i + 1], spectrum[2 * i]);
    // The part of the phase change that a tone exactly at the bin's centre would not explain.
    // PreviousPhases advances only for analysed bins, so this holds for bins analysed in
    // consecutive spectra.
    const double d = p - (PreviousPhases[i] + double(i) * HopPhase);
    PreviousPhases[i] = p;
    // The nearest count of whole turns, which brings d into -pi .. pi. A d of 7 needs one turn and
    // leaves 0.717; with HopPhase pi that is 0.228 bins, so bin 10 of width 21.53 Hz reads about
    // 220.2 Hz.
    const int64_t turns = (int64_t(std::trunc(std::fabs(d) / kPi)) + 1) / 2;
    const double w = d > 0.0 ? -2.0 * kPi * double(turns) : 2.0 * kPi * double(turns);
    Frequencies[i] = HopPhase != 0.0 ? ((d + w) / HopPhase + double(i)) * BinWidth : 0.0;
  }
  PackedMagnitudes(spectrum, mag, M, 1.0f);
  // The largest magnitude (a NaN never wins), four lanes at a time.
  __m128 lanes = _mm_setzero_ps();
  int32_t k = 0;
  // The operand order matters: _mm_max_ps returns its second operand when either is NaN, so the
  // running maximum survives.
  for (; k + 4 <= M; k += 4) lanes = _mm_max_ps(_mm_loadu_ps(mag + k), lanes);
  alignas(16) float four[4];
  _mm_store_ps(four, lanes);
  float most = std::max(std::max(four[0], four[1]), std::max(four[2], four[3]));
  for (; k < M; ++k) most = std::max(most, mag[k]);
  // Stored before the product stages, so the level gate judges the plain spectrum.
  MaximumMagnitude = most;
  if (ProductStages <= 0) return;
  float* work = ProductWork.Items();
  int32_t o = M;
  for (int32_t stage = 1; stage <= ProductStages; ++stage) {
    o = M >> stage;
    if (o <= 0) break;
    float m = 0.0f;
    for (int32_t i = 0; i < o; ++i) {
      // Bin i is weighted by the two bins where its octave falls. Each stage halves the valid
      // range, 1024 to 512 to 256, and is rescaled so that its largest value matches
      // MaximumMagnitude again.
      work[i] = (mag[2 * i] + mag[2 * i + 1]) * mag[i];
      m = std::max(m, work[i]);
    }
    const float scale = MaximumMagnitude / std::max(m, 1e-10f);
    for (int32_t i = 0; i < o; ++i) mag[i] = work[i] * scale;
  }
  std::fill(mag + std::max(o, 0), mag + M, 0.0f);
}

void ZPitchDetectorCore::Detect() {
  const int32_t M = FrameSize / 2;
  if (M <= 0) return;
  // Magnitudes grow with the frame size, so the threshold is multiplied by M: 10 means 10240 for
  // 2048 points. The default of -1 turns the gate off.
  if (LevelThreshold > 1e-20 && LevelThreshold * double(M) > MaximumMagnitude) return;
  int32_t c;
  switch (Method) {
    case 0:
      c = AutocorrelationValid ? RefinePeak(LowestBin, HighestBin) : FindProductPeak();
      break;
    case 1:
      c = FindProductPeak();
      break;
    case 2:
      c = ArgMax(Magnitudes.Items(), LowestBin, std::min(HighestBin, M));
      break;
    default:
      return;
  }
  if (c <= 0 || c >= M) return;
  const double f = Frequencies[c];
  if (f < LowestFrequency || f > HighestFrequency) return;
  if (StabilityFrames <= 0) {
    AcceptPeak(c);
    return;
  }
  // CandidateFrequency starts at 0, so the first positive frequency becomes the candidate. A later
  // jump out of the 0.8 to 1.25 band starts the count again.
  if (f < 0.8 * CandidateFrequency || f > 1.25 * CandidateFrequency) {
    CandidateFrequency = f;
    StabilityCountdown = StabilityFrames;
    return;
  }
  // With a count of 3, two matching frames count down and the third is accepted. The candidate
  // follows each match, so a slow drift does not reset the count.
  if (StabilityCountdown-- > 1) {
    CandidateFrequency = f;
    return;
  }
  AcceptPeak(c);
  CandidateFrequency = f;
  StabilityCountdown = StabilityFrames;
}

// Each step moves to a strictly larger neighbour, so the climb ends on a local peak or at a limit.
// A start outside the open range is only clamped. The caller keeps hi below the array's end
// because mag[i + 1] is read.
int32_t ZPitchDetectorCore::Climb(int32_t i, int32_t low, int32_t hi) const {
  const float* mag = Magnitudes.Items();
  while (low < i && i < hi) {
    const float L = mag[i - 1], Mid = mag[i], R = mag[i + 1];
    if (L >= R) {
      if (Mid >= L) break;
      --i;
    } else {
      if (Mid >= R) break;
      ++i;
    }
  }
  return std::clamp(i, low, std::max(low, hi));
}

int32_t ZPitchDetectorCore::RefinePeak(int32_t low, int32_t high) {
  const int32_t M = FrameSize / 2;
  const int32_t hi = std::min(high, M - 1);
  int32_t i = Climb(BinEstimate, low, hi);
  // Moves up an octave when that bin is more than about 32 times as strong. The bound FrameSize /
  // 4 keeps 2 * i inside Magnitudes.
  if (i < FrameSize / 4 && i >= 0 && Frequencies[i] >= 500.0 && Magnitudes[2 * i] * 0.0316f > Magnitudes[i])
    i = Climb(2 * i, low, hi);
  BinEstimate = i;
  return std::clamp(i, low, std::max(low, hi));
}

int32_t ZPitchDetectorCore::FindProductPeak() {
  const int32_t M = FrameSize / 2;
  if (FrameSize < 2) return -1;
  const float* mag = Magnitudes.Items();
  float* work = ProductWork.Items();
  std::memcpy(work, mag, size_t(M) * sizeof(float));
  if (*std::max_element(work, work + M) < 1.0f) return -1;
  const int32_t lowest = LowestBin, highest = std::min(HighestBin, M);
  int32_t start = lowest;
  const int32_t peak = ArgMax(work, lowest, highest);
  if (peak > lowest) {
    // Bins under one percent of the peak count as noise. If nothing below the peak reaches that,
    // the product is skipped and the plain maximum stands.
    const float t = 0.01f * work[peak];
    const int32_t below = ArgMax(work, lowest, peak - 1);
    const float belowMax = below >= lowest ? work[below] : work[peak];
    if (belowMax >= t) {
      std::memcpy(work, mag, size_t(M) * sizeof(float));
      for (int32_t k = peak - 1; k >= lowest; --k)
        if (work[k] < t) work[k] = 0.0f;
      int32_t d = peak;
      for (int32_t k = lowest; k <= peak; ++k)
        if (work[k] >= t) {
          d = k;
          break;
        }
      // The products read mag rather than work, so bins already multiplied do not feed into later
      // ones.
      for (int32_t k = d; 2 * k < M - 2; ++k) work[k] *= mag[2 * k] + mag[2 * k + 1];
      int32_t h = d;
      for (; 3 * h < M - 3; ++h) work[h] *= mag[3 * h] + mag[3 * h + 1] + mag[3 * h + 2];
      // Bins whose third harmonic lies past the spectrum got no complete product and cannot be
      // compared. With M = 1024 clearing starts at bin 341.
      std::fill(work + std::min(h, M), work + M, 0.0f);
      start = d;
    }
  }
  const int32_t p = ArgMax(work, start, highest);
  // Covers the empty range as well as a maximum sitting on the lowest bin.
  if (p <= lowest) return -1;
  int32_t result = p;
  if (p >= 4) {
    const float l = 0.1f * work[p];
    // Looks for a subharmonic with at least a tenth of the peak's product, trying the upper
    // neighbour first because the division rounds down. Later calls override earlier ones: for p =
    // 30 the bins near 15, 10 and 7 are tried, and a hit near 7 wins.
    auto pass = [&](int32_t q, int32_t fallback) {
      if (q >= 0 && q < M && work[q] >= l) return q;
      if (q + 1 < M && work[q + 1] >= l) return q + 1;
      if (q - 1 >= 0 && work[q - 1] >= l) return q - 1;
      return fallback;
    };
    result = pass(p / 2, p);
    if (p >= 6) result = pass(p / 3, result);
    if (p >= 8) result = pass(p / 4, result);
  }
  BinEstimate = result;
  return result;
}

void ZPitchDetectorCore::AcceptPeak(int32_t c) {
  const int32_t M = FrameSize / 2;
  const double f = Frequencies[c];
  double result = f;
  if (f >= 1.0 && HarmonicsToVerify > 0) {
    double list[256];
    int32_t count = 0;
    list[count++] = f;
    const float t = 0.1f * Magnitudes[c];
    for (int32_t h = 2; h - 1 <= HarmonicsToVerify && int64_t(h) * c < M - 4 && count < 256; ++h) {
      if (Magnitudes[h * c] < t) continue;
      // Harmonic h divided by h is another reading of the fundamental; one more than 10 percent
      // off is left out.
      const double e = Frequencies[h * c] / double(h);
      if (std::fabs(e / f - 1.0) < 0.1) list[count++] = e;
    }
    if (count > 2) {
      std::stable_sort(list, list + count);
      // The median, or the upper of the two middle values for an even count, so a single stray
      // harmonic cannot pull the result.
      result = list[count / 2];
    }
  }
  LastAcceptedBin = c;
  if (GlideOn && DetectedFrequency >= 1.0) {
    if (result < 1.0) return;
    const double now = std::log10(DetectedFrequency);
    // Limiting the step in log10 makes it the same ratio at every pitch: from 430 toward 860 with
    // a step of 0.1 the result is about 541. The first detection skips this because
    // DetectedFrequency is still -1.
    DetectedFrequency = std::pow(10.0, std::clamp(std::log10(result), now - GlideStep, now + GlideStep));
  } else {
    DetectedFrequency = result;
  }
}

ZPitchDetector::ZPitchDetector() { Overlap = 0.5; }

void ZPitchDetector::Setup() {
  ZSpectralAnalyzer::Setup();
  if (!(Core.SampleRate >= 1.0)) return;
  // The core gets the analyser's own overlap and frame size, since HopPhase is only right for the
  // hop at which frames are really cut.
  Core.Setup(Overlap, Core.SampleRate, FrameSize);
  ZSpectralAnalyzer::Reset();
}

// Frames of a size the core was not set up for (no rate yet) are not analysed.
void ZPitchDetector::ProcessFrame(int32_t n, const float* samples) {
  if (Core.FrameSize == n) Core.ProcessFrame(n, samples);
}

void ZPitchDetector::ProcessSpectrum(int32_t n, const float* spectrum) {
  if (Core.FrameSize != n) return;
  // The median in AcceptPeak needs at least two harmonics besides the fundamental, so only then
  // are frequencies above HighestBin computed.
  const int32_t high = Core.HarmonicsToVerify >= 2 ? n / 2 : Core.HighestBin;
  Core.AnalyzeSpectrum(spectrum, Core.LowestBin, high);
  Core.Detect();
}
