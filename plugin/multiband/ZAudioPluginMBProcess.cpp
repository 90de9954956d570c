// The multiband base in the plug-in core's frame: the block processing over all bands,
// the set-up of the bands and the crossover, the block size, latency, tail and sleep
// answers for the whole, and the per-block preparation, bypass path and editor update.
#include "plugin/multiband/ZAudioPluginMB.h"
#include "plugin/multiband/ZMultibandCrossover.h"

#include "library/core/string/ZException.h"
#include "library/kernels/ZVectorGainRamp.h"
#include "library/kernels/ZVectorMaps.h"
#include "plugin/analysis/ZSpectrumAnalyzer.h"
#include "plugin/modulation/ZLFO.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr double kDecibel = 0.11512925464970228;
constexpr double kMoving = 1e-10;
// Channel-list entries a block handles on the stack (buses x channels per bus).
constexpr int32_t kMaxEntries = 256;

// The host outputs carry the input: the block could not be processed.
void WriteInput(float** inputs, float** outputs, int32_t inBuses, int32_t outBuses, int32_t stride,
                int32_t channels, int32_t count) {
  for (int32_t b = 0; b < outBuses; ++b)
    for (int32_t c = 0; c < channels; ++c) {
      float* out = outputs[b * stride + c];
      if (!out) continue;
      const float* in = inputs && b < inBuses ? inputs[b * stride + c] : nullptr;
      if (!in) std::memset(out, 0, size_t(count) * sizeof(float));
      else if (in != out) std::memmove(out, in, size_t(count) * sizeof(float));
    }
}

} // namespace

ZSpectrumAnalyzer& ZAudioPluginMB::CrossoverAnalyzer() { return *crossoverAnalyzer_; }

// ---- Block processing -----------------------------------------------------------------

