// The plug-in base's share of the gain-curve chain: buffers sized at set-up, the copy of a
// module's report into them, and the block finish that passes them up.
#include "plugin/core/ZAudioPlugin.h"

#include <algorithm>
#include <cstring>

void ZAudioPlugin::SizeGainCurves() {
  if (!(gainCurveOptions_ & kGainCurveChain)) {
    gainCurves_.clear();
    gainCurvePointers_.clear();
    return;
  }
  const int32_t channels = std::max(processedChannels_, GetChannelCount());
  const int32_t frames = std::max(GetPreparedBlockSize(), 1) * std::max(GetOversamplingFactor(), 1);
  gainCurves_.resize(size_t(channels));
  gainCurvePointers_.resize(size_t(channels));
  for (int32_t c = 0; c < channels; ++c) {
    ZAlignedArray<float>& curve = gainCurves_[size_t(c)];
    curve.SetCount(frames);
    std::fill(curve.begin(), curve.end(), 1.0f);
    gainCurvePointers_[size_t(c)] = curve.Items();
  }
}

void ZAudioPlugin::ReportGainCurve(ZAudioPlugin* reporter, float* const* curves, int32_t frames, int32_t channels) {
  if (!reporter || frames <= 0) return;
  const int32_t n = std::min({GetChannelCount(), processedChannels_, GetGainCurveCount()});
  const bool neutral = reporter->Bypass().IsOn();
  for (int32_t c = 0; c < n; ++c) {
    float* buffer = gainCurvePointers_[size_t(c)];
    if (!buffer) continue;
    if (GetGainCurveCapacity(c) < frames) break;
    const float* curve = curves && !neutral ? curves[c] : nullptr;
    if (!curve) std::fill(buffer, buffer + frames, 1.0f);
    else if (curve != buffer) std::memcpy(buffer, curve, size_t(frames) * sizeof(float));
  }
  if (parent_) parent_->ReportGainCurve(this, GetGainCurves(), frames, channels);
}

void ZAudioPlugin::FinishGainCurve(int32_t frames) {
  if (!(gainCurveOptions_ & kGainCurveChain) || frames <= 0) return;
  const int32_t channels = std::min(GetChannelCount(), processedChannels_);
  if (gainCurveOptions_ & kGainCurveReport) ReportGainCurve(this, GetGainCurves(), frames, channels);
  if (!parent_) return;
  // Never waits: a set-up holding the lock costs this block's curve.
  ZLockable& lock = ParameterLock();
  if (!lock.Lock(false, false, false)) return;
  ForwardGainCurve(channels, frames);
  lock.Unlock(false);
}
