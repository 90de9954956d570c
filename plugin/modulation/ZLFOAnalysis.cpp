// The modulator's input analysis: detector set-up, level analysis and its blending with
// the pitch and the transients of the level.
#include "plugin/modulation/ZLFO.h"

#include "library/core/math/ZRandom.h"
#include "library/kernels/ZVectorGainRamp.h"
#include "library/kernels/ZVectorMaps.h"
#include "library/kernels/ZVectorProducts.h"
#include "library/platform/ZVectorPrimitives.h"
#include "plugin/core/ZAudioPlugin.h"

#include <algorithm>
#include <cmath>

namespace {

// The floor under every logarithm of the blends.
constexpr float kLogFloor = 0.0001f;

// The longest block the owner prepares for (its default before the first set-up).
int32_t PreparedFramesOf(const ZAudioPluginBase* owner) {
  const auto* plugin = dynamic_cast<const ZAudioPlugin*>(owner);
  const int32_t frames = plugin ? plugin->GetPreparedBlockSize() : 0;
  // An owner that is null or not a ZAudioPlugin, or one whose prepared size is still 0, gets 2048
  // frames, so buffers are never sized for an empty block.
  return frames >= 1 ? frames : 2048;
}

} // namespace

void ZLFO::Setup() {
  LFOPhase = 1.0;
  FollowerLevel = 0.0;
  EnvelopeLevel = 0.0;
  // Without an owner the rate is 0; the code below that works in samples tests for a rate of at
  // least 1.
  const double rate = owner_ ? owner_->GetSampleRate() : 0.0;
  if (HasInputBus()) {
    SetupAnalysis(rate, owner_->GetChannelCount(), PreparedFramesOf(owner_));
    for (ZMeters* meters : {&Follower.Meters2, &Envelope.Meters2}) {
      meters->SetSampleRate(rate);
      meters->Reset();
    }
  }
  Envelope.ADSR.SetSampleRate(rate);
  Envelope.EnvelopeState.Reset();
  Envelope.GateCount = 0;
  Envelope.TriggerPrevious = Envelope.Trigger.IsOn();
  // The generator's reset: its shape and template from the settings, for the new rate.
  Envelope.ADSR.RebuildFlag = false;
  Envelope.ADSR.Update();
  // The shape's pools, so that a shape edit regenerates in a block without allocating.
  Generator.PrepareForProcessing();
  SetupDetector();
  // The detector set-up has just read the current times, so changes flagged before this point are
  // already applied and need no second pass. Clearing the flags earlier would leave the first
  // block to repeat the work.
  FollowerDetectorChanged = false;
  EnvelopeDetectorChanged = false;
  Randomizer.RandomClock = 0.0;
  const uint32_t seed = ZRandom::Next32();
  // One draw seeds every entry, so all of them start from the same number.
  for (uint64_t& s : Randomizer.RandomSeeds) s = seed == 0xFFFFFFFFu ? 0 : seed;
  const uint32_t value = ZRandom::Next32();
  // Dividing by 2^32 keeps the value at or above 0 and below 1: a draw of 2147483648 gives 0.5,
  // and the largest draw is mapped to 0.
  Randomizer.RandomValue = value == 0xFFFFFFFFu ? 0.0 : double(value) / 4294967296.0;
}

void ZLFO::SetupAnalysis(double sampleRate, int32_t channels, int32_t maxFrames) {
  if (!HasInputBus()) return;
  // Only the kinds that analyse input create a detector here, but one left from an earlier kind is
  // still set up again below for the new rate and block size.
  if (!Detector && Mode != kShape && Mode != kRandomizer) Detector = std::make_unique<ZLFODetector>();
  if (Detector) {
    Detector->Setup(sampleRate, channels, maxFrames);
    if (Mode == kFollower && sampleRate >= 1.0) {
      // The longest delay the parameter allows, so a delay change never allocates.
      const double longest = std::rint(Follower.Delay.Value().GetMax() * sampleRate);
      // Reserving comes before SetupDetector, which sets the actual length. The rounded maximum is
      // never shorter than the truncated length used there, and the clamp keeps the conversion to
      // int32_t in range.
      Detector->ReserveDelay(int32_t(std::clamp(longest, 0.0, double(1 << 26))));
    }
    SetupDetector();
  }
  Pitch.PitchValue = 0.0;
  Pitch.AutoTune.SampleRate = sampleRate;
  Pitch.AutoTune.Update();
  if (Mode == kShape || Mode == kRandomizer) return;
  Pitch.PrepareDetectors(sampleRate);
}

