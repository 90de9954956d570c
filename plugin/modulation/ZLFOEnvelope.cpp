#include "plugin/modulation/ZLFOEnvelope.h"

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
  for (const auto& d : defaults) {
    ADSR.Stored[d.setting] = d.value;
    ADSR.Active[d.setting] = d.value;
  }
  ADSR.ImmediateRelease = false;

  if (inputBus) {
    TriggerSource = kTriggerAudio;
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
  LFOSetupNumber(PhaseShift, 0.0, 1.0, 0.75, "Phase", ZString(ZLFOHelpTexts::kPhase));
  LFOSetModulationOption(PhaseShift);
  LFOSetupNumber(IntervalSize, 0.0, 2.0, 0.5, "Interval size", ZString(ZLFOHelpTexts::kInterval));
  LFOSetModulationOption(IntervalSize);
}
