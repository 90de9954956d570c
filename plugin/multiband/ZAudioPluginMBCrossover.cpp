// The multiband base's crossover set-up for each kind and the latency compensation
// between bands.
#include "plugin/multiband/ZAudioPluginMB.h"
#include "plugin/multiband/ZMultibandCrossover.h"

#include "library/core/string/ZException.h"
#include "library/core/sync/ZEventQueue.h"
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
  try {
    // Processing, then parameter lock: a block meets the old or the new splitter.
    ZScopedLock processing(ProcessingLock());
    ZScopedLock parameters(ParameterLock());
    crossoverDirty_.store(false, std::memory_order_release);
    SetupCrossover(std::min(crossoverType.Value().Get(), int32_t(kSerial)), reset);
  } catch (...) {
    ZReportSystemException("ZAudioPluginMB::ReInitializeCrossover");
  }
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
    // "Level" rebuilds in every block: an unchanged link takes no lock.
    if (limit->GetLink() == model) continue;
    ZScopedLock hold(limit->Lock());
    limit->SetLink(model);
  }
}

int32_t ZAudioPluginMB::GetBlockCapacity() const {
  return std::max({GetMaxBlockSize(), GetPreparedBlockSize(), 1});
}

void ZAudioPluginMB::SetupIIRStates(int32_t slots, bool reset) {
  ZMultibandCrossover& x = *crossover_;
  x.IIRStates.SetCount(slots, true);
  const int32_t block = GetBlockCapacity();
  for (ZCrossoverState* state : x.IIRStates) {
    if (reset) state->Clear();
    // The sequential split's residual, sized here rather than in a block.
    if (state->Residual.Count() < block) state->Residual.SetCount(block);
  }
}

void ZAudioPluginMB::SetupFIRStates(int32_t slots, int32_t bands, bool reset) {
  ZMultibandCrossover& x = *crossover_;
  x.FIRStates.SetCount(slots, true);
  const int32_t block = GetBlockCapacity();
  const int32_t size = x.FIR->Filters.Count() > 0 ? x.FIR->Filters[0]->FFTSize : 0;
  for (ZFIRFilterStateArray* states : x.FIRStates) {
    states->SetCount(bands, true);
    for (ZFIRFilterState* state : *states) {
      if (reset) state->Reset();
      state->Reserve(size, block);
    }
  }
}

