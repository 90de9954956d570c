// ZLFOFollower.h
//
// The settings of the modulator's Follower kind: the level detector's times, the
// mapping of input level to value ("Level min" .. "Level max" in dB), the band-pass in
// front of the detector, the threshold maximiser, the window of the oscillator shape the
// value is read through, the share of oscillator mixed in, and what the detector display
// shows (two level lines, a meter set and three meter panels).
//
//   ZLFOFollower follower;                    // unregistered, class defaults
//   follower.SetupParameters(help);           // ranges, defaults, ids ("Level min", ...)
//
// A plain aggregate owned by the modulator. Set-up allocates and runs on the thread that
// builds the plug-in.
#pragma once

#include "library/modulation/ZMeters.h"
#include "plugin/modulation/ZGainValue.h"
#include "plugin/modulation/ZLFOParameterSetup.h"
#include "plugin/modulation/ZLevelGraphItem.h"
#include "plugin/modulation/ZMeterPanel.h"
#include "plugin/parameters/ZParameterFrequencyOff.h"
#include "plugin/parameters/ZParameterNumber.h"
#include "plugin/parameters/ZParameterPercent.h"
#include "plugin/parameters/ZParameterPhase.h"
#include "plugin/parameters/ZParameterTime.h"
#include "plugin/parameters/ZValueCurves.h"

#include <cstdint>

// The band-pass bandwidth: 0..1 as built, format "{0.4}", on a fourth-root scale; key
// steps move the position by 0.00025.
class ZBandwidthValue : public ZFourthRootCurveT<ZValue> {
public:
  ZBandwidthValue(const ZValueStorage& storage, double min, double max);
  bool IncrementSteps(int32_t count) override { return IncrementNormalized(count); }
};

class ZParameterBandwidth : public ZValueParameterT<ZBandwidthValue> {
public:
  ZParameterBandwidth() : ZValueParameterT<ZBandwidthValue>(0.0, 1.0) {}
};

// The band-pass trio of the follower and the envelope detector: "Bandpass min" (20 Hz,
// "Off"), "Bandpass max" (20 kHz, "Off"), "Bandpass Q" (0.05 .. 10, 0.7071), short names
// "Min", "Max", "Q", modulation option bit 0 set.
void LFOSetupBandPass(ZParameterFrequencyLowOff& min, ZParameterFrequencyHighOff& max, ZParameterBandwidth& q,
                      const char* minHelp, const char* maxHelp);

class ZLFOFollower {
public:
  enum : int32_t { kLogarithmicMode = 2 };

  ZLFOFollower();
  ~ZLFOFollower();
  ZLFOFollower(const ZLFOFollower&) = delete;
  ZLFOFollower& operator=(const ZLFOFollower&) = delete;

  // Registers the parameters with their ranges, defaults and help texts, in order, and
  // sets the plain settings.
  void SetupParameters(const ZLFOHelpTexts& help);

  ZParameterPercent LFOModulation{0.0, 1.0};
  ZParameterTime Attack{0.0, 1.0};
  ZParameterTime Release{0.0, 1.0};
  ZParameterTime Hold{0.0, 1.0};
  ZParameterTime RMSLength{0.0, 1.0};
  ZParameterTime Delay{0.0, 1.0};
  int32_t ReleaseTimeMode = 0;
  bool Project = false;
  ZParameterPhase PhaseShift{0.0, 1.0};
  ZParameterPhase IntervalSize{0.0, 1.0};
  bool Maximize = false;
  int32_t FollowerMode = kLogarithmicMode;
  ZParameterNumber LevelMin;
  ZParameterNumber LevelMax;
  ZLevelGraphItem LevelMinLine;
  ZLevelGraphItem LevelMaxLine;
  ZParameterGainRamp Threshold;
  ZParameterFrequencyLowOff BandPassMin;
  ZParameterFrequencyHighOff BandPassMax;
  ZParameterBandwidth BandPassQ;
  ZMeters Meters2;
  // The modulator's output, the analysed level and the extent of the input channels.
  ZLinearMeterPanel ConstantPanel;
  ZLevelMeterPanel SamplePanel;
  ZHistoryPanel ChannelPanel;
};
