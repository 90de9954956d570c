/*
 * Splits each channel's spectrum into bands by the level of each bin, not by its frequency: quiet
 * bins go to band 0, louder ones to higher bands. ProcessFrame turns every bin into a control
 * level in dB, optionally tilted, smoothed and, in mode 1, replaced by a transient detector's
 * output, and scales the bin for each band by its distance from the split edges. Setup sizes the
 * detectors, edges and buffers. ProcessBand must be called for band 0 first, because that call
 * processes all bands into shared storage from which later bands are copied.
 */
#include "library/dsp/ZSpectralCrossover.h"

#include "library/kernels/ZSpectralTilt.h"
#include "library/kernels/ZVectorSpectrum.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// A sixth-degree polynomial in h with the even and odd powers grouped apart; at h = 0 it gives
// 0.0104.
double LimitFor(double h) {
  const double h2 = h * h;
  return h2 * (h2 * (6571.60321045 * h2 + 1110.73858786) + 9.19609538838) + 0.010402976880000026 +
         h * (-0.354776623542 - h2 * (4340.17949486 * h2 + 139.423931897));
}

} // namespace

float ZBinTransientDetector::Next(float x) {
  const int32_t length = History.Count();
  if (length <= 0) return 0.0f;
  const double old = History[Index];
  History[Index] = x;
  const double sum = double(x) + (Sum - old);
  if (++Index >= length) Index = 0;
  // Both means are floored at 1e-8, so silence gives a ratio of 1 and no division by zero.
  const double r = std::max(sum * InverseLength, 1e-8) / std::max(InverseLength * Sum, 1e-8);
  Sum = sum;
  const double e = r > 1.0 && Limit != 0.0 ? std::min((r - 1.0) * RiseFactor, Limit) / Limit : 0.0;
  // A stronger rise takes over at once; otherwise the held value fades by Decay per frame.
  Value = std::max(Decay * Value, e);
  return float(std::min(Value, 1.0));
}

void ZSpectralCrossover::Setup(ZSpectralCrossoverSettings& s) {
  // Written back to the caller's settings too: MaxChannels is the stride of the band tables and
  // must not be below the channel count.
  s.MaxChannels = std::max(s.MaxChannels, s.Channels);
  settings_.Mode = s.Mode;
  settings_.Channels = std::max(s.Channels, 0);
  settings_.MaxChannels = s.MaxChannels;
  settings_.FFTSize = s.FFTSize;
  settings_.BandCount = std::max(s.BandCount, 1);
  settings_.SampleRate = s.SampleRate;
  settings_.Overlap = s.Overlap;
  settings_.SplitLevels.SetCount(0);
  for (double level : s.SplitLevels) settings_.SplitLevels.Append(level);
  settings_.LevelSlope = s.LevelSlope;
  settings_.Tilt = s.Tilt;
  settings_.SmoothingWidth = s.SmoothingWidth;
  settings_.TransientResolution = s.TransientResolution;
  settings_.TransientRelease = s.TransientRelease;
  settings_.BlockSize = s.BlockSize;

  InputCount = 1;
  OutputCount = settings_.BandCount;
  ChannelCount = settings_.Channels;
  ChannelStride = settings_.MaxChannels;
  FrameSize = settings_.FFTSize;
  Overlap = settings_.Overlap;
  ZSpectralProcessor::Setup();

  // Missing split levels count as 0 dB.
  while (settings_.SplitLevels.Count() < settings_.BandCount - 1) settings_.SplitLevels.Append(0.0);
  // Comes before PrepareBandBuffers, which sizes the storage by the BandCount set here.
  SetSplits(settings_.BandCount, settings_.LevelSlope, settings_.SplitLevels.Items());
  PrepareBandBuffers(settings_.BlockSize > 0 ? settings_.BlockSize : kDefaultBlock);
  // The frames' work block, the crossover's own: frames on the audio thread borrow nothing.
  if (frameWork_.Count() < 2 * FrameSize) frameWork_.SetCount(2 * FrameSize);

  if (settings_.Mode != 1) return;
  const int32_t N = FrameSize, M = N / 2;
  const int32_t hop = std::max(N - OverlapLength, 1);
  // Frames per second, which turns the detector times into frame counts: 48000 Hz with a hop of
  // 256 gives 187.5.
  const double F = settings_.SampleRate / double(hop);
  detectors_.resize(size_t(settings_.Channels));
  for (auto& row : detectors_) {
    row.resize(size_t(M));
    for (ZBinTransientDetector& d : row) {
      d.Resolution = settings_.TransientResolution;
      d.Release = settings_.TransientRelease;
      d.FrameRate = F;
      d.RiseFactor = F * 2.2675736961451248e-05;
      const double frames = std::floor(d.Resolution * F);
      const int32_t length = std::isfinite(frames) ? int32_t(std::clamp(frames, 1.0, 65536.0)) : 1;
      // An unchanged length keeps the running history. A new one restarts Index and Sum with it,
      // as Next relies on Sum being the total of the slots.
      if (length != d.History.Count()) {
        d.History.SetCount(0);
        d.History.SetCount(length);
        d.Index = 0;
        d.Sum = 0.0;
        d.InverseLength = 1.0 / double(length);
      }
      d.Limit = LimitFor(d.Resolution);
      const double t = F * d.Release;
      // The held value falls to 1/e over Release: 0.1 s at 187.5 frames per second is 18.75
      // frames, a factor of about 0.948. A release of 0 holds nothing.
      d.Decay = std::fabs(t) < 1e-10 || !std::isfinite(t) ? 0.0 : std::exp(-1.0 / t);
    }
  }
}

