// The crossover's configuration for each kind and its block split.
#include "modules/utility/ZCrossover.h"

#include "library/core/sync/ZScopedLock.h"
#include "library/kernels/ZVectorMaps.h"
#include "plugin/multiband/ZAudioPluginMB.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// ln(10) / 20, so exp(g * kLnPerDecibel) equals 10^(g / 20); -12 dB gives 0.2512.
constexpr double kLnPerDecibel = 0.11512925464970228;
// log10(20) / 3: where 20 Hz sits on the positions' 20 Hz .. 20 kHz scale.
constexpr double kPositionOffset = 0.4336766652213271;
constexpr int32_t kLevelPiece = 1024;

// Halves to the even integer.
int32_t Nearest(double x) { return int32_t(std::nearbyint(x)); }

// x within the band limits' range (NaN as the bottom).
double Limited(double x) {
  // NaN fails this comparison and the next one, and so ends at the minimum; std::clamp would hand
  // it on to the filter design.
  if (x > ZParameterCrossoverLimit::kMaximum) return ZParameterCrossoverLimit::kMaximum;
  return x >= ZParameterCrossoverLimit::kMinimum ? x : ZParameterCrossoverLimit::kMinimum;
}

// 20 log10(max(x^2, 0.0001)): -80 .. 0 dB over 0 .. 1.
double LevelOf(double x) { return 20.0 * std::log10(std::max(x * x, 0.0001)); }

void Zero(float* const* channels, int32_t count, int32_t n) {
  for (int32_t c = 0; c < count; ++c)
    if (channels[c]) std::memset(channels[c], 0, sizeof(float) * size_t(n));
}

} // namespace

// The kind that runs for a selected type. Types 9 to 12 end up as 8, and "Analog LP" with a slope
// index of 0 or 1 runs as plain kAnalog, which needs no FIR and has no latency.
int32_t ZCrossover::ModeFor(int32_t type) const {
  type = std::clamp(type, 0, int32_t(kTonalTransient));
  if (type == kAnalogLP && Slope.Value().Get() < 2) return kAnalog;
  return type;
}

// Works out the storage a type needs without touching any state, so Configure can compare it with
// sizes_ before it changes anything. An unset sample rate counts as 44100 here and in Configure,
// so size and design agree.
ZCrossover::Sizes ZCrossover::SizesFor(int32_t type) const {
  Sizes sizes;
  sizes.mode = ModeFor(type);
  sizes.bands = bandCount_;
  sizes.channels = GetChannelCount();
  const double rate = GetSampleRate() > 0.0 ? GetSampleRate() : 44100.0;
  switch (sizes.mode) {
    case kAnalogLP: {
      const int32_t slope = std::clamp(Slope.Value().Get(), 0, 7);
      // Slopes up to 4 share one length. At 48 kHz slope 4 gives 2048, 5 gives 4096 and 7 gives
      // 8192; slope 6 gives 6144, which lies midway and becomes 4096.
      sizes.design = ZAudioPluginMB::NearestPowerOfTwo(Nearest((std::max(slope, 4) * 2048.0 - 6144.0) * rate / 48000.0));
      break;
    }
    case kLinearPhase:
    case kHybrid:
      sizes.design = ZAudioPluginMB::NearestPowerOfTwo(Nearest(rate * 0.042666666666666665));
      break;
    case kSpectrum:
    case kTonalTransient: {
      const double r = std::clamp(SpectralResolution.GetProcessing(), 0.0, 1.0);
      // At 48 kHz resolution 0 gives 512, 0.5 gives 2048 and 1 gives 8192. The exponent is
      // rounded, so a small move of the resolution can leave the size as it is, and a block may
      // then apply it.
      sizes.design = ZAudioPluginMB::NearestPowerOfTwo(Nearest(rate / 48000.0 * std::ldexp(1.0, Nearest(4.0 * r) + 9)));
      break;
    }
    default:
      break;
  }
  return sizes;
}

