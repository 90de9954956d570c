#include "plugin/modulation/ZLFODetector.h"

#include "library/core/string/ZException.h"
#include "plugin/equalizer/ZSideChainBandEqualizer.h"

#include <algorithm>
#include <cmath>
#include <climits>
#include <cstring>
#include <memory>

double ZLevelTransientDetector::CeilingFor(double w) {
  const double w2 = w * w;
  return ((6571.60321045 * w2 + 1110.73858786) * w2 + 9.19609538838) * w2 + 0.010402976880000026 +
         ((-4340.17949486 * w2 - 139.423931897) * w2 - 0.354776623542) * w;
}

void ZLevelTransientDetector::Setup(double sampleRate) {
  Window = kWindow;
  Gain = 2.2675736961451248e-05 * sampleRate;
  Ceiling = CeilingFor(Window);
  Power.SetLength(std::max(Window, 0.01) * sampleRate);
  RMS.SetLength(Window * sampleRate);
  Power.Reset();
  RMS.Reset();
  LastRMS = 0.0;
}

namespace {

// One step of both windows: the ratio of the RMS window's mean after and before x.
inline double TransientRatio(ZLevelTransientDetector& d, float x, double& rms) {
  rms = std::sqrt(std::max(0.0, d.Power.Push(x) * d.Power.GetReciprocalLength()));
  const double inv = d.RMS.GetReciprocalLength();
  const double previous = std::max(1e-8, d.RMS.GetSum() * inv);
  const double current = std::max(1e-8, d.RMS.Push(float(rms)) * inv);
  return current / previous;
}

} // namespace

void ZLevelTransientDetector::Process(const float* in, float* out, int32_t n, bool enhanced) {
  const double gain = Gain, ceiling = Ceiling, scale = ceiling > 0.0 ? 1.0 / ceiling : 0.0;
  double rms = LastRMS;
  for (int32_t i = 0; i < n; ++i) {
    const float x = in[i];
    double ratio = TransientRatio(*this, x, rms);
    if (ratio <= 1.0) ratio = 1.0 / ratio;
    const double t = std::min((ratio - 1.0) * gain, ceiling) * scale;
    out[i] = float(enhanced ? double(x) * t : t);
  }
  LastRMS = rms;
}

void ZLevelTransientDetector::ProcessAttack(const float* in, float* out, int32_t n, bool enhanced) {
  const double gain = Gain, ceiling = Ceiling, scale = ceiling > 0.0 ? 1.0 / ceiling : 0.0;
  double rms = LastRMS;
  for (int32_t i = 0; i < n; ++i) {
    const float x = in[i];
    const double ratio = TransientRatio(*this, x, rms);
    const double t = ratio <= 1.0 ? 0.0 : std::min((ratio - 1.0) * gain, ceiling) * scale;
    out[i] = float(enhanced ? double(x) * t : t);
  }
  LastRMS = rms;
}

ZLFODetector::ZLFODetector() {
  Equalizer.SetEngine(std::make_unique<ZSideChainBandEqualizer>());
  DetectorSettings.SetDefaults();
  Transient.Power.Reset();
  Transient.Power.SetLength(1.0);
  Transient.RMS.Reset();
  Transient.RMS.SetLength(1.0);
}

ZLFODetector::~ZLFODetector() {
  Level.Free();
  Work.Free();
  FilterScratch.Free();
  ZDynamicsDetector::Reset(LevelState);
  Channels.Free();
  Delay.Release();
}

void ZLFODetector::ResizeChannels(int32_t channels) {
  channels = std::max(channels, 0);
  if (channels == 0) {
    Channels.Free();
    return;
  }
  const int32_t old = Channels.Count();
  if (channels > Channels.Capacity()) Channels.SetCapacity(channels);
  Channels.SetCount(channels);
  for (int32_t c = old; c < channels; ++c) Channels[c] = ZSideChainChannel();
}

void ZLFODetector::ReserveDelay(int32_t samples) {
  // The line keeps its storage when it shortens again (below its shrink threshold).
  if (samples <= Delay.GetAllocatedCount()) return;
  const int32_t requested = Delay.GetRequestedLength();
  Delay.SetLength(samples);
  Delay.SetLength(requested);
}

void ZLFODetector::Setup(double sampleRate, int32_t channels, int32_t maxFrames) {
  channels = std::max(channels, 1);
  maxFrames = std::max(maxFrames, 1);
  ZDynamicsDetector::Reset(LevelState);
  Delay.Zero();
  EnabledSideChain = true;
  // One equaliser state per analysed channel, before the rate prepares them.
  SetChannelCount(channels);
  if (sampleRate >= 1.0) {
    SetSampleRate(sampleRate);
    Transient.Setup(sampleRate);
    AnalysisRate = sampleRate;
  }
  ResizeChannels(channels);
  for (int32_t c = 0; c < channels; ++c) ResetChannel(Channels[c]);
  if (Level.Count() < maxFrames) Level.SetCount(maxFrames);
  if (Work.Count() < maxFrames) Work.SetCount(maxFrames);
  const int64_t scratch = int64_t(maxFrames) * channels;
  if (scratch > INT32_MAX) throw ZException("The analysis block is too large.", ZException::kInvalidArgument);
  if (FilterScratch.Count() < scratch) FilterScratch.SetCount(int32_t(scratch));
  preparedFrames_ = maxFrames;
  preparedChannels_ = channels;
}
