/*
 * Turns notes, an input-level gate or a button into starts and releases of an envelope, and reads
 * one modulation value per block from it. ProcessNote and OnGateChange pick an action number from
 * ActionOn or ActionOff, and ApplyEnvelopeAction carries it out on EnvelopeState. ProcessEnvelope
 * runs the gate and the button, advances the envelope by the block length and mixes in the
 * oscillator value it is given. Notes meant for a block have to arrive before that call. GateCount
 * is shared: it counts single starts with the MIDI trigger and is 1 or 0, open or closed, with the
 * audio trigger.
 */
#include "plugin/modulation/ZLFOEnvelope.h"

#include "library/core/math/ZRandom.h"
#include "plugin/core/ZAudioPluginBase.h"
#include "plugin/modulation/ZLFO.h"

#include <algorithm>
#include <cmath>

// The parameter set and both display lines receive addresses of members of this same object, so it
// has to stay where it was built.
ZLFOEnvelope::ZLFOEnvelope() {
  EnvelopeState.Reset();
  ADSRParameters.Envelope = &ADSR;
  ThresholdOnLine.BindLine("On", &ThresholdOn.Value(), false);
  ThresholdOffLine.BindLine("Off", &ThresholdOff.Value(), true);
}

ZLFOEnvelope::~ZLFOEnvelope() = default;

void ZLFOEnvelope::SetupParameters(const ZLFOHelpTexts& help, bool inputBus) {
  LFOSetupNumber(LFOModulation, 0.0, 1.0, 0.0, "LFO modulation",
                 ZString("<name>LFO modulation</name> defines the amount of LFO modulation applied in addition to "
                         "the envelope. With 0% the modulator uses only the envelope; with 100% the modulator does "
                         "the same job as if the modulator were in <value>Normal</value> mode. To set the LFO "
                         "parameters switch to normal mode temporarily."));
  LFOSetModulationOption(LFOModulation);
  TriggerSource = kTriggerMIDI;
  ActionOn = kStartSingle;
  ActionOff = kStopSingle;
  Trigger.Init(nullptr, ZString("Trigger"), ZString(),
               ZString("<name>Trigger</name> button servers for manual triggering. It can be associated to other "
                       "modulators as well for example, so it enables you to trigger the envelope pretty much any "
                       "way."),
               false, 0, false);

  // The modulator's envelope is slower and fuller than the generator's own defaults.
  const struct {
    int32_t setting;
    double value;
  } defaults[] = {{ZADSRSettings::kAttack, 0.02}, {ZADSRSettings::kRelease, 0.2}, {ZADSRSettings::kSustain, 1.0}};
  // Each value goes into both Stored and Active, so the two agree from the start.
  for (const auto& d : defaults) {
    ADSR.Stored[d.setting] = d.value;
    ADSR.Active[d.setting] = d.value;
  }
  ADSR.ImmediateRelease = false;

  if (inputBus) {
    TriggerSource = kTriggerAudio;
    // The defaults lie 20 dB apart. A level between the two thresholds leaves the gate as it is,
    // so small movements around one of them do not start and stop the envelope again and again.
    LFOSetupNumber(ThresholdOn, -80.0, 0.0, -40.0, "Threshold on",
                   ZString("<name>Threshold On</name> defines the note-on level. When the input level rises above "
                           "it the envelope is started. Then it stays into the sustain stage until the level falls "
                           "below <reference>Threshold Off</reference> and the release stage is initiated."));
    LFOSetupNumber(ThresholdOff, -80.0, 0.0, -60.0, "Threshold off",
                   ZString("<name>Threshold Off</name> defines the note off level. When the input level rises above "
                           "<reference>Threshold On</reference>, the envelope is started. Then it stays into the "
                           "sustain stage until the level falls below this threshold off and the release stage is "
                           "initiated."));
    LFOSetupNumber(Attack, 0.0, 1.0, 0.01, "Detector Attack", help.Attack);
    Attack.SetShortName(ZString("Attack"));
    LFOSetupNumber(Release, 0.0, 10.0, 0.01, "Detector Release", help.Release);
    Release.SetShortName(ZString("Release"));
    ReleaseTimeMode = 0;
    LFOSetupNumber(Hold, 0.0, 10.0, 0.02, "Detector Hold", help.PeakHold);
    LFOSetupNumber(RMSLength, 0.0, 1.0, 0.02, "RMS length",
                   ZString("<name>RMS length</name> defines the window length used for smoothing the input. In most "
                           "cases the input waveform contains lots of separate peaks and short transients. All of "
                           "them would generate note-on events and the spaces between them would similarly cause "
                           "note-offs. RMS is used to smooth the input. The longer the window, the longer interval "
                           "it takes and the longer delay it exhibits. If it is too short, unpredictable behaviour "
                           "can be expected."));
    LFOSetupBandPass(BandPassMin, BandPassMax, BandPassQ,
                     "<name>Minimum</name> defines the high-pass filter cut-off frequency. The bandpass is "
                     "disabled if both frequencies are set to their limits, thus from 20Hz to 20kHz.",
                     "<name>Maximum</name> defines the low-pass filter cut-off frequency.The bandpass is disabled "
                     "if both frequencies are set to their limits, thus from 20Hz to 20kHz.");
  }
  Project = false;
  // With Project on, level 0 reads the shape at 0.75 and level 1 at 0.75 + 0.5 = 1.25, a full
  // period past 0.25. On a sine that window runs from the minimum up to the maximum.
  LFOSetupNumber(PhaseShift, 0.0, 1.0, 0.75, "Phase", ZString(ZLFOHelpTexts::kPhase));
  LFOSetModulationOption(PhaseShift);
  LFOSetupNumber(IntervalSize, 0.0, 2.0, 0.5, "Interval size", ZString(ZLFOHelpTexts::kInterval));
  LFOSetModulationOption(IntervalSize);
}

