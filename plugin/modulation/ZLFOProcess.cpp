// The modulator's block: oscillator phase, the kind's value, the target writes; and the
// editor's per-block update.
#include "plugin/modulation/ZLFO.h"

#include "library/core/string/ZException.h"
#include "library/core/sync/ZEventQueue.h"
#include "plugin/core/ZAudioPlugin.h"
#include "plugin/modulation/ZTargetParameter.h"

#include <algorithm>
#include <cmath>

std::atomic<bool> ZLFO::ShowHighlightPosition{false};

namespace {

// exp(dB * this) is 10^(dB / 20); ln(x) * the other is 20 log10(x).
constexpr double kDecibelToLn = 0.11512925464970228;
constexpr double kLnToDecibel = 8.685889638065037;

double Limit(double x, double lo, double hi) { return std::isfinite(x) ? std::clamp(x, lo, hi) : lo; }

} // namespace

void ZLFO::Process(const float* const* inputs, int32_t frames, int32_t channels) {
  if (!owner_) return;
  frames = std::max(frames, 0);
  if (frames == 0) inputs = nullptr;
  const bool eachTarget = Mode == kRandomizer && Randomizer.EachTargetDifferent;
  const double rate = owner_->GetSampleRate();

  // The oscillator: frequency, tempo, phase-sync group, transport and MIDI reset.
  double increment = rate >= 1.0 ? Frequency.GetProcessing() / rate : 0.0;
  if (!std::isfinite(increment)) increment = 0.0;
  // The tempo block's factor and transport matter only while it is on: a free-running
  // modulator leaves its (rarely touched) parameters unread.
  const bool synced = TempoSync.IsOn();
  if (synced) TempoSync.Update();
  if (PhaseSyncGroup >= 1 && PhaseSyncGroup <= ZSharedProcessingContext::kPhaseSlots && !synced) {
    ZAudioPlugin::SynchronizeModulatorPhase(owner_->GetSharedContext().phaseSlots, PhaseSyncGroup - 1, LFOPhase,
                                            increment, frames);
  }
  if (rate >= 1.0) {
    if (enabled) {
      // Notes and the reset parameter own the phase; the transport gives only the rate.
      if (synced) {
        double copy = LFOPhase;
        TempoSync.GetPhaseAndRate(owner_->HostTime(), copy, increment, rate);
      }
      const bool reset = MIDIResetParameter.IsOn();
      if (reset && !MIDIResetPrevious) LFOPhase = phase;
      MIDIResetPrevious = reset;
    } else if (synced) {
      TempoSync.GetPhaseAndRate(owner_->HostTime(), LFOPhase, increment, rate);
    }
  }
  if (!std::isfinite(increment)) increment = 0.0;
  if (!std::isfinite(LFOPhase)) LFOPhase = 0.0;
  PhaseIncrement = increment;

  // Never waits: a generator busy on another thread keeps its table for this block.
  Generator.RegenerateIfPending();
  const double position = enabled && singleShot ? std::clamp(LFOPhase, 0.0, GetPhaseEnd())
                                                 : LFOPhase - std::floor(LFOPhase);
  const double s = Generator.GetValue(position);
  Generator.Position = position;

  // The analysed input: none without an input bus (the analysing kinds become Shape), the
  // side-chain bus, or a feedback slot, which is consumed.
  const int32_t buses = owner_->GetInputCount();
  if (buses == 0 && (Mode == kFollower || Mode == kPitch)) Mode = kShape;
  const float* const* analysed = inputs;
  int32_t analysedFrames = frames;
  const float* slotChannels[ZFeedbackChannels::kCount];
  if (buses > 0 && frames >= 1) {
    if (buses == 2 && inputs && SideChain.IsOn()) analysed = inputs + owner_->GetChannelStride();
    ZFeedbackChannels* slots = owner_->GetSharedContext().feedbackChannels.get();
    if (FeedbackChannel >= 1 && FeedbackChannel <= ZFeedbackChannels::kCount && slots) {
      ZFeedbackChannel& slot = slots->channels[FeedbackChannel - 1];
      analysedFrames = slot.GetLength();
      // The slot's own channel count: its buffers beyond that hold nothing of this block.
      const int32_t n = std::min({channels, slot.GetChannelCount(), int32_t(ZFeedbackChannels::kCount)});
      for (int32_t c = 0; c < n; ++c) slotChannels[c] = slot.Buffer(c);
      channels = n;
      analysed = slotChannels;
      if (n < 1) analysedFrames = 0;
      slot.Take();
    }
  }
  if (buses == 0 || !analysed) analysedFrames = 0;

  double values[ZLFORandomizer::kMaxCurves];
  double value = 0.0;
  switch (Mode) {
    case kShape:
      value = s;
      break;
    case kFollower: {
      ZLFOFollower& f = Follower;
      const double v = FollowerLevel;
      const double x = f.Project ? ShapeAt(v * f.IntervalSize.GetProcessing() + f.PhaseShift.GetProcessing())
                                 : std::clamp(2.0 * v - 1.0, -1.0, 1.0);
      value = x + (s - x) * f.LFOModulation.GetProcessing();
      if (FollowerDetectorChanged) {
        FollowerDetectorChanged = false;
        SetupDetector();
      }
      // Without analysed frames the level keeps last block's mapped value.
      if (analysedFrames < 1) break;
      AnalyzeLevel(analysed, analysedFrames, channels, f.FollowerMode == 3, f.Maximize, f.BandPassMin.GetProcessing(),
                   f.BandPassMax.GetProcessing(), f.BandPassQ.GetProcessing());
      f.SamplePanel.PushConstant(std::sqrt(std::max(0.0, FollowerLevel)), analysedFrames);
      f.ConstantPanel.PushConstant(value * 0.5 + 0.5, analysedFrames);
      f.Meters2.PushGraphConstant(float(std::sqrt(std::max(0.0, FollowerLevel))), analysedFrames, ZMeters::kLevelGraph);
      f.Meters2.PushGraphConstant(float(value * 0.5 + 0.5), analysedFrames, ZMeters::kOutputGraph);
      f.ChannelPanel.PushLevels(analysed, analysedFrames, channels);
      const double lmin = f.LevelMin.GetProcessing();
      const double lmax = std::max(f.LevelMax.GetProcessing(), lmin + 1.0);
      const double amin = std::exp(lmin * kDecibelToLn), amax = std::exp(lmax * kDecibelToLn);
      const double level = FollowerLevel;
      double mapped;
      switch (f.FollowerMode) {
        case 0: mapped = (level - amin) / (amax - amin); break;
        case 1: mapped = std::sqrt(Limit((level - amin) / (amax - amin), 0.0, 1.0)); break;
        case 2: mapped = (std::log(Limit(level, amin, amax)) * kLnToDecibel - lmin) / (lmax - lmin); break;
        default: mapped = (level + amin) / (amax + amin); break;
      }
      FollowerLevel = Limit(mapped, 0.0, 1.0);
      break;
    }
    case kEnvelope:
      value = ProcessEnvelope(s, analysed, analysedFrames, channels, frames);
      break;
    case kRandomizer:
      value = ProcessRandomizer(s, frames, GetLinkCount(), eachTarget, values);
      break;
    case kPitch: {
      const double p = TrackPitch(analysed, analysedFrames > 0 ? std::min(analysedFrames, frames) : 0, false);
      value = p + (s - p) * Pitch.LFOModulation.GetProcessing();
      break;
    }
    default:
      break;
  }
  if (!std::isfinite(value)) value = 0.0;
  OutputValue = value * 0.5 + 0.5;

  LFOPhase += increment * double(frames);

  // The targets: a list being edited on another thread keeps them for this block.
  ZCriticalSection& lock = GetListLock();
  if (!lock.Lock(false, true)) return;
  // The list cannot change while its lock is held: size and storage are read once.
  const std::unique_ptr<ZTargetParameter>* links = links_.data();
  const size_t count = links_.size();
  // The block value spread for the range step once, plain and inverted (it is finite);
  // the table's stamp before the walk keeps each link's target from the last block.
  const double v = (value + 1.0) * 0.5;
  const ZTargetParameter::Spread spread[2] = {ZTargetParameter::SpreadOf(v, false), ZTargetParameter::SpreadOf(v, true)};
  const uint32_t stamp = owner_->ParameterTable().Stamp();
  for (size_t i = 0; i < count; ++i) {
    ZTargetParameter& link = *links[i];
    if (!link.ParameterEnabled) continue;
    const ZTargetParameter& range = i > 0 && link.UseFirstRange ? *links[0] : link;
    double result;
    if (!eachTarget && !link.ShapeEnabled) {
      result = ZTargetParameter::MapRangeSpread(spread[link.Invert ? 1 : 0], range);
    } else {
      double x = eachTarget ? values[i % ZLFORandomizer::kMaxCurves] : value;
      if (!std::isfinite(x)) x = 0.0;
      if (link.ShapeEnabled) x = 2.0 * link.Evaluator.GetValue((x + 1.0) * 0.5) - 1.0;
      result = ZTargetParameter::MapRange((x + 1.0) * 0.5, link.Invert, range);
    }
    ZParameterBase* target = link.TargetInList(stamp);
    if (target && target->SetNormalizedQuiet(result)) target->SetNormalized(result);
  }
  lock.Unlock(true);
}

void ZLFO::ProcessUpdate() {
  try {
    Follower.Meters2.ProcessUpdate();
    Envelope.Meters2.ProcessUpdate();
    if (ShowHighlightPosition.load(std::memory_order_relaxed))
      Generator.PositionEvent.ExecuteLater(&ZEventQueue::GUIQueue(), {nullptr, &Generator});
  } catch (...) {
    try {
      ZReportSystemException("ZAudioPlugin::ZLFO::ProcessUpdate");
    } catch (...) {
    }
  }
}
