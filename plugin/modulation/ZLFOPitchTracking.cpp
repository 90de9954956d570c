// The modulator's pitch tracking: the detector of the current FFT size, configured from
// the Pitch block, auto-tune, the shift and the mapping onto the value range.
#include "plugin/modulation/ZLFO.h"

#include "plugin/core/ZAudioPluginBase.h"

#include <algorithm>
#include <cmath>

namespace {

// The frequency parameters hold log10 of hertz, so exp(x * kLn10) gives 10^x: 1.30103 becomes 20
// Hz and 4.30103 becomes 20000 Hz.
constexpr double kLn10 = 2.302585092994046;

} // namespace

// Configures the detector, feeds it the block, then tunes, shifts and maps its frequency. Returns
// 0..1 linear in hertz for modulation, otherwise -1..1 on a logarithmic scale.
double ZLFO::TrackPitch(const float* const* channels, int32_t frames, bool forModulation) {
  const double rate = owner_ ? owner_->GetSampleRate() : 0.0;
  const int32_t exponent = int32_t(std::clamp<int64_t>(Pitch.FFTSize.Value().Get(), 1, 24));
  const int32_t window = ZLFOPitch::WindowSize(rate, int32_t(1) << exponent);
  const int32_t frameSize = window >= 2 ? window : 0;

  ZPitchDetector& d = Pitch.DetectorFor(exponent);
  // A detector taken up again starts afresh, as one that was resized would.
  const bool switched = Pitch.PitchDetector != &d;
  Pitch.PitchDetector = &d;
  // Setup and reset discard the detector's history, so they run only on a switch, a new frame size
  // or a new rate, and not below a rate of 1.
  if ((switched || d.FrameSize != frameSize || std::fabs(d.Core.SampleRate - rate) >= 1e-10) && rate >= 1.0) {
    d.Core.SampleRate = rate;
    if (d.FrameSize != frameSize) {
      d.FrameSize = frameSize;
      d.Setup();
    }
    d.Core.Setup(d.Overlap, rate, frameSize);
    d.Reset();
  }

  ZPitchDetectorCore& core = d.Core;
  const double threshold = Pitch.Threshold.GetProcessing();
  core.LevelThreshold = threshold * threshold;
  core.LowestFrequency = std::exp(Pitch.MinFrequencyRec.GetProcessing() * kLn10);
  core.HighestFrequency = std::exp(Pitch.MaxFrequencyRec.GetProcessing() * kLn10);
  core.Method = Pitch.PitchDetectionMode.Value().Get();
  core.SetFrequencyRange();

  const double accuracy = 1.0 - Pitch.Accuracy.GetProcessing();
  // Full accuracy gives an overlap of 0.995, zero gives 0.7; a setting of 0.5 gives 0.995 - 0.295
  // * 0.25 = 0.92125.
  const double overlap = 0.995 - 0.295 * accuracy * accuracy;
  if (std::fabs(overlap - d.Overlap) >= 1e-10) {
    d.Overlap = overlap;
    if (d.FrameSize > 0) d.Setup();
  }
  const double stabilization = Pitch.Stabilization.GetProcessing();
  if (std::fabs(stabilization - core.StabilityTime) >= 1e-10) {
    core.StabilityTime = stabilization;
    core.UpdateFrameCount();
  }
  const double speed = Pitch.Speed.GetProcessing();
  if (std::fabs(speed - core.GlideSetting) >= 1e-10) {
    core.GlideSetting = speed;
    core.UpdateSmoothing();
  }

  // Only the first channel is analysed. Without frames, the last detected frequency is mapped
  // again with the current settings.
  if (frames >= 1 && channels && channels[0]) d.Process(channels[0], frames);

  double f = core.DetectedFrequency;
  // Below 20 Hz, or for NaN, the previous result is held, so the modulation does not jump when no
  // pitch is found.
  if (!(f >= 20.0)) return Pitch.PitchValue;

  if (Pitch.AutoTuneEnable) {
    ZPitchCorrector& tune = Pitch.AutoTune;
    const double depth = Pitch.AutoTuneDepth.GetProcessing(), tuneSpeed = Pitch.AutoTuneSpeed.GetProcessing();
    if (std::fabs(depth - tune.Depth) >= 1e-10 || std::fabs(tuneSpeed - tune.Speed) >= 1e-10) {
      tune.Depth = depth;
      tune.Speed = tuneSpeed;
      tune.Update();
    }
    // Hertz to a note number, with 440 Hz as 69 and 12 per octave: 880 Hz gives 81.
    const double note = std::log(f * 0.0022727272727272726) * 17.31234049066756 + 69.0;
    tune.Process(std::max(frames, 0), note);
    // No allowed note (an empty scale) leaves the pitch as detected.
    if (tune.OutputNote >= 0.0) f = 440.0 * std::exp2(tune.OutputNote / 12.0 - 5.75);
  }

  double lo = Pitch.MinFrequency.GetProcessing(), hi = Pitch.MaxFrequency.GetProcessing();
  // An empty, reversed or NaN range falls back to 20 Hz..20 kHz, which keeps the divisions below
  // away from zero.
  if (!(hi > lo + 1e-10)) {
    lo = 1.3010299956639813;
    hi = 4.301029995663981;
  }
  // Everything is summed in octaves: 1 octave and -6 semitones give 0.5, a factor of about 1.414.
  const double octaves = double(Pitch.Shift.ShiftOctaves.Value().Get()) +
                         double(Pitch.Shift.ShiftSemitones.Value().Get()) * 0.08333333333333333 +
                         Pitch.Shift.ShiftCents.GetProcessing() * 0.0008333333333333334;
  const double fs = f * std::exp(octaves * 0.6931471805599453);

  double v;
  if (forModulation) {
    const double a = std::exp(lo * kLn10);
    const double b = std::max(std::exp(hi * kLn10), a + 1e-5);
    // The low end maps to 0.0001 and the high end to about 1.
    v = std::clamp((fs - a) * 0.9998999834060669 / (b - a) + 9.999999747378752e-05, 0.0, 1.0);
  } else {
    // With 20 Hz..20 kHz, 200 Hz lies a third of the way up and gives about -0.333.
    v = 2.0 * std::clamp((std::log10(fs) - lo) / (hi - lo), 0.0, 1.0) - 1.0;
  }
  Pitch.PitchValue = v;
  return v;
}
