// The chorus's parameters: two panels, their rows in the order the editor shows them, the
// output gain only outside a multiband chorus and without per-parameter modulation.
#include "modules/chorus/ZChorus.h"

#include "modules/modulation/ZModuleSupport.h"

namespace {

// An entry's position is the selector's value, so the order must agree with kPanorama (0), kPhase
// (1), kHaas2 (2) and kHaas32 (6) in the class. From entry 2 on the delay doubles with each step:
// entry 4 is 2 ms doubled twice, 8 ms.
const char* const kSpreadModeNames[] = {"Panorama",    "Phase",        "Haas (2 ms)", "Haas (4 ms)",
                                        "Haas (8 ms)", "Haas (16 ms)", "Haas (32 ms)"};

const char kDryWetHelp[] =
    "<name>Dry/Wet</name> defines how powerful the effect is. Please note that it also affects the amount of dry signal.";
const char kRangeHelp[] = "<name>Range</name> defines frequency delay line size.";
const char kDelayHelp[] = "<name>Delay</name> defines chorus voice predelay.";
const char kVoicesHelp[] = "<name>Voices</name> determines number of voices to be generated.";
const char kSaturationHelp[] = "<name>Saturation</name> defines amount of saturation applied to the chorus signal.";
const char kSpreadHelp[] = "<name>Spread</name> defines amount of panorama-based stereo-spread.";
const char kSpreadModeHelp[] =
    "<name>Spread mode</name> defines the way chorus voices are used to provide stereizing effect. Default "
    "<value>panorama</value> mode pans each voice into the stereo somewhere. <value>Phase</value> mode moves each "
    "voice channel in time. <value>Haas</value> modes move provide combination of both, based on the well-known "
    "Haas-delays, which is considered more natural for moving audio in stereo.Please note that panorama and Haas "
    "modes are used effectively only for stereo outputs (not surround).";
const char kFeedbackHelp[] =
    "<name>Feedback</name> determines how much of the signal is returned to the input after the delay time. The "
    "feedback line is equipped with a limiter to prevent infinite feedback, but you can still experience loud output "
    "when using high feedback values.";
const char kFeedbackDelayHelp[] = "<name>Feedback delay</name> controls the delay in the feedback path.";
const char kGainHelp[] = "<name>Output gain</name> defines output gain.";
const char kDepthVariabilityHelp[] =
    "<name>Depth variability</name> determines how the depth is varying between voices. The more nonzero the value "
    "is, the more chaotic and analog the sound is.";
const char kRateVariabilityHelp[] =
    "<name>Rate variability</name> determines how the rate is varying between voices. The more nonzero the value is, "
    "the more chaotic and analog the sound is.";
const char kRangeVariabilityHelp[] =
    "<name>Range variability</name> determines how the range is varying between voices. The more nonzero the value "
    "is, the more chaotic and analog the sound is.";
const char kDelayVariabilityHelp[] =
    "<name>Delay variability</name> determines how the delay is varying between voices. The more nonzero the value "
    "is, the more chaotic and analog the sound is.";
const char kMinFrequencyHelp[] = "<name>Min frequency</name> defines minimal chorus signal frequency.";
const char kMaxFrequencyHelp[] = "<name>Max frequency</name> defines maximal chorus signal frequency.";
const char kTremoloHelp[] =
    "<name>Tremolo</name> defines how powerful additional tremolo effect is. It affects which part of the chorus "
    "signal is passed.";
const char kVoiceTremoloHelp[] =
    "<name>Voice tremolo</name> defines how powerful additional tremolo effect is. It affects single voices as opposed "
    "to normal tremolo.";
const char kTremoloPhaseHelp[] =
    "<name>Tremolo phase</name> defines phase offset of the tremolo generator compared with the chorus shape "
    "generator.";

} // namespace

