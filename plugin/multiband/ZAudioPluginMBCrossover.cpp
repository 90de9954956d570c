// The multiband base's crossover set-up for each kind and the latency compensation
// between bands.
#include "plugin/multiband/ZAudioPluginMB.h"

#include "library/core/string/ZException.h"
#include "library/core/sync/ZScopedLock.h"

#include <algorithm>
#include <cmath>

int32_t ZAudioPluginMB::NearestPowerOfTwo(int32_t n) {
  if (n < 3) return n;
  int64_t t = 1;
  while (t < n) t <<= 1;
  return int32_t(t - n < n - t / 2 ? t : t / 2);
}

void ZAudioPluginMB::ReInitializeCrossover(bool reset, bool /*fromBlock*/) {
  // Processing, then parameter lock: a block meets the old or the new splitter.
  ZScopedLock processing(ProcessingLock());
  ZScopedLock parameters(ParameterLock());
  crossoverDirty_.store(false, std::memory_order_release);
  SetupCrossover(std::min(crossoverType.Value().Get(), int32_t(kSerial)), reset);
}

void ZAudioPluginMB::SetDisplayModels() {
  ZValue* model = nullptr;
  switch (crossoverKind_) {
    case kLevel:
    case kSpectrum: model = &levelModel_; break;
    case kPanorama: model = &panoramaModel_; break;
    case kMidSide:
    case kParallel:
    case kTonalTransient:
    case kSerial: model = &shareModel_; break;
    default: break;  // shown as frequencies
  }
  for (auto& limit : splitParameters_) {
    ZScopedLock hold(limit->Lock());
    limit->SetLink(model);
  }
}

void ZAudioPluginMB::SetupCrossover(int32_t kind, bool reset) {
  // Kinds outside the list: the reserved ones build nothing, like "Serial".
  kind = kind < kAnalog ? kAnalog : std::min(kind, int32_t(kCrossoverTypes - 1));
  ZMultibandSplitter& splitter = *splitter_;
  const int32_t plugins = GetBandPluginCount();
  const int32_t bands = std::min(bandCount_, std::max(plugins, 1));
  if (bandMasks_.size() < size_t(std::max(plugins, 1))) bandMasks_.resize(size_t(std::max(plugins, 1)), -1);
  if (bands < 2) {
    bandMasks_[0] = -1;
    splitter.ClearIIRStates();
    splitter.DeleteFIRStates();
    splitter.DeleteSpectral();
    crossoverLatency_ = 0;
    crossoverKind_ = kind;
    SetDisplayModels();
    return;
  }
  const int32_t prefix = plugins >= 32 ? 0 : int32_t(uint32_t(-1) << plugins);
  for (int32_t i = 0; i < bands; ++i) bandMasks_[size_t(i)] = prefix | int32_t(1u << i);
  std::vector<double> x;
  for (int32_t j = 0; j + 1 < bands && j < GetSplitCount(); ++j)
    x.push_back(std::clamp(BandLimit(j).Value().Get(), ZParameterCrossoverLimit::kMinimum,
                           ZParameterCrossoverLimit::kMaximum));
  const int32_t channelStates = GetInputCount() * GetChannelStride();
  const double rate = GetSampleRate() > 0.0 ? GetSampleRate() : 44100.0;
  const double s = crossoverLevelSlope.Value().Get();
  const double slope = 10.0 * s * s * s + 0.1;

  int32_t effective = kind;
  if (kind > kHybrid) {
    splitter.ClearIIRStates();
    splitter.DeleteFIRStates();
    if (kind <= kParallel) splitter.DeleteSpectral();
    std::vector<double> positions, levels;
    for (double v : x) {
      const double p = v / 3.0 - kPositionOffset;
      positions.push_back(p);
      levels.push_back(10.0 * std::log10(std::max(p * p, 0.0001)));
    }
    if (kind == kParallel || kind >= kSerial) {
      crossoverLatency_ = 0;
    } else if (kind == kLevel) {
      crossoverLatency_ = 0;
      splitter.SetupLevel(levels, slope);
    } else if (kind == kPanorama || kind == kMidSide) {
      crossoverLatency_ = 0;
      splitter.SetupStereo(bands, positions, kind == kMidSide, reset);
    } else {  // kSpectrum, kTonalTransient
      const double r = crossoverSpectralResolution.Value().Get();
      const double m = crossoverSmoothing.Value().Get();
      ZMultibandSplitter::SpectralSettings settings;
      settings.bandCount = bands;
      const int32_t k = int32_t(std::lround(4.0 * r));
      settings.transformSize = NearestPowerOfTwo(int32_t(std::lround(rate / 48000.0 * std::ldexp(1.0, 9 + k))));
      settings.mode = kind - kSpectrum;
      settings.channels = GetChannelStride();
      settings.slots = GetChannelStride();
      settings.sampleRate = rate;
      settings.splits = levels;
      settings.slope = slope;
      settings.tone = crossoverTone.Value().Get();
      settings.smoothing = int32_t(std::lround(m * m * 0.25 * settings.transformSize));
      settings.transientResolution = crossoverTransientResolution.Value().Get();
      settings.transientRelease = crossoverTransientRelease.Value().Get();
      settings.overlap = r * 0.3 + 0.6;
      crossoverLatency_ = 0;
      for (int32_t bus = 0; bus < std::max(GetInputCount(), 1); ++bus) {
        const int32_t latency = splitter.SetupSpectral(bus, settings);
        if (bus == 0) crossoverLatency_ = latency;
      }
    }
  } else {
    splitter.DeleteSpectral();
    std::vector<double> frequencies;
    for (double v : x) frequencies.push_back(std::clamp(std::pow(10.0, v), 20.0, 20000.0));
    const int32_t mode = crossoverAnalogMode.Value().Get();
    if (kind == kAnalogLP) effective = mode > 1 ? kAnalogLP : kAnalog;
    if (effective == kAnalog) {
      crossoverLatency_ = 0;
      splitter.SetupIIR(bands, rate, frequencies, mode);
      splitter.SizeIIRStates(channelStates, reset);
      splitter.DeleteFIRStates();
    } else {
      int32_t length;
      if (effective == kAnalogLP) {
        // The IIR design is the model the phase correction is made from.
        splitter.SetupIIR(bands, rate, frequencies, mode);
        length = NearestPowerOfTwo(int32_t(std::lround((std::max(mode, 4) * 2048.0 - 6144.0) * rate / 48000.0)));
      } else {
        length = NearestPowerOfTwo(int32_t(std::lround(0.042666666666666665 * rate)));
      }
      crossoverLatency_ = std::max(0, splitter.SetupFIR(effective, bands, frequencies, rate, length));
      splitter.ClearIIRStates();
      splitter.SizeFIRStates(channelStates, reset);
    }
  }
  crossoverKind_ = effective;
  SetDisplayModels();
}