void ZAudioPluginMB::ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) {
  if (count <= 0 || !outputs) return;
  const int32_t stride = GetChannelStride();
  const int32_t inBuses = GetInputCount();
  const int32_t outBuses = GetOutputCount();
  const int32_t channels = std::min(GetProcessedChannels(), stride);
  if (!inputs || inBuses < 1 || std::max(inBuses, outBuses) * stride > kMaxEntries) {
    WriteInput(inputs, outputs, inBuses, outBuses, stride, channels, count);
    return;
  }
  if (scratchFrames_ <= 0) {
    // Not set up: nothing is sized for a block.
    WriteInput(inputs, outputs, inBuses, outBuses, stride, channels, count);
    return;
  }
  if (count > scratchFrames_) {
    // Longer than the set-up's block: in pieces the scratch holds.
    float* in[kMaxEntries];
    float* out[kMaxEntries];
    for (int32_t done = 0; done < count; done += scratchFrames_) {
      for (int32_t e = 0; e < inBuses * stride; ++e) in[e] = inputs[e] ? inputs[e] + done : nullptr;
      for (int32_t e = 0; e < outBuses * stride; ++e) out[e] = outputs[e] ? outputs[e] + done : nullptr;
      ZAudioPluginMB::ProcessBasicPlugin(in, out, std::min(scratchFrames_, count - done));
    }
    return;
  }
  try {
    // 1. A moved limit or crossover setting: rebuilt here, inside the block's locks.
    if (crossoverDirty_.load(std::memory_order_acquire)) ReInitializeCrossover(false, true);

    // 2. The analyzer sees the input.
    const bool analyse = !HasOption(kFixedBands) && inBuses > 0 &&
                         (IsEditorActive() || crossoverAnalyzer_->EnableWhenHidden.load(std::memory_order_relaxed));
    if (analyse) {
      const float* const* side = inBuses == 2 ? inputs + stride : inputs;
      crossoverAnalyzer_->FeedInput(inputs, side, count, GetProcessedChannels());
    }

    // 3. The block's gains.
    ZMultiBandBlockGains gains;
    double g0 = 1.0, g1 = 1.0;
    PrepareBlockGains(gains, count, g0, g1);

    // 4. Channel lists on the stack, sample buffers in the set-up's scratch.
    const int32_t n = GetActiveBandCount();
    const int32_t kind = crossoverKind_;
    // Only the entries of the buses in use are set (null beyond the processed channels).
    float* bandInputs[kMaxEntries];
    float* bandOutputs[kMaxEntries];
    float* sums[kMaxEntries];
    const int32_t entries = std::max(inBuses, outBuses) * stride;
    std::fill(bandInputs, bandInputs + entries, nullptr);
    std::fill(bandOutputs, bandOutputs + entries, nullptr);
    std::fill(sums, sums + entries, nullptr);
    // One band writes into the outputs and needs no sums.
    float* next = BandScratch();
    if (n != 1) {
      for (int32_t b = 0; b < outBuses; ++b)
        for (int32_t c = 0; c < channels; ++c, next += count) {
          sums[b * stride + c] = next;
          std::memset(next, 0, size_t(count) * sizeof(float));
        }
    }
    for (int32_t b = 0; b < inBuses; ++b)
      for (int32_t c = 0; c < channels; ++c, next += count) bandInputs[b * stride + c] = next;
    if (n != 1) {
      for (int32_t b = 0; b < outBuses; ++b)
        for (int32_t c = 0; c < channels; ++c, next += count) bandOutputs[b * stride + c] = next;
    }

    // 5. The level curve in dB, and the level splits from the current settings.
    const float* levels = nullptr;
    if (kind == kLevel) {
      SetupCrossover(kLevel, true);
      FillLevelCurve(LevelScratch(), count);
      levels = LevelScratch();
    }

    // 6. The bands.
    float** result;
    if (n == 1) {
      // The band module writes straight into the host outputs.
      for (int32_t b = 0; b < outBuses; ++b)
        for (int32_t c = 0; c < channels; ++c) bandOutputs[b * stride + c] = outputs[b * stride + c];
      SplitBand(gains, 0, inputs, bandInputs, count, levels);
      ProcessBand(gains, 0, bandInputs, bandOutputs, sums, count);
      result = bandOutputs;
    } else if (kind >= kSerial) {
      float** current = inputs;
      for (int32_t k = 0; k < n; ++k) {
        SplitBand(gains, k, current, bandInputs, count, levels);
        ProcessBand(gains, k, bandInputs, outputs, outputs, count);
        current = outputs;
      }
      result = outputs;
    } else {
      for (int32_t k = 0; k < n; ++k) {
        SplitBand(gains, k, inputs, bandInputs, count, levels);
        ProcessBand(gains, k, bandInputs, bandOutputs, sums, count);
      }
      result = sums;
    }

    // 7. The output gain; with "MBDryWetAffectsOutputGain" on the wet share only.
    if (std::fabs(g0 - 1.0) >= kMoving || std::fabs(g1 - 1.0) >= kMoving) {
      if (HasOption(kDryWetPresent) && mbDryWetAffectsOutputGain) {
        g0 = g0 * gains.WetStart + 1.0 - gains.WetStart;
        g1 = g1 * gains.WetEnd + 1.0 - gains.WetEnd;
      }
      const double d = g1 - g0;
      const float start = float(g0);
      const float step = float(d / double(count));
      for (int32_t b = 0; b < outBuses; ++b)
        for (int32_t c = 0; c < channels; ++c) {
          float* x = result[b * stride + c];
          if (std::fabs(d) < kMoving) ScaleAndOffset(x, x, count, start, 0.0f);
          else if (std::fabs(double(step)) >= kMoving) MultiplyByRamp(x, x, count, double(start), double(step));
          else if (std::fabs(double(start) - 1.0) >= kMoving) ScaleAndOffset(x, x, count, start, 0.0f);
        }
    }

    // 8. The sum into the host outputs.
    if (result != outputs && result != bandOutputs) {
      for (int32_t b = 0; b < outBuses; ++b)
        for (int32_t c = 0; c < channels; ++c)
          std::memcpy(outputs[b * stride + c], result[b * stride + c], size_t(count) * sizeof(float));
    }

    // 9. The analyzer sees the output.
    if (analyse) crossoverAnalyzer_->FeedOutput(outputs, count, GetProcessedChannels());
  } catch (...) {
    // The block is lost, not the host's output: it carries the input instead.
    ZReportSystemException("ZAudioPluginMB::ProcessBasicPlugin");
    WriteInput(inputs, outputs, inBuses, outBuses, stride, channels, count);
  }
}