// Gives each parameter its range and starting value, then registers it with Init, and only then
// sets colours, modulation and short names. The base set-up runs first. The last step enters nine
// parameters in the bookkeeping, which both block processors rely on.
void ZChorus::SetupParameters() {
  ZAudioPlugin::SetupParameters();
  using S = ZModuleSupport;
  // Has to be settled before the Gain row below. It is false when modulation is offered, or when
  // either the host or this module itself goes by ZChorusMB, so a band core carries no gain of its
  // own.
  gainPresent_ = !IsModulationOffered() && !HostIdEquals(ZString("ZChorusMB")) &&
                 GetCreationId() != ZString("ZChorusMB");
  // Applied to exactly the nine parameters that the bookkeeping list at the end also holds. A
  // parameter given modulation here but left out there would have no status for
  // ProcessModulatedPiece to read.
  auto modulate = [this](ZModulatableParameter& p) { S::EnableModulationIfOffered(*this, p); };
  // Shared by the percent rows: the range and starting value are set before Init registers the
  // parameter. It leaves origin, colour and modulation to the caller, since these differ from row
  // to row.
  auto percent = [&](ZParameterPercent& p, double min, double max, double initial, const char* name, const char* id,
                     const char* help) {
    S::PrepareValue(p.Value(), min, max, initial);
    p.Init(this, ZString(name), ZString(id), ZString(help));
  };

  MainPanel.Init(this, ZString("Main parameters"), ZString("Main"), ZString(), false);
  S::PrepareValue(DryWet.Value(), 0.0, 2.0, 1.0);
  // The origin is a position along the range, not a value: 0.5 on 0 to 2 is the starting value 1.
  // Above 1 the level compensation stays put, because LevelFactor clamps the value to 1.
  DryWet.Value().SetOrigin(0.5);
  // The second string is the identifier that settings elements use behind a #, here #Depth
  // although the title says Dry/Wet. Changing an identifier would part the parameter from settings
  // stored under the old one.
  DryWet.Init(this, ZString("Dry/Wet"), ZString("Depth"), ZString(kDryWetHelp));
  modulate(DryWet);
  SetupRate(0.01, HasWideRateRange() ? 100.0 : 20.0, 0.1);
  S::PrepareValue(Range.Value(), 0.0001, 0.1, 0.01);
  Range.Init(this, ZString("Range"), ZString("Range"), ZString(kRangeHelp));
  modulate(Range);
  S::PrepareValue(Delay.Value(), 0.0, 0.5, 0.005);
  Delay.Init(this, ZString("Delay"), ZString("Delay"), ZString(kDelayHelp));
  modulate(Delay);
  // The count also feeds the level compensation, a factor of 10^(-0.03 V) at full wet: about 0.87
  // for the 2 voices set here and about 0.5 for 10.
  Voices.Value().SetRange(1, 10);
  Voices.Value().SetDefault(2);
  Voices.Value().Set(2);
  Voices.Init(this, ZString("Voices"), ZString("Voices"), ZString(kVoicesHelp));
  // With NarrowOption the saturation starts at 0, so blocks run a NoSat member until the value
  // moves. Otherwise it starts at 0.1 and a Sat member runs.
  percent(Saturation, 0.0, 1.0, NarrowOption ? 0.0 : 0.1, "Saturation", "Saturation", kSaturationHelp);
  Saturation.SetColour(0xFF7F0000);
  modulate(Saturation);
  percent(Spread, 0.0, 1.0, 1.0, "Spread", "Spread", kSpreadHelp);
  Spread.SetColour(0xFF007F7D);
  modulate(Spread);
  // The 7 must stay equal to the number of entries in kSpreadModeNames, as the selector gets only
  // a bare pointer.
  SpreadMode.Value().SetOptions(kSpreadModeNames, 7);
  SpreadMode.Init(this, ZString("Spread mode"), ZString("spreadmode"), ZString(kSpreadModeHelp), kPanorama);
  SpreadMode.SetColour(0xFF007F7D);
  percent(Feedback, -1.0, 1.0, 0.0, "Feedback", "Feedback", kFeedbackHelp);
  // Puts the origin in the middle of -1 to 1, which is the value 0, no feedback.
  Feedback.Value().SetOrigin(0.5);
  Feedback.SetOrderNumber(802);
  Feedback.SetColour(0xFF7F0000);
  modulate(Feedback);
  S::PrepareValue(FeedbackDelay.Value(), 0.0, 1.0, 0.01);
  FeedbackDelay.Init(this, ZString("Feedback delay"), ZString("FeedbackDelay"), ZString(kFeedbackDelayHelp));
  FeedbackDelay.SetOrderNumber(802);
  FeedbackDelay.SetColour(0xFF7F0000);
  modulate(FeedbackDelay);
  // Without this branch Gain is a member that was never initialised, which is why ProcessChunk
  // tests gainPresent_ before it touches the parameter.
  if (gainPresent_) {
    S::PrepareValue(Gain.Value(), -24.0, 24.0, -6.0);
    Gain.Init(this, ZString("Gain"), ZString("gain"), ZString(kGainHelp));
    Gain.SetShortName(ZString("Output"));
  }

  AdvancedPanel.Init(this, ZString("Advanced parameters"), ZString("Advanced"), ZString(), false);
  // The four variabilities are neither offered for modulation nor entered in the bookkeeping, so
  // the processors keep no ramp or curve for them.
  percent(DepthVariability, -1.0, 1.0, 0.0, "Depth variability", "DepthVariability", kDepthVariabilityHelp);
  DepthVariability.SetShortName(ZString("Depth var"));
  DepthVariability.Value().SetOrigin(0.5);
  // Unlike the other three variabilities this one starts away from zero. The 0.5 here is a value,
  // while the 0.5 given to SetOrigin below is a position and stands for the value 0.
  percent(RateVariability, -1.0, 1.0, 0.5, "Rate variability", "RateVariability", kRateVariabilityHelp);
  RateVariability.SetShortName(ZString("Rate var"));
  RateVariability.Value().SetOrigin(0.5);
  percent(RangeVariability, -1.0, 1.0, 0.0, "Range variability", "RangeVariability", kRangeVariabilityHelp);
  RangeVariability.SetShortName(ZString("Range var"));
  RangeVariability.Value().SetOrigin(0.5);
  percent(DelayVariability, -1.0, 1.0, 0.0, "Delay variability", "DelayVariability", kDelayVariabilityHelp);
  DelayVariability.SetShortName(ZString("Delay var"));
  DelayVariability.Value().SetOrigin(0.5);
  // Starts at the bottom of its range, and Max frequency at the top of the same range. Each filter
  // is off at its own end, so a new chorus has no band limits until one of the two is moved.
  S::PrepareValue(MinFrequency.Value(), 20.0, 20000.0, 20.0);
  MinFrequency.InitFrequency(this, ZString("Min frequency"), ZString("MinFreq"), ZString(kMinFrequencyHelp));
  MinFrequency.SetShortName(ZString("Min"));
  S::PrepareValue(MaxFrequency.Value(), 20.0, 20000.0, 20000.0);
  // Position 1.0 is the top of the range, 20000, so the origin coincides with the starting value.
  MaxFrequency.Value().SetOrigin(1.0);
  MaxFrequency.InitFrequency(this, ZString("Max frequency"), ZString("MaxFreq"), ZString(kMaxFrequencyHelp));
  MaxFrequency.SetShortName(ZString("Max"));
  percent(Tremolo, -1.0, 1.0, 0.0, "Tremolo", "Tremolo", kTremoloHelp);
  Tremolo.Value().SetOrigin(0.5);
  modulate(Tremolo);
  percent(VoiceTremolo, -1.0, 1.0, 0.0, "Voice tremolo", "VoiceTremolo", kVoiceTremoloHelp);
  VoiceTremolo.Value().SetOrigin(0.5);
  modulate(VoiceTremolo);
  S::PrepareValue(TremoloPhase.Value(), 0.0, 1.0, 0.0);
  TremoloPhase.Init(this, ZString("Tremolo phase"), ZString("TremoloPhase"), ZString(kTremoloPhaseHelp));

  SetupLFOOverride();
  TempoSync.Setup(this);
  SetupShape();

  // Emptied first so that a second set-up does not append the nine entries again behind the old
  // ones.
  bookkeeping_.Clear();
  // The order is a contract with ProcessModulatedPiece, which reads Range as entry 0 and the other
  // eight by position. Insert or move an entry only together with its floating array. The casts
  // give the braced list one element type, without which the loop would not compile.
  for (ZValueParameter* p : {static_cast<ZValueParameter*>(&Range), static_cast<ZValueParameter*>(&Delay),
                             static_cast<ZValueParameter*>(&Spread), static_cast<ZValueParameter*>(&FeedbackDelay),
                             static_cast<ZValueParameter*>(&DryWet), static_cast<ZValueParameter*>(&Feedback),
                             static_cast<ZValueParameter*>(&Tremolo), static_cast<ZValueParameter*>(&VoiceTremolo),
                             static_cast<ZValueParameter*>(&Saturation)})
    bookkeeping_.Add(*p);
}