void ZAudioPluginMB::ResizeDelays(DelayLines& delays, int32_t bands, int32_t lines) {
  delays.SetCount(bands, true);
  for (ZDelayLineArray& band : delays) band.SetCount(lines, true);
}

void ZAudioPluginMB::InitMultiBandLatencyCompensation() {
  if (!HasOption(kLatencyCompensation)) return;
  try {
    const int32_t bands = std::min(bandCount_, GetBandPluginCount());
    if (bands < 1) return;
    std::vector<int32_t> latency(size_t(bands), 0);
    for (int32_t b = 0; b < bands; ++b) {
      // A band plug-in reporting a negative latency counts as none.
      if (!BandBypass(b).IsOn()) latency[size_t(b)] = std::max(0, bandPlugins_[size_t(b)]->GetTotalLatency());
    }
    const int32_t lines = std::max(1, GetInputCount()) * std::max(1, GetChannelStride());
    const int32_t low = *std::min_element(latency.begin(), latency.end());
    const int32_t high = *std::max_element(latency.begin(), latency.end());
    if (low == high) bandDelays_.Truncate(0);
    else ResizeDelays(bandDelays_, bands, lines);
    const bool dry = (low != 0 || high != 0) && HasOption(kDryWetPresent);
    if (dry) ResizeDelays(dryDelays_, bands, lines);
    else dryDelays_.Truncate(0);
    if (!dry && low == high) return;
    for (int32_t b = 0; b < bands; ++b) {
      for (int32_t n = 0; n < lines; ++n) {
        if (low != high) bandDelays_[b][n].SetLength(high - latency[size_t(b)]);
        if (dry) dryDelays_[b][n].SetLength(latency[size_t(b)]);
      }
    }
  } catch (...) {
    ZReportSystemException("ZAudioPluginMB::InitMultiBandLatencyCompensation");
  }
}

void ZAudioPluginMB::UpdateModulationBlockSize() { InitMultiBandLatencyCompensation(); }