void ZAudioPluginMB::FillLevelCurve(float* curve, int32_t count) {
  const double c = crossoverLevelValue.GetProcessing(), p = crossoverLevelValue.GetPrevious();
  if (std::fabs(c - p) >= kMoving) {
    crossoverLevelValue.SetPrevious(c);
    const double step = (c - p) / double(count);
    for (int32_t i = 0; i < count; ++i) curve[i] = float(p + double(i) * step);
  } else {
    std::fill(curve, curve + count, float(c));
  }
  // 20 log10 of the value, from -80 dB (0.01 and below) to 0 dB, in single precision.
  for (int32_t i = 0; i < count; ++i) {
    const float square = std::max(std::max(curve[i] * curve[i], 0.0001f), 1e-15f);
    curve[i] = std::log(square) * 8.685889f;
  }
}

// ---- Set-up and queries -------------------------------------------------------------------

void ZAudioPluginMB::Setup_Locked() {
  try {
    ZAudioPlugin::Setup_Locked();
    sideChainInUse_ = false;
    // Every band module, also those beyond the band count.
    for (auto& band : bandPlugins_) ConfigureChild(*band, true);
    ReInitializeCrossover(true, false);
    // The lines for the band latencies the modules now have; the blocks only adjust them.
    InitMultiBandLatencyCompensation();
    // The blocks' scratch for the most a block takes: every bus at full stride.
    {
      const int32_t stride = GetChannelStride();
      const int32_t buffers = std::max(GetInputCount() * stride + 2 * GetOutputCount() * stride, 1);
      const int32_t frames = GetBlockCapacity();
      blockScratch_.SetCount((buffers + 2) * frames);
      scratchBuffers_ = buffers;
      scratchFrames_ = frames;
    }
    for (DelayLines* delays : {&bandDelays_, &dryDelays_})
      for (ZDelayLineArray& lines : *delays)
        for (int32_t i = 0; i < lines.Count(); ++i) lines[i].Zero();
    crossoverAnalyzer_->Lock = &ParameterLock();
    crossoverAnalyzer_->Flags = analyzer_.options;
    crossoverAnalyzer_->Setup(GetSampleRate(), true);
    // Every filter memory silent. Storage stays, so the first blocks allocate nothing.
    ZMultibandCrossover& x = *crossover_;
    switch (crossoverKind_) {
      case kAnalog:
        // Clear keeps the residual's storage (only its content is per block).
        for (ZCrossoverState* state : x.IIRStates) state->Clear();
        break;
      case kAnalogLP:
      case kLinearPhase:
      case kHybrid:
        for (ZFIRFilterStateArray* states : x.FIRStates)
          for (ZFIRFilterState* state : *states) state->Reset();
        break;
      case kPanorama: x.Panorama.Reset(); break;
      case kSpectrum:
      case kTonalTransient:
        for (ZSpectralCrossover* spectral : x.Spectral) spectral->Reset();
        break;
      default: break;
    }
  } catch (...) {
    ZReportSystemException("ZAudioPluginMB::Setup_Locked");
  }
}

void ZAudioPluginMB::SetupGUI() {
  try {
    ZAudioPlugin::SetupGUI();
  } catch (...) {
    ZReportSystemException("ZAudioPluginMB::SetupGUI");
  }
}

void ZAudioPluginMB::UpdateMaxBlockSize() {
  try {
    ZAudioPlugin::UpdateMaxBlockSize();
    int32_t r = GetMaxBlockSize();
    const int32_t n = std::min(bandCount_, GetBandPluginCount());
    for (int32_t i = 0; i < n; ++i) r = std::min(r, bandPlugins_[size_t(i)]->GetBaseBlockLimit());
    SetMaxBlockSize(std::max(r, 1));
  } catch (...) {
    ZReportSystemException("ZAudioPluginMB::UpdateMaxBlockSize");
  }
}

int32_t ZAudioPluginMB::CombineBands(int32_t (*of)(ZAudioPlugin&)) {
  const int32_t n = std::min(bandCount_, GetBandPluginCount());
  int64_t total = 0;
  for (int32_t i = 0; i < n; ++i) {
    const int64_t v = of(*bandPlugins_[size_t(i)]);
    total = crossoverKind_ >= kSerial ? total + v : std::max(total, v);
  }
  total += crossoverLatency_;
  return int32_t(std::clamp<int64_t>(total, INT32_MIN, INT32_MAX));
}