void ZLFO::SetupDetector() {
  if (!HasInputBus()) return;
  const double rate = owner_->GetSampleRate();
  if (!Detector) {
    if (Mode == kShape || Mode == kRandomizer) return;
    Detector = std::make_unique<ZLFODetector>();
    Detector->Setup(rate, owner_->GetChannelCount(), PreparedFramesOf(owner_));
  }
  ZLFODetector& d = *Detector;
  ZDynamicsDetectorSettings& settings = d.DetectorSettings;
  settings.SampleRate = rate;
  const bool envelope = Mode == kEnvelope;
  // Envelope reads its own block; every other kind that gets here, Pitch included, takes its times
  // from the Follower block.
  settings.Attack = envelope ? Envelope.Attack.GetProcessing() : Follower.Attack.GetProcessing();
  settings.Release = envelope ? Envelope.Release.GetProcessing() : Follower.Release.GetProcessing();
  settings.ReleaseTimeMode = envelope ? Envelope.ReleaseTimeMode : Follower.ReleaseTimeMode;
  settings.RMSLength = envelope ? Envelope.RMSLength.GetProcessing() : Follower.RMSLength.GetProcessing();
  settings.PeakHold = envelope ? Envelope.Hold.GetProcessing() : Follower.Hold.GetProcessing();
  // The detector takes the settings first, because the channel state is then prepared from the
  // configured detector.
  d.Detector.Setup(settings);
  d.Detector.PrepareChannel(d.LevelState);

  const double delay = envelope ? 0.0 : std::trunc(Follower.Delay.GetProcessing() * rate);
  // The length is cut to whole samples: 0.0101 s at 48000 Hz is 484.8, so 484. A NaN or infinite
  // product becomes 0, since converting it to an integer would be undefined.
  d.Delay.SetLength(std::isfinite(delay) ? int32_t(std::clamp(delay, 0.0, double(1 << 26))) : 0);

  d.EnabledSideChain = true;
  if (rate >= 1.0) d.SetSampleRate(rate);
  d.ResizeChannels(owner_->GetChannelCount());
}

// The returned pointer is the detector's own level buffer, so the next call overwrites it. The
// early null returns leave FollowerLevel at its previous value.
float* ZLFO::AnalyzeLevel(const float* const* channels, int32_t frames, int32_t channelCount, bool direct, bool maximize,
                          double bandPassMin, double bandPassMax, double bandPassQ) {
  if (frames <= 0 || !Detector || !channels || channelCount < 1) return nullptr;
  ZLFODetector& d = *Detector;
  // A block longer than prepared (a feedback slot's count) is cut to the prepared size;
  // channels beyond the prepared ones have no filter state and are not analysed.
  frames = std::min(frames, d.PreparedFrames());
  channelCount = std::min(channelCount, d.Channels.Count());
  if (frames <= 0 || channelCount < 1) return nullptr;

  // The filters are recalculated only when a band-pass setting really differs from the stored one;
  // with steady settings a block pays for three comparisons.
  if (std::fabs(bandPassMin - d.SideChainMinF) >= 1e-10 || std::fabs(bandPassMax - d.SideChainMaxF) >= 1e-10 ||
      std::fabs(bandPassQ - d.SideChainResonance) >= 1e-10) {
    d.SideChainMinF = bandPassMin;
    d.SideChainMaxF = bandPassMax;
    d.SideChainResonance = bandPassQ;
    d.SideChainMaxQ = bandPassQ;
    d.UpdateRangeFilters(owner_->GetSampleRate());
  }

  float* level = d.LevelBuffer();
  const float inv = float(1.0 / double(channelCount));

  // Channel pointers live on the stack in groups; a filtered channel lands in the scratch.
  constexpr int32_t kGroup = 16;
  const float* analysed[kGroup];
  const bool filtered = d.IsActive();
  auto channel = [&](int32_t c) -> const float* {
    // Filtered channels are packed by the current frame count, not the prepared one: with 100
    // frames, channel 2 starts at item 200. The filter loop below must use the same spacing.
    return filtered ? d.FilterScratch.Items() + size_t(c) * size_t(frames) : channels[c];
  };
  if (filtered) {
    for (int32_t c = 0; c < channelCount; ++c)
      d.Process(d.Channels[c], c, channels[c], d.FilterScratch.Items() + size_t(c) * size_t(frames), frames, true);
  }

  // Direct mode takes the middle between the lowest and highest sample of all channels: ranges
  // -0.2..0.6 and -0.4..0.5 give (0.6 - 0.4) * 0.5 = 0.1. It leaves before the detector and delay,
  // whose states do not advance.
  if (direct) {
    float lo = 0.0f, hi = 0.0f;
    for (int32_t c = 0; c < channelCount; ++c) {
      float l, h;
      VectorMinMax(channel(c), frames, l, h);
      lo = c == 0 ? l : std::min(lo, l);
      hi = c == 0 ? h : std::max(hi, h);
    }
    FollowerLevel = (double(hi) + double(lo)) * 0.5;
    return nullptr;
  }

  for (int32_t first = 0; first < channelCount; first += kGroup) {
    const int32_t n = std::min(kGroup, channelCount - first);
    for (int32_t c = 0; c < n; ++c) analysed[c] = channel(first + c);
    // The first group overwrites the buffer, so it needs no clearing; later groups add to it. With
    // 18 channels, 16 are summed at once and the last two one by one.
    if (first == 0) {
      ChannelSumOfSquares(level, analysed, n, frames);
    } else {
      for (int32_t c = 0; c < n; ++c) AddScaledProduct(level, analysed[c], analysed[c], frames, 1.0f);
    }
  }
  if (maximize) {
    const float threshold = float(Follower.Threshold.GetProcessing());
    for (int32_t i = 0; i < frames; ++i) level[i] = level[i] >= threshold ? 1.0f : 0.0f;
  }
  VectorMultiplyConstantInPlace(level, frames, inv);

  // The pitch follows the analysed (band-passed) signal.
  const float* pitchInput[1] = {channel(0)};
  const bool transient = ModulateLevel(pitchInput, frames, level);
  d.Detector.Process(d.LevelState, level, frames);
  d.Delay.ProcessInPlace(level, frames);
  // The square comes after detector and delay, and before the last sample is read, so
  // FollowerLevel and the returned buffer agree.
  if (transient) VectorSquare(level, level, frames);
  FollowerLevel = double(level[frames - 1]);
  return level;
}