void ZAudioPluginMB::SetupCrossover(int32_t kind, bool reset) {
  // Reserved kinds (and anything above) build nothing, like "Serial"; negative ones as
  // "Analog".
  kind = kind < kAnalog ? kAnalog : std::min(kind, int32_t(kSerial));
  ZMultibandCrossover& x = *crossover_;
  const int32_t plugins = GetBandPluginCount();
  const int32_t bands = std::min({bandCount_, std::max(plugins, 1), kMaxSplits + 1});
  if (bandMasks_.size() < size_t(std::max(plugins, 1))) bandMasks_.resize(size_t(std::max(plugins, 1)), -1);
  if (bands < 2) {
    bandMasks_[0] = -1;
    x.IIRStates.Truncate(0);
    x.FIRStates.Truncate(0);
    x.Spectral.Truncate(0);
    crossoverLatency_ = 0;
    crossoverKind_ = kind;
    SetDisplayModels();
    return;
  }
  const int32_t prefix = plugins >= 32 ? 0 : int32_t(uint32_t(-1) << plugins);
  for (int32_t i = 0; i < bands; ++i) bandMasks_[size_t(i)] = prefix | int32_t(1u << i);
  // The limits as stored (log10 Hz), limited to the range; missing ones at the top.
  double limits[kMaxSplits];
  const int32_t splits = bands - 1;
  for (int32_t j = 0; j < splits; ++j) {
    const double v = j < GetSplitCount() ? BandLimit(j).Value().Get() : ZParameterCrossoverLimit::kMaximum;
    limits[j] = std::clamp(v, ZParameterCrossoverLimit::kMinimum, ZParameterCrossoverLimit::kMaximum);
  }
  const int32_t slots = std::max(GetInputCount(), 1) * std::max(GetChannelStride(), 1);
  const double rate = GetSampleRate() > 0.0 ? GetSampleRate() : 44100.0;
  const double v = crossoverLevelSlope.Value().Get();
  const double slope = 10.0 * v * v * v + 0.1;

  int32_t effective = kind;
  if (kind > kHybrid) {
    x.IIRStates.Truncate(0);
    x.FIRStates.Truncate(0);
    if (kind <= kParallel || kind == kSerial) x.Spectral.Truncate(0);
    // Positions on the log axis of 20 Hz .. 20 kHz (0 .. 1), and as levels in dB.
    double positions[kMaxSplits], levels[kMaxSplits];
    for (int32_t j = 0; j < splits; ++j) {
      const double p = limits[j] / 3.0 - kPositionOffset;
      positions[j] = p;
      levels[j] = 10.0 * std::log10(std::max(p * p, 0.0001));
    }
    crossoverLatency_ = 0;
    if (kind == kLevel) {
      x.Level.SetSplits(bands, slope, levels);
    } else if (kind == kPanorama || kind == kMidSide) {
      if (reset) x.Panorama.Reset();
      x.Panorama.Setup(bands, positions, kind == kMidSide);
    } else if (kind == kSpectrum || kind == kTonalTransient) {
      const double r = crossoverSpectralResolution.Value().Get();
      const double m = crossoverSmoothing.Value().Get();
      ZSpectralCrossoverSettings settings;
      settings.Mode = kind - kSpectrum;
      settings.Channels = std::max(1, std::min(GetProcessedChannels(), GetChannelStride()));
      settings.MaxChannels = std::max(1, GetChannelStride());
      const int32_t k = int32_t(std::lround(4.0 * r));
      settings.FFTSize = NearestPowerOfTwo(int32_t(std::lround(rate / 48000.0 * std::ldexp(1.0, 9 + k))));
      settings.BandCount = bands;
      settings.SampleRate = rate;
      settings.Overlap = r * 0.3 + 0.6;
      settings.SplitLevels.SetCount(splits);
      for (int32_t j = 0; j < splits; ++j) settings.SplitLevels[j] = levels[j];
      settings.LevelSlope = slope;
      settings.Tilt = crossoverTone.Value().Get();
      settings.SmoothingWidth = int32_t(std::lround(m * m * 0.25 * settings.FFTSize));
      settings.TransientResolution = crossoverTransientResolution.Value().Get();
      settings.TransientRelease = crossoverTransientRelease.Value().Get();
      settings.BlockSize = GetBlockCapacity();
      const int32_t buses = std::max(GetInputCount(), 1);
      x.Spectral.SetCount(buses, true);
      for (int32_t bus = 0; bus < buses; ++bus) {
        x.Spectral[bus]->Setup(settings);
        if (reset) x.Spectral[bus]->Reset();
      }
      crossoverLatency_ = x.Spectral[0]->Settings().FFTSize;
    }
  } else {
    x.Spectral.Truncate(0);
    double frequencies[kMaxSplits];
    for (int32_t j = 0; j < splits; ++j) frequencies[j] = std::clamp(std::pow(10.0, limits[j]), 20.0, 20000.0);
    const int32_t mode = std::clamp(crossoverAnalogMode.Value().Get(), 0, kAnalogModes - 1);
    if (kind == kAnalogLP && mode < 2) effective = kAnalog;  // first-order slopes stay IIR
    if (effective != kLinearPhase && effective != kHybrid) x.IIR.Setup(bands, rate, frequencies, mode);
    if (effective == kAnalog) {
      crossoverLatency_ = 0;
      SetupIIRStates(slots, reset);
      x.FIRStates.Truncate(0);
    } else {
      if (!x.FIR) x.FIR = std::make_unique<ZFIRCrossover>();
      if (effective == kAnalogLP) {
        const int32_t b = int32_t(std::lround((std::max(mode, 4) * 2048.0 - 6144.0) * rate / 48000.0));
        x.FIR->SetupFromAnalog(bands, x.IIR, NearestPowerOfTwo(b));
      } else {
        const int32_t length = NearestPowerOfTwo(int32_t(std::lround(0.042666666666666665 * rate)));
        x.FIR->SetupLinearPhase(bands, rate, frequencies, length, effective == kHybrid);
      }
      crossoverLatency_ = x.FIR->GetLatency();
      x.IIRStates.Truncate(0);
      SetupFIRStates(slots, bands, reset);
    }
  }
  crossoverKind_ = effective;
  SetDisplayModels();
}

void ZAudioPluginMB::ResizeDelays(DelayLines& delays, int32_t bands, int32_t lines) {
  delays.SetCount(bands, true);
  for (ZDelayLineArray& band : delays) band.SetCount(lines, true);
}