void ZSpectralCrossover::SetSplits(int32_t bandCount, double levelSlope, const double* splitLevels) {
  BandCount = std::max(bandCount, 1);
  SlopeMagnitude = std::fabs(levelSlope);
  // The negated test catches NaN as well as a slope too small to divide by.
  if (!(SlopeMagnitude > 1e-10)) SlopeMagnitude = 1e-10;
  UpperEdges.SetCount(0);
  LowerEdges.SetCount(0);
  UpperEdges.SetCount(BandCount);
  LowerEdges.SetCount(BandCount);
  for (int32_t k = 0; k < BandCount - 1 && splitLevels; ++k) {
    // The edges lie 6 dB of attenuation from the split. For a split at -20 and a slope of 2 they
    // are -17 and -23, so a bin at -20 gets -6 dB in both neighbouring bands, about half the
    // amplitude each.
    UpperEdges[k] = splitLevels[k] + 6.0 / SlopeMagnitude;
    LowerEdges[k] = splitLevels[k] - 6.0 / SlopeMagnitude;
  }
}

void ZSpectralCrossover::Reset() {
  ZSpectralProcessor::Reset();
  for (auto& row : detectors_) {
    for (ZBinTransientDetector& d : row) {
      // Zeroed together with Sum, which must stay the total of the history.
      std::fill(d.History.begin(), d.History.end(), 0.0f);
      d.Index = 0;
      d.Sum = 0.0;
      d.Value = 0.0;
    }
  }
}

void ZSpectralCrossover::PrepareBandBuffers(int32_t count) {
  const int32_t bands = BandCount, channels = settings_.Channels, stride = settings_.MaxChannels;
  const int32_t cells = bands * channels;
  if (count > bandBlock_ || bandStorage_.Count() != cells * bandBlock_) {
    bandBlock_ = std::max(count, bandBlock_);
    bandStorage_.SetCount(0);
    bandStorage_.SetCount(cells * bandBlock_);
  }
  // The table is strided by MaxChannels, the storage by the channels in use: with 2 channels and a
  // stride of 8, band 1 channel 1 is table entry 9 but storage cell 3.
  bandTable_.assign(size_t(bands) * size_t(std::max(stride, 1)), nullptr);
  for (int32_t b = 0; b < bands; ++b)
    for (int32_t c = 0; c < channels; ++c)
      bandTable_[size_t(b) * size_t(stride) + size_t(c)] = bandStorage_.Items() + (size_t(b) * size_t(channels) + size_t(c)) * size_t(bandBlock_);
  pieceInputs_.assign(size_t(std::max(stride, 1)), nullptr);
  bandFill_ = 0;
}