// ---- The modulator's envelope kind: its triggering by notes, the gate and the button ----

namespace {

// Equals ln(10) / 20, so exp(dB * kDecibelToLn) is 10^(dB / 20).
constexpr double kDecibelToLn = 0.11512925464970228;

bool IsSingleAction(int32_t action) { return action == 0 || action == 4; }

} // namespace

void ZLFO::ProcessNote(ZMIDINoteEvent& event) {
  if (!Enabled.IsOn() || Suspended) return;
  ZMIDIRetrigger::ProcessNote(event);
  const bool noteOn = event.kind == ZMIDINoteEvent::kNoteOn && event.value > 0.0;
  const bool noteOff = event.kind == ZMIDINoteEvent::kNoteOff || (event.kind == ZMIDINoteEvent::kNoteOn && !noteOn);
  if (Mode == kRandomizer) {
    if (noteOn && Randomizer.Mode == ZLFORandomizer::kChangeOnNote) {
      const uint32_t draw = ZRandom::Next32();
      // The factor is 1 / (2^32 - 1), so the largest draw would give exactly 1.0. Mapping that
      // draw to 0.0 keeps the value below 1.
      Randomizer.RandomValue = draw == 0xFFFFFFFFu ? 0.0 : double(draw) * 2.3283064370807974e-10;
    }
    return;
  }
  ZLFOEnvelope& e = Envelope;
  if (Mode != kEnvelope || e.TriggerSource == ZLFOEnvelope::kTriggerAudio || !(noteOn || noteOff)) return;
  // MIDIChannel 0 accepts all channels. Other settings are 1-based while event.channel is 0-based,
  // hence the + 1.
  if (e.MIDIChannel != 0 && event.channel + 1 != e.MIDIChannel) return;
  if (event.note < e.MIDINoteMin || event.note > e.MIDINoteMax) return;

  // The count includes this note on a note-on and no longer includes it on a note-off. Three keys
  // pressed and then let go give 1, 2, 3, 2, 1, 0; with actions 0 and 4 just the first and the
  // last of these get through.
  const int32_t held = event.channelCount;
  int32_t action;
  if (noteOn) {
    action = e.ActionOn;
    if (IsSingleAction(action)) {
      // Only the first of several held notes starts.
      if (held > 1) return;
      // A count above 0 means a start that no stop has matched yet, so this note is counted but
      // does not start the envelope again.
      const int32_t before = e.GateCount;
      e.GateCount = before + 1;
      if (before != 0) return;
    } else if (action == 3) {
      // Legato: only a note that joins a held one.
      if (held < 2) return;
    } else {
      e.GateCount = 0;
    }
  } else {
    action = e.ActionOff;
    if (IsSingleAction(action)) {
      // Only the end of the last held note stops.
      if (held > 0) return;
      // The lower bound of 1 keeps the count from going negative. A note-off without a counted
      // start leaves 0 and still releases, while 2 becomes 1 and waits.
      e.GateCount = std::max(e.GateCount, 1) - 1;
      if (e.GateCount != 0) return;
    } else {
      // With ActionOn 0 and ActionOff 5, this brings the count back from 1 to 0. If it stayed at
      // 1, the next single start would be counted but not carried out.
      e.GateCount = 0;
    }
  }
  ApplyEnvelopeAction(action, event.offset);
}

// Acts at offset 0, the start of the block, wherever in the block the level crossed the threshold.
void ZLFO::OnGateChange(bool open) { ApplyEnvelopeAction(open ? Envelope.ActionOn : Envelope.ActionOff, 0); }

// The number alone decides, whichever setting it came from. Action 2 resets the state first, so
// the attack begins from idle; 0, 1 and 3 start from the present state, which during a release
// means from the level reached. Numbers outside the table, such as 6, do nothing.
void ZLFO::ApplyEnvelopeAction(int32_t action, int32_t offset) {
  ZLFOEnvelope& e = Envelope;
  switch (action) {
    case 2:
      e.EnvelopeState.Reset();
      [[fallthrough]];
    case 0:
    case 1:
    case 3:
      e.ADSR.Trigger(e.EnvelopeState, double(offset));
      break;
    case 4:
    case 5:
      e.ADSR.Release(e.EnvelopeState, double(offset), true);
      break;
    default:
      break;
  }
}