// Links every band limit to the value model that fits the running kind: a level, a panorama
// position or a percentage. The frequency kinds pass null, which takes the link away.
void ZCrossover::SetDisplayModels() {
  ZValue* model = nullptr;
  switch (mode_) {
    case kLevel:
    case kSpectrum: model = &levelModel_; break;
    case kPanorama: model = &panoramaModel_; break;
    case kMidSide:
    case kTonalTransient: model = &percentModel_; break;
    default: break;
  }
  for (auto& limit : bandLimits_) {
    // An unchanged model takes no lock (blocks of "Level" configure often).
    if (limit->GetLink() == model) continue;
    ZScopedLock hold(limit->Lock());
    limit->SetLink(model);
  }
}

void ZCrossover::SizeStates() {
  const int32_t channels = GetChannelCount();
  const int32_t bands = std::max(bandCount_, 1);
  splitters_.IIRStates.SetCount(channels, true);
  splitters_.FIRStates.SetCount(channels, true);
  // The FIR states are sized from the first filter, so the filter design has to come before this
  // call. With no FIR built the size is 0.
  const int32_t fft = splitters_.FIR && splitters_.FIR->Filters.Count() > 0 ? splitters_.FIR->Filters[0]->FFTSize : 0;
  for (ZFIRFilterStateArray* states : splitters_.FIRStates) {
    states->SetCount(bands, true);
    for (ZFIRFilterState* state : *states) state->Reserve(fft, blockCapacity_);
  }
  for (ZCrossoverState* state : splitters_.IIRStates) state->SetBandCount(bands);
}

