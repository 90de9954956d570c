/*
 * Prepares the settings with which the modulator follows the input level, along with a band-pass
 * set-up and help texts that the envelope kind uses as well. The constructor ties the two display
 * lines to the level limits. SetupParameters then gives the parameters their ranges, defaults and
 * ids and resets the plain settings beside them. No audio is handled in this code.
 */
#include "plugin/modulation/ZLFOFollower.h"

const char* const ZLFOHelpTexts::kPhase =
    "<name>Phase</name> defines the offset from zero of the signal curve. By default it is 75%, because when you "
    "look at common oscillator shapes, such as a sine or triangle, at position 75% its value is minimal. Then when "
    "you look at the right side, the value is growing up to the 25%, where it becomes the maximum.";
const char* const ZLFOHelpTexts::kInterval =
    "<name>Interval</name> defines the size of the interval from the oscillator shape in addition to "
    "<control>Phase</control>. As a result, phase defines where you start on the shape and interval specifies size "
    "of the window on the shape. Default value is 50% as for example sine grows from minimum to maximum in 50% of "
    "the period.";

// The limits go straight to the base class. ZParameterBandwidth builds the value with 0..1, and
// LFOSetupBandPass later replaces that range with 0.05..10.
ZBandwidthValue::ZBandwidthValue(const ZValueStorage& storage, double min, double max)
    : ZFourthRootCurveT<ZValue>(storage, min, max) {
  format_ = ZString("{0.4}");
}

// The lines keep to this object's own level values by address, so the object must not move
// afterwards.
ZLFOFollower::ZLFOFollower() {
  LevelMinLine.BindLine("Level Min", &LevelMin.Value(), false);
  LevelMaxLine.BindLine("Level Max", &LevelMax.Value(), true);
}

// The two frequencies keep the range of their parameter class and get a default alone, while the Q
// gets a range as well. By the help texts, the defaults of 20 Hz and 20 kHz are the settings at
// which the band-pass is disabled, so it starts out disabled.
void LFOSetupBandPass(ZParameterFrequencyLowOff& min, ZParameterFrequencyHighOff& max, ZParameterBandwidth& q,
                      const char* minHelp, const char* maxHelp) {
  LFOSetupDefault(min, 20.0, "Bandpass min", ZString(minHelp));
  min.SetShortName(ZString("Min"));
  LFOSetModulationOption(min);
  LFOSetupDefault(max, 20000.0, "Bandpass max", ZString(maxHelp));
  max.SetShortName(ZString("Max"));
  LFOSetModulationOption(max);
  // The origin is a position on the 0..1 scale, not a frequency, so 1.0 is the upper end of the
  // range.
  max.Value().SetOrigin(1.0);
  LFOSetupNumber(q, 0.05, 10.0, 0.7071067811865476, "Bandpass Q",
                 ZString("<name>Q</name> defines the bandwidth for the high-pass and low-pass filters."));
  q.SetShortName(ZString("Q"));
  LFOSetModulationOption(q);
}

ZLFOFollower::~ZLFOFollower() = default;

// The sequence of calls is the registration order. Plain settings such as Maximize and
// FollowerMode are assigned directly and are not registered.
void ZLFOFollower::SetupParameters(const ZLFOHelpTexts& help) {
  LFOSetupNumber(LFOModulation, 0.0, 1.0, 0.0, "LFO modulation",
                 ZString("<name>LFO modulation</name> defines the amount of LFO modulation to be applied in addition "
                         "to the follower. With 0% the modulator uses only the follower; with 100% the modulator "
                         "does the same job as if the modulator were in <value>Normal</value> mode. To set the LFO "
                         "parameters switch to normal mode temporarily."));
  Maximize = false;
  FollowerMode = kLogarithmicMode;
  LFOSetupNumber(LevelMin, -120.0, 0.0, -50.0, "Level min",
                 ZString("<name>Level min</name> defines the minimum input level that is transformed into a "
                         "modulator value of 0%. For example if you set the minimum / maximum levels to -50dB ... "
                         "-20dB, then an input level of -50dB or lower results in a value of 0% and an input level "
                         "at -20dB or above results in 100%."));
  LFOSetupNumber(LevelMax, -120.0, 0.0, 0.0, "Level max",
                 ZString("<name>Level max</name> defines the maximum input level that is transformed into a "
                         "modulator value of 100%. For example if you set the minimum / maximum levels to -50dB ... "
                         "-20dB, then an input level of -50dB or lower results in a value of 0% and an input level "
                         "at -20dB or above results in 100%."));
  // Level max ends at 0 dB, which is also its default, so the origin at 1.0 coincides with the
  // default value.
  LevelMax.Value().SetOrigin(1.0);
  LFOSetupNumber(Attack, 0.0, 1.0, 0.01, "Attack", help.Attack);
  LFOSetupNumber(Release, 0.0, 10.0, 0.1, "Release", help.Release);
  ReleaseTimeMode = 0;
  LFOSetupNumber(Hold, 0.0, 10.0, 0.0, "Hold", help.PeakHold);
  LFOSetupNumber(RMSLength, 0.0, 1.0, 0.01, "RMS length", help.RMSLength);
  // RMS length and Delay get the modulation option here, while Attack, Release and Hold are
  // registered without it.
  LFOSetModulationOption(RMSLength);
  LFOSetupNumber(Delay, 0.0, 10.0, 0.0, "Delay",
                 ZString("<name>Delay</name> defines how much the follower output should be delayed. It is a "
                         "powerful way to keep attacks intact for example."));
  Delay.SetFlag(ZParameterBase::kImmediate, true);
  LFOSetModulationOption(Delay);
  Project = false;
  LFOSetupNumber(PhaseShift, 0.0, 1.0, 0.75, "Phase", ZString(ZLFOHelpTexts::kPhase));
  LFOSetModulationOption(PhaseShift);
  LFOSetupNumber(IntervalSize, 0.0, 2.0, 0.5, "Interval size", ZString(ZLFOHelpTexts::kInterval));
  LFOSetModulationOption(IntervalSize);
  // Registered whether or not Maximize is on, so switching that setting later needs no further
  // set-up.
  LFOSetupNumber(Threshold, 0.0, 1.0, 0.025, "Threshold",
                 ZString("<name>Maximize</name> enables threshold-based maximization. Normally the input signal is "
                         "used to drive the level follower. In this mode however each input sample is treated as 0 "
                         "or 1, depending on whether it is below or above the threshold. As a result you can get "
                         "very fast and sharp transitions."));
  LFOSetupBandPass(BandPassMin, BandPassMax, BandPassQ,
                   "<name>Minimum</name> defines the high-pass filter cut-off frequency. The band-pass is disabled "
                   "if both the minimum and maximum frequencies are set to their limits, thus from 20Hz to 20kHz.",
                   "<name>Maximum</name> defines the low-pass filter cut-off frequency. The band-pass is disabled "
                   "if both the minimum and maximum frequencies are set to their limits, thus from 20Hz to 20kHz.");
}