int32_t ZAudioPluginMB::GetLatency() {
  return CombineBands([](ZAudioPlugin& band) { return band.GetLatency(); });
}

int32_t ZAudioPluginMB::GetSleepTail() {
  return CombineBands([](ZAudioPlugin& band) { return band.GetSleepTail(); });
}

int32_t ZAudioPluginMB::GetTailLength() {
  const int32_t n = std::min(bandCount_, GetBandPluginCount());
  int64_t total = 0;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t t = bandPlugins_[size_t(i)]->GetTailLength();
    if (t < 0) return -1;
    total = crossoverKind_ >= kSerial ? total + t : std::max<int64_t>(total, t);
  }
  if (GetActiveBandCount() >= 2) {
    switch (crossoverKind_) {
      case kAnalog: total += 4096; break;
      case kAnalogLP:
      case kLinearPhase:
      case kHybrid:
      case kSpectrum:
      case kTonalTransient: total += 2 * int64_t(crossoverLatency_); break;
      default: break;
    }
  }
  return int32_t(std::min<int64_t>(total, INT32_MAX));
}

void ZAudioPluginMB::UpdateSleepOption() {
  ZAudioPlugin::UpdateSleepOption();
  if (!HasState(kSleepEffective)) return;
  const int32_t n = std::min(bandCount_, GetBandPluginCount());
  for (int32_t i = 0; i < n; ++i) {
    ZAudioPlugin& band = *bandPlugins_[size_t(i)];
    band.UpdateSleepOption();
    if (!band.HasState(kSleepEffective)) {
      // Asleep only when every band in use may sleep.
      SetState(kSleepEffective, false);
      return;
    }
  }
}

float ZAudioPluginMB::GetInputGain() const {
  if (!HasOption(kInputGainPresent)) return 1.0f;
  return float(std::exp(inputGain.GetProcessing() * kDecibel));
}

float ZAudioPluginMB::GetOutputGain() const {
  if (!HasOption(kOutputGainPresent)) return outputScale;
  return outputScale * float(std::exp(outputGain.GetProcessing() * kDecibel));
}

// ---- Around every block ---------------------------------------------------------------------

void ZAudioPluginMB::ProcessUpdate() {
  if (!IsEditorActive()) return;
  try {
    ZAudioPlugin::ProcessUpdate();
  } catch (...) {
    ZReportSystemException("ZAudioPluginMB::ProcessUpdate");
  }
}

void ZAudioPluginMB::ProcessBypassed(float* samples, int32_t count, bool flag) {
  try {
    if (GetActiveBandCount() < 2 || crossoverKind_ != kAnalog || !samples) return;
    // The unprocessed channel of a pair takes the phase of the summed bands.
    const int32_t channel = flag ? 1 : 0;
    ZMultibandCrossover& x = *crossover_;
    if (channel < x.IIRStates.Count()) x.IIR.ProcessAllPass(*x.IIRStates[channel], channel, samples, samples, count);
  } catch (...) {
    ZReportSystemException("ZAudioPluginMB::ProcessBypassed");
  }
}

void ZAudioPluginMB::PrepareBlock(int32_t frames) {
  ZAudioPlugin::PrepareBlock(frames);
  RefreshLatencyCompensation();
  // The side chain is split only when someone reads it: a running modulator that follows
  // it, or a band module in use with a side-chain input.
  bool inUse = false;
  if (GetInputCount() >= 2) {
    if (AreModulatorsActive()) {
      for (int32_t i = 0; i < GetLFOCount() && !inUse; ++i) {
        const ZLFO* lfo = GetLFO(i);
        inUse = lfo && lfo->Enabled.IsOn() && lfo->SideChain.IsOn();
      }
    }
    const int32_t n = std::min(bandCount_, GetBandPluginCount());
    for (int32_t i = 0; i < n && !inUse; ++i) inUse = bandPlugins_[size_t(i)]->GetInputCount() >= 2;
  }
  sideChainInUse_ = inUse;
}
