// The multiband base's share of the gain-curve chain: the band modules' curves merged into
// one curve per channel (the sample-wise minimum, band 0 first), the dry/wet amount
// applied, the result reported to the hosting plug-in. Audio thread; no allocation.
#include "plugin/multiband/ZAudioPluginMB.h"

#include "library/kernels/ZVectorMinimum.h"

#include <algorithm>
#include <cstring>

namespace {

void FillOnes(float* buffer, int32_t frames) { std::fill(buffer, buffer + frames, 1.0f); }

} // namespace

void ZAudioPluginMB::ReportGainCurve(ZAudioPlugin* reporter, float* const* curves, int32_t frames, int32_t) {
  if (!reporter) return;
  const int32_t band = reporter->GetBandIndex();
  if (band < 0 || band >= bandCount_) return;
  if (size_t(band) < bandMutes_.size() && bandMutes_[size_t(band)]->IsOn()) curves = nullptr;
  const int32_t n = std::min(GetChannelCount(), GetProcessedChannels());
  if (!(GetGainCurveOptions() & kGainCurveChain) || GetGainCurveCount() < n || n <= 0 || frames <= 0) return;
  // Band 0 comes first in every block (bands run in index order) and sets the start.
  const bool first = band == 0;
  if (!curves && !first) return;
  const bool neutral = reporter->Bypass().IsOn();
  for (int32_t c = 0; c < n; ++c) {
    float* buffer = GetGainCurve(c);
    if (!buffer) continue;
    if (GetGainCurveCapacity(c) < frames) return;
    const float* curve = curves && !neutral ? curves[c] : nullptr;
    if (first) {
      if (!curve) FillOnes(buffer, frames);
      else if (curve != buffer) std::memcpy(buffer, curve, size_t(frames) * sizeof(float));
    } else if (curve) {
      MinimumInPlace(buffer, curve, frames);
    }
  }
}

void ZAudioPluginMB::ForwardGainCurve(int32_t channels, int32_t frames) {
  if ((options_ & kDryWetPresent) && GetGainCurveCount() > 0 && GetGainCurve(0) && channels > 0) {
    const float d = dryWet100 ? 1.0f : dryWet0 ? 0.0f : float(dryWet.Value().Get());
    const float offset = 1.0f - d;
    const int32_t count = std::min(channels, GetGainCurveCount());
    for (int32_t c = 0; c < count; ++c) {
      float* buffer = GetGainCurve(c);
      // A factor of 1 and an addend of 0 leave the curve as it is; a factor of 0 gives 1.0
      // whatever the curve held.
      if (!buffer || d == 1.0f) continue;
      const int32_t m = std::min(frames, GetGainCurveCapacity(c));
      if (d == 0.0f) FillOnes(buffer, m);
      else for (int32_t i = 0; i < m; ++i) buffer[i] = buffer[i] * d + offset;
    }
  }
  if (ZAudioPlugin* host = GetParent()) host->ReportGainCurve(this, GetGainCurves(), frames, channels);
}