bool ZLFO::ModulateLevel(const float* const* channels, int32_t frames, float* level) {
  if (frames <= 0) return false;
  const double pm = PitchModulation.GetProcessing();
  if (std::fabs(pm) >= 1e-10) {
    const double p = TrackPitch(channels, frames, true);
    if (p >= 0.0) {
      // The level holds power, so the pitch value is squared before the two are mixed. A negative
      // pitch value skips the blend.
      const double p2 = p * p;
      if (std::fabs(pm - 1.0) < 1e-10) {
        VectorFill(level, frames, float(p2));
      } else {
        VectorThresholdLowerInPlace(level, frames, kLogFloor);
        VectorLnInPlace(level, frames);
        // Mixing logarithms gives level^(1-pm) * p2^pm. With pm 0.5, level 0.04 and p 0.5 (p2
        // 0.25) the result is sqrt(0.04 * 0.25) = 0.1. The floor on both sides keeps ln away from
        // zero.
        ScaleAndOffset(level, level, frames, float(1.0 - pm), float(pm * std::log(std::max(p2, 0.0001))));
        VectorExpInPlace(level, frames);
      }
    }
  }

  const double tm = TransientModulation.GetProcessing();
  if (std::fabs(tm) < 1e-10 || !Detector) return false;
  const bool whole = std::fabs(tm - 1.0) < 1e-10;
  ZLFODetector& d = *Detector;
  // At full amount the transient result replaces the level in place; otherwise it goes to the work
  // buffer, because the untouched level is still needed for the blend. A work buffer that is too
  // short skips the transient step and keeps any pitch blend already done.
  float* out = whole ? level : d.Work.Items();
  if (!whole && d.Work.Count() < frames) return false;
  switch (TransientMode) {
    case 0: d.Transient.Process(level, out, frames, true); break;
    case 1: d.Transient.Process(level, out, frames, false); break;
    case 2: d.Transient.ProcessAttack(level, out, frames, true); break;
    case 3: d.Transient.ProcessAttack(level, out, frames, false); break;
    default: return false;
  }
  // The floor is applied only now, after the transient stage has read the unfloored level.
  VectorThresholdLowerInPlace(level, frames, kLogFloor);
  if (!whole) {
    VectorThresholdLowerInPlace(out, frames, kLogFloor);
    VectorLnInPlace(level, frames);
    VectorLnInPlace(out, frames);
    VectorMultiplyConstantInPlace(level, frames, float(1.0 - tm));
    // The same logarithmic mix as for pitch: with tm 0.25, a level of 1 and a transient value of
    // 0.0001 give 0.0001^0.25 = 0.1.
    AddScaled(level, out, frames, float(tm));
    VectorExpInPlace(level, frames);
  }
  return true;
}