// Gate and button come before the envelope is read, so a start or release found in this block
// already shapes its value. With n = 0 the gate and the displays are skipped, but the button and
// the value are still handled.
double ZLFO::ProcessEnvelope(double s, const float* const* channels, int32_t analysed, int32_t channelCount,
                             int32_t n) {
  ZLFOEnvelope& e = Envelope;
  if (e.ADSR.RebuildFlag) {
    e.ADSR.RebuildFlag = false;
    e.ADSR.Update();
  }
  if (EnvelopeDetectorChanged) {
    EnvelopeDetectorChanged = false;
    e.ADSR.Update();
    SetupDetector();
  }

  if (n >= 1) {
    // While this stays null, the displays are fed zeros to keep moving with time, and GateCount
    // keeps its last state.
    const float* level = nullptr;
    int32_t count = 0;
    if (HasInputBus() && e.TriggerSource == ZLFOEnvelope::kTriggerAudio && analysed >= 1 && Detector) {
      level = AnalyzeLevel(channels, analysed, channelCount, false, false, e.BandPassMin.GetProcessing(),
                           e.BandPassMax.GetProcessing(), e.BandPassQ.GetProcessing());
      count = std::min(analysed, Detector->PreparedFrames());
    }
    if (level && count >= 1) {
      const float on = float(std::exp(e.ThresholdOn.GetProcessing() * kDecibelToLn));
      const float off = float(std::exp(e.ThresholdOff.GetProcessing() * kDecibelToLn));
      // At most one change a block: the first crossing of the threshold that applies.
      const bool open = e.GateCount > 0;
      // The scan ends at the first crossing. If 64 loud frames are followed by 192 silent ones,
      // the gate opens and the silence goes unseen; a silent next block closes it. A NaN level
      // fails both comparisons and changes nothing.
      bool now = open;
      for (int32_t i = 0; i < count && now == open; ++i) now = open ? !(level[i] < off) : on < level[i];
      if (e.Meters2.IsEnabled()) {
        float roots[64];
        // The roots go out in pieces that fit the stack buffer: 150 frames make 64, 64 and 22.
        for (int32_t done = 0; done < count; done += 64) {
          const int32_t k = std::min(64, count - done);
          for (int32_t i = 0; i < k; ++i) roots[i] = std::sqrt(std::max(level[done + i], 0.0f));
          e.SamplePanel.PushSamples(roots, k);
          e.Meters2.PushGraphSamples(roots, k, ZMeters::kLevelGraph);
        }
      }
      if (now != open) OnGateChange(now);
      e.GateCount = now ? 1 : 0;
    } else {
      e.SamplePanel.PushConstant(0.0, n);
      e.Meters2.PushGraphConstant(0.0f, n, ZMeters::kLevelGraph);
    }
  }

  const bool trigger = e.Trigger.IsOn();
  // Comparing with the previous block gives one start for a held button. GateCount is neither read
  // nor changed here.
  if (trigger != e.TriggerPrevious) ApplyEnvelopeAction(trigger ? e.ActionOn : e.ActionOff, 0);
  e.TriggerPrevious = trigger;

  e.ADSR.SetTempo(e.EnvelopeState, owner_ ? owner_->HostTime().tempo : 120.0);
  // Catches a rebuild requested since the check at the top, before the level is read.
  if (e.ADSR.RebuildFlag) {
    e.ADSR.RebuildFlag = false;
    e.ADSR.Update();
  }
  const double raw = e.ADSR.GetValue(e.EnvelopeState, double(n));
  // std::clamp would let a NaN through, so non-finite levels become 0 first.
  EnvelopeLevel = std::isfinite(raw) ? std::clamp(raw, 0.0, 1.0) : 0.0;
  const double x = e.Project ? ShapeAt(EnvelopeLevel * e.IntervalSize.GetProcessing() + e.PhaseShift.GetProcessing())
                             : std::clamp(2.0 * EnvelopeLevel - 1.0, -1.0, 1.0);
  // Weight 0 gives the envelope alone and 1 the oscillator alone. With x = 1, s = -1 and weight
  // 0.25 the value is 0.5.
  const double value = x + (s - x) * e.LFOModulation.GetProcessing();
  if (n >= 1) {
    e.ConstantPanel.PushConstant(value * 0.5 + 0.5, n);
    e.Meters2.PushGraphConstant(float(value * 0.5 + 0.5), n, ZMeters::kOutputGraph);
    if (channels && analysed >= 1) e.ChannelPanel.PushLevels(channels, analysed, channelCount);
  }
  return value;
}