namespace {

// SetLength(n) on `line` would need no storage (ZDelayLine::SetLength and the ring's
// growth rule: the next power of two from 3 on).
bool LengthFits(const ZDelayLine& line, int32_t n) {
  const int32_t m = std::max(1, n);
  const int32_t length = line.GetLength();
  if (m == length) return true;
  if (m < length) return m < ZDelayLine::kShrinkStorageFrom;
  if (m <= line.GetAllocatedCount()) return true;
  int64_t target = m;
  if (m > 2) {
    target = 1;
    while (target < m) target <<= 1;
  }
  return target <= line.GetCapacity();
}

bool Shaped(const ZAudioPluginMB::DelayLines& delays, int32_t bands, int32_t lines) {
  if (delays.Count() != bands) return false;
  for (const ZDelayLineArray& band : delays)
    if (band.Count() != lines) return false;
  return true;
}

} // namespace

void ZAudioPluginMB::InitMultiBandLatencyCompensation() {
  // Made from the latencies as they are now: what a block asked for is answered.
  compensationAsked_.store(false, std::memory_order_relaxed);
  ApplyLatencyCompensation(true);
}

bool ZAudioPluginMB::ApplyLatencyCompensation(bool mayAllocate) {
  if (!HasOption(kLatencyCompensation)) return true;
  try {
    const int32_t bands = std::min({bandCount_, GetBandPluginCount(), kMaxSplits + 1});
    if (bands < 1) return true;
    int32_t latency[kMaxSplits + 1];
    for (int32_t b = 0; b < bands; ++b) {
      // A band plug-in reporting a negative latency counts as none.
      latency[b] = BandBypass(b).IsOn() ? 0 : std::max(0, bandPlugins_[size_t(b)]->GetTotalLatency());
    }
    // The block path asks before every block: usually nothing changed.
    if (!mayAllocate && bands == compensated_.bands && std::equal(latency, latency + bands, compensated_.latency))
      return true;
    const int32_t lines = std::max(1, GetInputCount()) * std::max(1, GetChannelStride());
    const int32_t low = *std::min_element(latency, latency + bands);
    const int32_t high = *std::max_element(latency, latency + bands);
    const bool aligned = low != high;
    const bool dry = (low != 0 || high != 0) && HasOption(kDryWetPresent);
    if (mayAllocate) {
      if (aligned) ResizeDelays(bandDelays_, bands, lines);
      else bandDelays_.Truncate(0);
      if (dry) ResizeDelays(dryDelays_, bands, lines);
      else dryDelays_.Truncate(0);
    } else {
      // In place only: the lines needed exist and every new length fits their storage.
      // Lines no longer needed pass their audio through (length 0) until the rebuild.
      if (aligned && !Shaped(bandDelays_, bands, lines)) return false;
      if (dry && !Shaped(dryDelays_, bands, lines)) return false;
      for (int32_t b = 0; b < bandDelays_.Count(); ++b)
        for (const ZDelayLine& line : bandDelays_[b])
          if (!LengthFits(line, aligned && b < bands ? high - latency[b] : 0)) return false;
      for (int32_t b = 0; b < dryDelays_.Count(); ++b)
        for (const ZDelayLine& line : dryDelays_[b])
          if (!LengthFits(line, dry && b < bands ? latency[b] : 0)) return false;
    }
    for (int32_t b = 0; b < bandDelays_.Count(); ++b)
      for (ZDelayLine& line : bandDelays_[b]) line.SetLength(aligned && b < bands ? high - latency[b] : 0);
    for (int32_t b = 0; b < dryDelays_.Count(); ++b)
      for (ZDelayLine& line : dryDelays_[b]) line.SetLength(dry && b < bands ? latency[b] : 0);
    compensated_.bands = bands;
    std::copy(latency, latency + bands, compensated_.latency);
    return true;
  } catch (...) {
    ZReportSystemException("ZAudioPluginMB::InitMultiBandLatencyCompensation");
    return true;
  }
}

void ZAudioPluginMB::RefreshLatencyCompensation() {
  if (ApplyLatencyCompensation(false)) return;
  // Lines to make or grow: off the audio thread, on the tree's set-up queue (one request
  // at a time).
  compensationAsked_.store(true, std::memory_order_relaxed);
  compensationRequest_.TryExecuteLater(&SetupQueue(), {nullptr, this, 0});
}

void ZAudioPluginMB::OnCompensationRequest(const ZPluginRequest&) {
  // Answered by a set-up since it was posted: the set-up locks stay free, as taking them
  // would pass the running blocks dry for nothing.
  if (!compensationAsked_.load(std::memory_order_relaxed)) return;
  ZScopedLock processing(ProcessingLock());
  ZScopedLock parameters(ParameterLock());
  if (!compensationAsked_.load(std::memory_order_relaxed)) return;
  InitMultiBandLatencyCompensation();
}

void ZAudioPluginMB::UpdateModulationBlockSize() { InitMultiBandLatencyCompensation(); }
