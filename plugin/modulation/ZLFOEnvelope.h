// ZLFOEnvelope.h
//
// The settings and running state of the modulator's Envelope kind: the envelope
// generator with its parameter set, what starts it (MIDI notes, the input level through
// a gate with two thresholds and its own level detector, or the "Trigger" switch), the
// window of the oscillator shape the value is read through, the share of oscillator mixed
// in, and the detector display.
//
//   ZLFOEnvelope envelope;                    // notes 0..127 on any channel
//   envelope.SetupParameters(help, true);     // with an input bus: triggered by level
//
// A plain aggregate owned by the modulator. Set-up allocates and runs on the thread that
// builds the plug-in.
#pragma once

#include "library/modulation/ZADSR.h"
#include "library/modulation/ZMeters.h"
#include "plugin/modulation/ZADSRParameters.h"
#include "plugin/modulation/ZLFOFollower.h"
#include "plugin/parameters/ZParameterSwitch.h"

#include <cstdint>

class ZLFOEnvelope {
public:
  enum : int32_t { kTriggerMIDI = 0, kTriggerAudio = 1 };
  enum : int32_t { kStartSingle = 0, kStopSingle = 4 };

  ZLFOEnvelope();
  ~ZLFOEnvelope();
  ZLFOEnvelope(const ZLFOEnvelope&) = delete;
  ZLFOEnvelope& operator=(const ZLFOEnvelope&) = delete;

  // Registers the parameters in order; the audio-trigger ones only with an input bus.
  // Also gives the generator its modulator defaults (attack 0.02 s, release 0.2 s,
  // sustain 1, no immediate release).
  void SetupParameters(const ZLFOHelpTexts& help, bool inputBus);

  ZParameterPercent LFOModulation{0.0, 1.0};
  ZADSR ADSR;
  ZADSRParameters ADSRParameters;
  ZADSRState EnvelopeState;
  int32_t GateCount = 0;
  bool Project = false;
  ZParameterPhase PhaseShift{0.0, 1.0};
  ZParameterPhase IntervalSize{0.0, 1.0};
  int32_t TriggerSource = kTriggerMIDI;
  int32_t ActionOn = kStartSingle;
  int32_t ActionOff = kStopSingle;
  ZParameterSwitch Trigger;
  bool TriggerPrevious = false;
  int32_t MIDIChannel = 0;
  int32_t MIDINoteMin = 0;
  int32_t MIDINoteMax = 127;
  ZParameterNumber ThresholdOn;
  ZParameterNumber ThresholdOff;
  ZLevelGraphItem ThresholdOnLine;
  ZLevelGraphItem ThresholdOffLine;
  ZParameterTime Attack{0.0, 1.0};
  ZParameterTime Release{0.0, 1.0};
  ZParameterTime Hold{0.0, 1.0};
  ZParameterTime RMSLength{0.0, 1.0};
  int32_t ReleaseTimeMode = 0;
  ZParameterFrequencyLowOff BandPassMin;
  ZParameterFrequencyHighOff BandPassMax;
  ZParameterBandwidth BandPassQ;
  ZMeters Meters2;
  // The modulator's output, the analysed level and the extent of the input channels.
  ZLinearMeterPanel ConstantPanel;
  ZLevelMeterPanel SamplePanel;
  ZHistoryPanel ChannelPanel;
};