// Designs the splitter of one kind from the present parameter values, then switches mode_ to it.
// With a band count of 1 or less there is nothing to design: the call succeeds, mode_, sizes_ and
// the splitters stay as they were, and ProcessBasicPlugin passes the input through.
bool ZCrossover::Configure(int32_t type, bool mayAllocate) {
  type = std::clamp(type, 0, int32_t(kTonalTransient));
  const int32_t bands = bandCount_;
  if (bands <= 1) {
    latency_ = 0;
    SetDisplayModels();
    return true;
  }
  const Sizes wanted = SizesFor(type);
  // Refused before the first member is written, so the running splitter, mode_ and latency_ still
  // match one another.
  if (!mayAllocate && !(wanted == sizes_)) return false;

  const int32_t splits = bands - 1;
  // log10 of the split frequencies in hertz; six bands need five entries. A split without a limit
  // parameter sits at the maximum.
  double v[kHostMaxOutputs];
  for (int32_t j = 0; j < splits; ++j)
    v[j] = Limited(size_t(j) < bandLimits_.size() ? bandLimits_[size_t(j)]->GetProcessing() : ZParameterCrossoverLimit::kMaximum);
  const double rate = GetSampleRate() > 0.0 ? GetSampleRate() : 44100.0;
  const int32_t slope = std::clamp(Slope.Value().Get(), 0, 7);
  const double s = std::clamp(LevelSlope.GetProcessing(), 0.0, 1.0);
  const double levelSlope = 10.0 * s * s * s + 0.1;
  const int32_t mode = wanted.mode;
  designSize_ = wanted.design;

  if (mode <= kHybrid) {
    double f[kHostMaxOutputs];
    for (int32_t j = 0; j < splits; ++j) f[j] = std::clamp(std::pow(10.0, v[j]), 20.0, 20000.0);
    // "Analog LP" designs its kernels from these analog sections, so the IIR set-up must run first
    // for it too.
    if (mode == kAnalog || mode == kAnalogLP) splitters_.IIR.Setup(bands, rate, f, slope);
    if (mode == kAnalog) {
      latency_ = 0;
    } else {
      // A block gets past the size check only when sizes_ already names an FIR kind, so this
      // allocation falls to calls that may allocate.
      if (!splitters_.FIR) splitters_.FIR = std::make_unique<ZFIRCrossover>();
      if (mode == kAnalogLP) splitters_.FIR->SetupFromAnalog(bands, splitters_.IIR, designSize_);
      else splitters_.FIR->SetupLinearPhase(bands, rate, f, designSize_, mode == kHybrid);
      latency_ = splitters_.FIR->GetLatency();
    }
  } else {
    double p[kHostMaxOutputs];
    double levels[kHostMaxOutputs];
    for (int32_t j = 0; j < splits; ++j) {
      // Turns log10 of the frequency into a position: 20 Hz gives 0, 632.46 Hz (2.80103) gives 0.5
      // and 20 kHz gives 1. Position 0.5 then stands for a level of -12.04 dB.
      p[j] = v[j] * (1.0 / 3.0) - kPositionOffset;
      levels[j] = LevelOf(p[j]);
    }
    latency_ = 0;
    if (mode == kLevel) {
      splitters_.Level.SetSplits(bands, levelSlope, levels);
    } else if (mode == kPanorama || mode == kMidSide) {
      splitters_.Panorama.Setup(bands, p, mode == kMidSide);
    } else {
      ZSpectralCrossoverSettings settings;
      const double r = std::clamp(SpectralResolution.GetProcessing(), 0.0, 1.0);
      const double smoothing = std::clamp(Smoothing.GetProcessing(), 0.0, 1.0);
      settings.Mode = mode == kSpectrum ? 0 : 1;
      settings.Channels = std::max(GetChannelCount(), 1);
      settings.MaxChannels = std::max(GetChannelStride(), settings.Channels);
      settings.FFTSize = designSize_;
      settings.BandCount = bands;
      settings.SampleRate = rate;
      settings.Overlap = 0.6 + 0.3 * r;
      settings.SplitLevels.SetCount(splits);
      for (int32_t j = 0; j < splits; ++j) settings.SplitLevels[j] = levels[j];
      settings.LevelSlope = levelSlope;
      settings.Tilt = Tone.GetProcessing();
      // At most a quarter of the transform, by a square law: for size 2048, smoothing 0.5 gives
      // 128 and 1 gives 512.
      settings.SmoothingWidth = Nearest(0.25 * smoothing * smoothing * double(designSize_));
      settings.TransientResolution = TransientResolution.GetProcessing();
      settings.TransientRelease = TransientRelease.GetProcessing();
      settings.BlockSize = blockCapacity_;
      splitters_.Spectral.SetCount(1, true);
      splitters_.Spectral[0]->Setup(settings);
      latency_ = splitters_.Spectral[0]->Settings().FFTSize;
    }
  }
  mode_ = mode;
  // Comes after the design because SizeStates reads the new filters' transform size. A block skips
  // it: its sizes equal sizes_ already.
  if (mayAllocate) {
    SizeStates();
    sizes_ = wanted;
  }
  SetDisplayModels();
  return true;
}

float ZCrossover::BlockGain(int32_t output) const {
  if (size_t(output) >= bandGains_.size()) return 1.0f;
  const double g = bandGains_[size_t(output)]->GetProcessing();
  // Written as a negation so that NaN also yields exactly 1, the value on which the callers skip
  // scaling and leave the samples bit for bit.
  if (!(std::fabs(g) >= 1e-10)) return 1.0f;
  return float(std::exp(g * kLnPerDecibel));
}

void ZCrossover::FinishOutput(float* const* channels, int32_t output, int32_t count) {
  const int32_t n = GetChannelCount();
  if (IsMuted(output)) {
    Zero(channels, n, count);
    return;
  }
  const float gain = BlockGain(output);
  if (gain == 1.0f) return;
  for (int32_t c = 0; c < n; ++c)
    if (channels[c]) ScaleAndOffset(channels[c], channels[c], count, gain, 0.0f);
}