void ZSpectralCrossover::ProcessBand(int32_t band, const float* const* inputs, float* const* outputs, int32_t count) {
  if (count <= 0 || band < 0 || band >= BandCount || !outputs || bandBlock_ <= 0) return;
  const size_t stride = size_t(settings_.MaxChannels);
  auto share = [&](int32_t b, int32_t at, int32_t n) {
    for (int32_t c = 0; c < settings_.Channels; ++c) {
      const float* from = bandTable_[size_t(b) * stride + size_t(c)];
      if (outputs[c] && from) std::memcpy(outputs[c] + at, from, size_t(n) * sizeof(float));
    }
  };
  if (band == 0) {
    // A block beyond the prepared size (the owner's BlockSize) runs in prepared pieces.
    for (int32_t done = 0; done < count;) {
      const int32_t n = std::min(bandBlock_, count - done);
      for (size_t c = 0; c < pieceInputs_.size(); ++c) pieceInputs_[c] = inputs && inputs[c] ? inputs[c] + done : nullptr;
      Process(pieceInputs_.data(), bandTable_.data(), n);
      share(0, done, n);
      bandFill_ = n;
      done += n;
    }
    return;
  }
  // The buffers hold band 0's last piece: a longer block's earlier pieces are gone, and
  // that part of a later band stays silent (owners pass blocks within BlockSize).
  const int32_t held = std::min(bandFill_, count);
  // With 512 prepared and a count of 1200, the pieces are 512, 512 and 176, so a later band gets
  // 1024 zeros and then 176 samples.
  for (int32_t c = 0; c < settings_.Channels; ++c)
    if (outputs[c]) std::memset(outputs[c], 0, size_t(count - held) * sizeof(float));
  share(band, count - held, held);
}

void ZSpectralCrossover::ProcessFrame(float** inputSpectra, float** outputSpectra, int32_t n) {
  const int32_t M = n / 2;
  if (M <= 0) return;
  if (frameWork_.Count() < 2 * n) frameWork_.SetCount(2 * n);
  // Four arrays of n / 2 floats share the block: magnitude, phase, control value and its level in
  // dB. A keeps the unscaled magnitude for the output, while V may be altered freely.
  float* A = frameWork_.Items();
  float* phase = A + M;
  float* V = phase + M;
  float* L = V + M;
  const size_t stride = size_t(settings_.MaxChannels);
  const double level = std::sqrt(1.0 / double(n));
  const double tilt = settings_.Tilt;
  const int32_t w = settings_.SmoothingWidth;
  for (int32_t c = 0; c < settings_.Channels; ++c) {
    const float* in = inputSpectra[c];
    // The first pair is handled as one complex value, so both its numbers get the same gain.
    A[0] = std::hypot(in[0], in[1]);
    phase[0] = std::atan2(in[1], in[0]);
    for (int32_t k = 1; k < M; ++k) {
      A[k] = std::hypot(in[2 * k], in[2 * k + 1]);
      phase[k] = std::atan2(in[2 * k + 1], in[2 * k]);
    }
    for (int32_t k = 0; k < M; ++k) V[k] = float(A[k] * level);
    if (std::fabs(tilt) >= 1e-10) ApplySpectralTilt(V, V, M, tilt, settings_.SampleRate);
    if (w > 0) {
      // The moving-average kernel: windows of w bins centred on each bin (w / 2 before it),
      // outside bins 0, negative averages 0.
      CentredMovingAverage(L, V, M, w, true);
      std::memcpy(V, L, size_t(M) * sizeof(float));
    }
    if (settings_.Mode == 1 && n >= 2 && c < int32_t(detectors_.size())) {
      std::vector<ZBinTransientDetector>& row = detectors_[size_t(c)];
      for (int32_t k = 0; k < M && k < int32_t(row.size()); ++k) V[k] = row[size_t(k)].Next(V[k]);
    }
    // 8.685889 is 20 / ln 10, and the floor of 1e-15 stops the scale at -300 dB, so a zero never
    // reaches the logarithm.
    for (int32_t k = 0; k < M; ++k) L[k] = float(8.685889 * std::log(std::max(double(V[k]), 1e-15)));
    const double s = SlopeMagnitude;
    for (int32_t b = 0; b < BandCount; ++b) {
      float* out = outputSpectra[size_t(b) * stride + size_t(c)];
      for (int32_t k = 0; k < M; ++k) {
        double g = 0.0;
        // Splits below the band cut bins quieter than their upper edge, and splits from b up cut
        // louder ones; the dB add up. With edges -17 and -23 and a slope of 2, a bin at -30 gets 0
        // dB in band 0 and -26 dB in band 1.
        for (int32_t j = 0; j < b; ++j) g += std::min(0.0, (double(L[k]) - UpperEdges[j]) * s);
        for (int32_t j = b; j < BandCount - 1; ++j) g += std::min(0.0, (LowerEdges[j] - double(L[k])) * s);
        const double magnitude = std::exp(g * 0.115129255) * double(A[k]);
        // The gain acts on the magnitude alone; each band keeps the input phase.
        const double re = magnitude * std::cos(double(phase[k])), im = magnitude * std::sin(double(phase[k]));
        if (k == 0) out[0] = float(re), out[1] = float(im);
        else out[2 * k] = float(re), out[2 * k + 1] = float(im);
      }
    }
  }
}
