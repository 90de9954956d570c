/*
 * Sets up the pitch-following kind of the modulator and keeps one pitch detector per FFT size.
 * SetupParameters registers the controls with their defaults. PrepareDetectors builds and
 * configures a detector for each prepared size, with WindowSize converting the nominal size to the
 * sample rate and Accuracy setting the frame overlap. DetectorFor hands out the detector for a
 * size exponent and creates it on first use. PitchDetector merely points at a detector held by
 * Detectors or Extra, so it is cleared whenever they are prepared again or destroyed.
 */
#include "plugin/modulation/ZLFOPitch.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// An integer parameter: range before registration, the default after it.
void SetupInteger(ZParameterInt& p, int32_t min, int32_t max, int32_t fallback, const char* id, const char* help) {
  // The range comes first so that the fallback is set against the final limits; the fallback has
  // to lie between min and max.
  p.Value().SetRange(min, max);
  p.Init(nullptr, ZString(id), ZString(), ZString(help));
  p.Value().SetDefault(fallback);
  p.Value().Set(fallback);
  // Marks the value as changed explicitly, so this does not depend on what Set does when the
  // fallback equals the stored value.
  p.Value().GetStorage().SetChanged();
}

} // namespace

// The position in this array is the option's index, and the 0 passed to Init in SetupParameters
// selects "Robust". Reordering the names would change what an index means, and the count given to
// SetOptions has to match the array.
const char* const ZLFOPitch::kDetectionModes[3] = {"Robust", "Spectrum", "Loudest frequency"};

ZPitchShiftParameters::ZPitchShiftParameters() {
  for (ZParameterInt* p : {&ShiftOctaves, &ShiftSemitones}) p->Value().SetFormat(ZString("{+0}"));
}

ZLFOPitch::ZLFOPitch() { PitchDetectionMode.Value().SetOptions(kDetectionModes, 3); }

// The plain pointer is dropped before the detectors it may point at are destroyed.
ZLFOPitch::~ZLFOPitch() {
  PitchDetector = nullptr;
  Extra.reset();
  for (auto& detector : Detectors) detector.reset();
}

// Scales a size given for 48 kHz to the actual rate, then picks the nearest power of two so that
// the window covers about the same time. For n = 4096, 44100 Hz gives 3763 and so 4096, 96000 Hz
// gives 8192, and 22050 Hz gives 1882 and so 2048.
int32_t ZLFOPitch::WindowSize(double sampleRate, int32_t n) {
  // The factor is 1 / 48000. A product that is not finite ends up as 0 below, not as the largest
  // size, because converting a NaN to an integer is undefined.
  const double raw = std::rint(double(n) * sampleRate * 2.0833333333333333e-05);
  // Rates and sizes no host gives are kept inside the FFT's range.
  const int32_t l = int32_t(std::clamp(std::isfinite(raw) ? raw : 0.0, 0.0, double(ZFFT::kMaxSize)));
  // Results of 0, 1 and 2 go back unrounded, so the caller has to deal with sizes too small for a
  // frame.
  if (l < 3) return l;
  int32_t p = 2;
  while (p < l) p <<= 1;
  // Here p is the first power of two not below l, and p / 2 the one before it. A tie goes to the
  // smaller: 6 lies 2 away from both 8 and 4 and gives 4.
  return std::abs(p - l) < std::abs(p / 2 - l) ? p : p / 2;
}

// The first request for a size allocates. PrepareDetectors asks for each prepared exponent, so
// later requests in that range find their detector already built. The reference stays owned by
// this object.
ZPitchDetector& ZLFOPitch::DetectorFor(int32_t exponent) {
  if (exponent >= kMinFFTSize && exponent <= kMaxFFTSize) {
    auto& slot = Detectors[exponent - kMinFFTSize];
    if (!slot) slot = std::make_unique<ZPitchDetector>();
    return *slot;
  }
  // An exponent outside the prepared sizes (a changed range) shares one detector.
  if (!Extra) Extra = std::make_unique<ZPitchDetector>();
  return *Extra;
}