bool ZCrossover::SubBlockLengthMatters() {
  switch (mode_) {
    case kAnalog: case kAnalogLP: case kLinearPhase: case kHybrid:
      return false;
    case kLevel:
      // A moving level is ramped across the whole call, so the block length shapes the result; a
      // steady one uses a single gain.
      return std::fabs(LevelValue.GetProcessing() - LevelValue.GetPrevious()) >= 1e-10;
    default:
      return true;
  }
}

void ZCrossover::ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) {
  if (count <= 0 || !inputs || !outputs) return;
  const int32_t stride = GetChannelStride();
  // bandCount_ dates from the last reset and is -1 before it; the smaller number keeps the writes
  // within the outputs present now.
  const int32_t bands = std::min(bandCount_, GetOutputCount());
  // Not reset for this layout yet: the input passes to output 0.
  if (blockCapacity_ <= 0 || bands < 2 || chunks_.InputSlots() < stride || chunks_.OutputSlots() < bands * stride) {
    CopyChannels(inputs, outputs, count);
    return;
  }
  chunks_.Run(inputs, outputs, count, blockCapacity_,
              [this](float** in, float** out, int32_t n) { ProcessChunk(in, out, n); });
}

void ZCrossover::ProcessChunk(float** inputs, float** outputs, int32_t count) {
  const int32_t stride = GetChannelStride();
  const int32_t n = GetChannelCount();
  const int32_t bands = std::min(bandCount_, GetOutputCount());
  auto bus = [&](int32_t i) { return outputs + size_t(i) * size_t(stride); };
  switch (mode_) {
    case kPanorama:
    case kMidSide: {
      // Both splits need a left and a right channel. Mono goes to output 0, and the other outputs
      // are not written.
      if (n < 2) {
        CopyChannels(inputs, outputs, count);
        return;
      }
      // Channels beyond the first two have no place in the panorama and are shared out equally:
      // four bands get 0.25 each.
      const float share = 1.0f / float(bands);
      // The last output first: output 0 may write into the input's buffers.
      for (int32_t i = bands - 1; i >= 0; --i) {
        float* const* out = bus(i);
        if (IsMuted(i)) {
          Zero(out, n, count);
          continue;
        }
        splitters_.Panorama.ProcessBand(i, inputs[0], inputs[1], out[0], out[1], count);
        for (int32_t c = 2; c < n; ++c) ScaleAndOffset(out[c], inputs[c], count, share, 0.0f);
        FinishOutput(out, i, count);
      }
      return;
    }
    case kLevel:
      ProcessLevel(inputs, outputs, bands, count);
      return;
    case kSpectrum:
    case kTonalTransient: {
      if (splitters_.Spectral.Count() < 1) {
        CopyChannels(inputs, outputs, count);
        return;
      }
      ZSpectralCrossover& spectral = *splitters_.Spectral[0];
      // Band 0 analyses the block for every band, so it runs even while muted.
      for (int32_t i = 0; i < bands; ++i) {
        float* const* out = bus(i);
        if (i == 0 || !IsMuted(i)) spectral.ProcessBand(i, inputs, out, count);
        FinishOutput(out, i, count);
      }
      return;
    }
    default:
      break;
  }
  const bool fir = mode_ != kAnalog;
  if (fir && (!splitters_.FIR || splitters_.FIR->Filters.Count() < bands)) {
    CopyChannels(inputs, outputs, count);
    return;
  }
  // Stereo fits with up to four bands; six stereo bands make 12 chains and take the loop below.
  if (!fir && n <= splitters_.IIRStates.Count() && n * bands <= kChainsTogether) {
    // Every channel's bands in one call, in the order below, their recursions side by side.
    ZCrossoverState* states[kChainsTogether];
    int32_t which[kChainsTogether];
    const float* from[kChainsTogether];
    float* to[kChainsTogether];
    int32_t chains = 0;
    for (int32_t c = 0; c < n; ++c)
      for (int32_t i = bands - 1; i >= 0; --i, ++chains) {
        states[chains] = splitters_.IIRStates[c];
        which[chains] = i;
        from[chains] = inputs[c];
        to[chains] = bus(i)[c];
      }
    splitters_.IIR.ProcessBands(states, which, from, to, chains, count);
    for (int32_t c = 0; c < n; ++c)
      for (int32_t i = bands - 1; i >= 0; --i) {
        float* out = bus(i)[c];
        if (IsMuted(i)) std::memset(out, 0, sizeof(float) * size_t(count));
        else if (const float gain = BlockGain(i); gain != 1.0f) ScaleAndOffset(out, out, count, gain, 0.0f);
      }
    return;
  }
  for (int32_t c = 0; c < n; ++c) {
    for (int32_t i = bands - 1; i >= 0; --i) {
      float* out = bus(i)[c];
      if (!fir) {
        // A channel without a state is silenced rather than left with whatever the buffer held.
        if (c < splitters_.IIRStates.Count()) splitters_.IIR.ProcessBand(*splitters_.IIRStates[c], i, inputs[c], out, count);
        else std::memset(out, 0, sizeof(float) * size_t(count));
      } else {
        ZFIRFilterStateArray* states = c < splitters_.FIRStates.Count() ? splitters_.FIRStates[c] : nullptr;
        if (states && states->Count() >= bands) splitters_.FIR->Filters[i]->Process(*(*states)[i], inputs[c], out, count);
        else std::memset(out, 0, sizeof(float) * size_t(count));
      }
      // The filter has run (its state stays current) even for a muted output.
      if (IsMuted(i)) std::memset(out, 0, sizeof(float) * size_t(count));
      else if (const float gain = BlockGain(i); gain != 1.0f) ScaleAndOffset(out, out, count, gain, 0.0f);
    }
  }
}