void ZLFOPitch::PrepareDetectors(double sampleRate) {
  // Written as a negated comparison so that a NaN rate is turned away too. The existing detectors
  // then stay as they were.
  if (!(sampleRate >= 1.0)) return;
  // The overlap rises with the square of the distance from full accuracy: 0 gives 0.7, the default
  // 0.8 gives 0.9832 and 1 gives 0.995. Accuracy is read once per call, so a new setting reaches
  // the detectors at the next call.
  const double overlap = 0.995 - 0.295 * (1.0 - Accuracy.GetProcessing()) * (1.0 - Accuracy.GetProcessing());
  for (int32_t e = kMinFFTSize; e <= kMaxFFTSize; ++e) {
    ZPitchDetector& d = DetectorFor(e);
    const int32_t w = WindowSize(sampleRate, 1 << e);
    // A window below 2 becomes frame size 0. Exponent 8 at a rate of 100 Hz, for instance, scales
    // to 1 and is stored as 0. The fields are filled in before Setup is called on the detector.
    d.FrameSize = w >= 2 ? w : 0;
    d.Overlap = overlap;
    d.Core.SampleRate = sampleRate;
    d.Setup();
  }
  PitchDetector = nullptr;  // the next block takes the detector of its size
}

void ZLFOPitch::SetupParameters() {
  LFOSetupNumber(LFOModulation, 0.0, 1.0, 0.0, "LFO modulation",
                 ZString("<name>LFO modulation</name> defines the amount of LFO modulation applied in addition to "
                         "the pitch detector. With 0% the modulator uses only the pitch detector; with 100% the "
                         "modulator does the same job as if the modulator were in <value>Normal</value> mode. To "
                         "set the LFO parameters switch to normal mode temporarily."));
  SetupInteger(Shift.ShiftOctaves, -10, 10, 0, "Shift octaves",
               "<name>Octaves</name> shifts the detected pitch by the specified number of octaves.");
  SetupInteger(Shift.ShiftSemitones, -24, 24, 0, "Shift semitones",
               "<name>Semitones</name> shifts the detected pitch by the specified number of semitones.");
  // Clears the low three option bits and keeps the others. Both ranges are symmetric, so the
  // origin at 0.5 falls on a shift of zero.
  for (ZParameterInt* p : {&Shift.ShiftOctaves, &Shift.ShiftSemitones}) {
    p->SetIntOptions(uint8_t(p->GetIntOptions() & ~0x7));
    p->Value().SetOrigin(0.5);
  }
  // By the help text the three shifts add up: +1 octave, -2 semitones and +50 cents make 12 - 2 +
  // 0.5 = 10.5 semitones.
  LFOSetupNumber(Shift.ShiftCents, -100.0, 100.0, 0.0, "Shift cents",
                 ZString("<name>Cents</name> shifts the detected pitch by the specified number of cents of a "
                         "semitone. The actual pitch change is the sum of these 3 control values."));
  Shift.ShiftCents.Value().SetFormat(ZString("{+0.1}"));
  // The frequency defaults here are base-10 logarithms of hertz: 1.3010 is 20 Hz and 4.3010 is 20
  // kHz. A new default has to be given the same way, for example 2.0 for 100 Hz.
  LFOSetupDefault(MinFrequency, 1.3010299956639813, "Min frequency",
                  ZString("<name>Min frequency</name> defines the frequency, which will cause the modulated "
                          "parameters to have their minimum values. This basically manipulates the range of the "
                          "parameters, but it is based on the frequency rather than on parameter values."));
  LFOSetupDefault(MaxFrequency, 4.301029995663981, "Max frequency",
                  ZString("<name>Max frequency</name> defines the frequency, which will cause the modulated "
                          "parameters to have their maximum values. This basically manipulates the range of the "
                          "parameters, but it is based on the frequency rather than on parameter values."));
  MaxFrequency.Value().SetOrigin(1.0);
  // The recognized range starts as 50 Hz to 1000 Hz, again as logarithms (1.6990 and 3.0). Unlike
  // the mapping pair above, these two limits get the modulation option.
  LFOSetupDefault(MinFrequencyRec, 1.6989700043360187, "Min recognized frequency",
                  ZString("<name>Min frequency</name> defines the minimum recognizable frequency. Any frequency "
                          "below this value will be considered an error and ignored. For example the fundamental "
                          "frequency of female vocals rarely goes below 100 Hz, so it may be useful to set this "
                          "value to this limit to ensure that the detector won't pick up hum or vocal tract "
                          "noises."));
  MinFrequencyRec.SetShortName(ZString("Min recognized"));
  LFOSetModulationOption(MinFrequencyRec);
  LFOSetupDefault(MaxFrequencyRec, 3.0, "Max recognized frequency",
                  ZString("<name>Max frequency</name> defines the maximum recognizable frequency. Any frequency "
                          "above this value will be considered an error and ignored. For example the fundamental "
                          "frequency of any vocal rarely goes above 1000 Hz, so it may be useful to set this value "
                          "to this limit to ensure the detector won't pick harmonics as fundamental. <p>The pitch "
                          "detector uses a smart search for fundamentals and avoids harmonics. However if you set "
                          "this value higher than 2200Hz, it's technically impossible to avoid picking harmonics, "
                          "so this smart search is disabled. This may be useful for scientific audio analysis, but "
                          "is not desired for common audio processing."));
  MaxFrequencyRec.SetShortName(ZString("Max recognized"));
  LFOSetModulationOption(MaxFrequencyRec);
  MaxFrequencyRec.Value().SetOrigin(1.0);
  // The one modulator parameter with a display name apart from its id.
  PitchDetectionMode.Init(
      nullptr, ZString("PitchDetectionMode"), ZString("Pitch detection mode"),
      ZString("<name>Pitch detection mode</name> controls the way the pitch is detected. By default the "
              "<value>Robust</value> algorithm is used, which takes into account both spectrum and time properties "
              "of the audio signal. For material with much inharmonic content, such as bells, the "
              "<value>Spectrum</value> or <value>Loudest frequency</value> modes may follow the pitch you hear "
              "more closely."),
      0);
  PitchDetectionMode.SetOrderNumber(kPitchDetectionModeOrder);
  // Adds bit 0x2 and keeps the bits already set; this is not the 0x1 bit that
  // LFOSetModulationOption adds.
  PitchDetectionMode.SetOptionBits(uint8_t(PitchDetectionMode.GetOptionBits() | 0x2));
  LFOSetupNumber(Stabilization, 0.0, 1.0, 0.01, "Stabilization",
                 ZString("<name>Stabilization</name> specifies how quickly can the pitch make bigger changes. This "
                         "can be useful for more complicated material, such as voice, which often contains short "
                         "pieces of inharmonic material, which would normally make the detector jump too "
                         "quickly."));
  LFOSetModulationOption(Stabilization);
  LFOSetupNumber(Speed, 0.0, 1.0, 0.75, "Speed",
                 ZString("<name>Speed</name> specifies how quickly the pitch can change. By lowering this value the "
                         "pitch won't be able to change so quickly, which can improve audio quality when modulating "
                         "parameters, which are not handling abrupt changes well. It can also be used "
                         "creatively."));
  LFOSetModulationOption(Speed);
  LFOSetupNumber(Threshold, 0.0, 1.0, 0.1, "Threshold",
                 ZString("<name>Threshold</name> controls the minimum input level for the pitch to change. This is "
                         "provided to minimize artifacts caused by the beginning and ending sections of vocals for "
                         "example, where the pitch usually fluctuates a lot. It also makes the detector ignore noise "
                         "in-between actual performances."));
  LFOSetModulationOption(Threshold);
  LFOSetupNumber(Accuracy, 0.0, 1.0, 0.8, "Detection accuracy",
                 ZString("<name>Accuracy</name> defines how quickly and accurately the detector will work at the "
                         "expense of higher CPU usage."));
  LFOSetModulationOption(Accuracy);
  // The value is an exponent: 8..14 stands for 256 to 16384 samples and the default 12 for 4096,
  // before WindowSize adapts it to the rate. An exponent outside kMinFFTSize..kMaxFFTSize would
  // make DetectorFor fall back to the shared detector.
  SetupInteger(FFTSize, 8, 14, 12, "FFT size",
               "<name>FFT size</name> defines the resolution of the pitch detector (for 44/48kHz sampling rates, "
               "automatically converted when needed). The higher it is, the more accurate the pitch will be, but "
               "its response will also be slower.");
  FFTSize.SetFlag(ZParameterBase::kImmediate, true);
  // Clears the low three option bits as for the shifts, then sets 0x2 among them.
  FFTSize.SetIntOptions(uint8_t((FFTSize.GetIntOptions() & ~0x7) | 0x2));
  AutoTuneEnable = false;
  // Speed and depth are registered even though auto-tune starts switched off, and neither gets the
  // modulation option.
  LFOSetupNumber(AutoTuneSpeed, 0.0, 1.0, 0.5, "Auto-tune speed",
                 ZString("<name>Speed</name> defines how quickly the plugin adjusts, when a note has been changed. "
                         "Higher speed makes the results immediately in tune, but can cause less natural results."));
  LFOSetupNumber(AutoTuneDepth, 0.0, 1.0, 0.5, "Auto-tune depth",
                 ZString("<name>Depth</name> defines how accurate the output should be. With 100% depth the output "
                         "of the detector shall be exactly in tune. With a lower depth the plugin tolerates more "
                         "deviation."));
}