// Routes by the "Level value" parameter, not by the loudness of the signal. A steady value needs
// one gain per output; a moving one is ramped sample by sample from the previous value.
void ZCrossover::ProcessLevel(float** inputs, float** outputs, int32_t bands, int32_t count) {
  const int32_t stride = GetChannelStride();
  const int32_t n = GetChannelCount();
  const double now = LevelValue.GetProcessing(), before = LevelValue.GetPrevious();
  const ZLevelSplitter& level = splitters_.Level;
  if (std::fabs(now - before) < 1e-10) {
    const float at = float(LevelOf(now));
    for (int32_t i = bands - 1; i >= 0; --i) {
      float* const* out = outputs + size_t(i) * size_t(stride);
      const float gain = level.Gain(i, at);
      for (int32_t c = 0; c < n; ++c) ScaleAndOffset(out[c], inputs[c], count, gain, 0.0f);
      FinishOutput(out, i, count);
    }
    return;
  }
  // Stored so that the next block starts at now. In this one sample k uses before + k * step, so
  // the last sample stops one step short: from 0.5 to 0 over 64 samples the step is -0.0078125.
  LevelValue.SetPrevious(now);
  const double step = (now - before) / double(count);
  float levels[kLevelPiece];
  // Piece by piece over every output, last output first (output 0 may be the input).
  for (int32_t first = 0; first < count; first += kLevelPiece) {
    const int32_t m = std::min(kLevelPiece, count - first);
    for (int32_t k = 0; k < m; ++k) {
      const double x = before + double(first + k) * step;
      levels[k] = float(8.685889 * std::log(std::max(std::max(x * x, 0.0001), 1e-15)));
    }
    // levels holds this piece alone, so every output is filled from it before the next piece
    // overwrites the array.
    for (int32_t i = bands - 1; i >= 0; --i) {
      float* const* out = outputs + size_t(i) * size_t(stride);
      for (int32_t c = 0; c < n; ++c) level.ProcessBand(i, inputs[c] + first, out[c] + first, m, levels);
    }
  }
  for (int32_t i = 0; i < bands; ++i) FinishOutput(outputs + size_t(i) * size_t(stride), i, count);
}
