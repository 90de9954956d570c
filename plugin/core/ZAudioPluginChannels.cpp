// The plug-in's channel buffer operations: copies, gains with smoothing ramps, balance and
// panorama, dry/wet mixing and stereo widening, plain and with modulated parameters, and
// the guarded modulated call of a hosted module. The choice between ramp, constant and
// copy is made once per block and channel; the inner loops are the vector kernels.
#include "plugin/core/ZAudioPlugin.h"

#include "library/core/sync/ZScopedLock.h"
#include "library/kernels/ZVectorArithmetic.h"
#include "library/kernels/ZVectorExp.h"
#include "library/kernels/ZVectorGainRamp.h"
#include "library/kernels/ZVectorMix.h"
#include "library/kernels/ZVectorPan.h"
#include "plugin/parameters/ZValueParameter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Two values closer than this count as equal. The operations test parameter moves, ramp steps and
// distances from 0 and 1 against it to choose between a ramp, a constant gain, a copy and no work.
constexpr double kMoving = 1e-10;
// The law passes through an exponential and may miss 1 by a rounding, so it has its own, wider
// tolerance. A gain error of 1e-5 is about 0.0001 dB.
constexpr double kPanLawUnity = 1e-5;
constexpr double kHalfPi = 1.5707963267948966;
// ln 10 / 20 and ln 10 / 20 times the neutral pan law of 6 dB.
constexpr double kLnPerDecibel = 0.11512925464970228;
constexpr double kPanLawOffset = 0.6907755278982137;
// Per-sample values are rendered into stack pieces of this many samples; a sub-block is
// never longer than this by default, so a block is normally one piece.
constexpr int32_t kPiece = 1024;

// The count must not be negative, since the cast to size_t would turn it into a huge length; the
// public methods return early for count <= 0. Equal pointers mean in place, where nothing has to
// move and memcpy would not be allowed.
void Copy(float* destination, const float* source, int32_t count) {
  if (destination != source) std::memcpy(destination, source, size_t(count) * sizeof(float));
}

// destination = source * gain (in place when they are the same buffer).
void Scale(float* destination, const float* source, int32_t count, float gain) {
  ScaleAndOffset(destination, source, count, gain, 0.0f);
}

// Copies or adds a pair unchanged.
void PassPair(const float* leftIn, const float* rightIn, float* leftOut, float* rightOut, int32_t count, bool add) {
  // Adding has to be told apart even for an unchanged pair: a copy would wipe what other sources
  // have already put into the outputs.
  if (add) {
    Accumulate(leftOut, leftIn, count);
    Accumulate(rightOut, rightIn, count);
    return;
  }
  Copy(leftOut, leftIn, count);
  Copy(rightOut, rightIn, count);
}

// The ramp of a balance that moved from u to v over n samples, both limited to -1..1: a
// move past a limit stops there, and one from beyond a limit ends at v, not past it.
void BalanceRamp(double u, double v, int32_t count, float& start, float& step) {
  const double b0 = std::clamp(u, -1.0, 1.0);
  start = float(b0);
  // The target itself falls on the first sample of the next block. From 0.5 to 2.5 over 4 samples
  // the step is (1 - 0.5) / 4 = 0.125, giving 0.5, 0.625, 0.75 and 0.875. The count must be above
  // 0 because it divides.
  step = float((std::clamp(v, -1.0, 1.0) - b0) / double(count));
}

// The pan matrix with per-sample gain g and pan t (far channel into the near one):
//   left = g((1 - max(t, 0)) L - min(t, 0) R), right = g(max(t, 0) L + (1 + min(t, 0)) R).
void PanPerSample(const float* leftIn, const float* rightIn, float* leftOut, float* rightOut, int32_t count,
                  const float* gains, const float* pans, bool add) {
  for (int32_t i = 0; i < count; ++i) {
    // Both inputs are read before either output is written, so the outputs may be the input
    // buffers themselves.
    const float l = leftIn[i], r = rightIn[i], t = pans[i], g = gains[i];
    // At least one of the two is 0, so one formula serves both sides. With g = 1, L = 1 and R =
    // 0.5, a pan of 0.5 gives left 0.5 and right 0.5 + 0.5 = 1, and a pan of -0.5 gives left 1 +
    // 0.25 = 1.25 and right 0.25.
    const float pos = std::max(t, 0.0f), neg = std::min(t, 0.0f);
    const float left = g * ((1.0f - pos) * l - neg * r);
    const float right = g * (pos * l + (1.0f + neg) * r);
    leftOut[i] = add ? leftOut[i] + left : left;
    rightOut[i] = add ? rightOut[i] + right : right;
  }
}

// x[i] = e^(x[i] * scale - offset), through the vector exponential in double (within a
// float rounding of the exact value).
void ExpScaled(float* x, int32_t count, double scale, double offset) {
  // The doubles live on the stack in steps of 256, so a full piece of 1024 floats takes four
  // rounds. With the decibel scale and the pan law offset, an input of 6 ends as e^0 = 1.
  constexpr int32_t kStep = 256;
  double wide[kStep];
  for (int32_t first = 0; first < count; first += kStep) {
    const int32_t n = std::min(kStep, count - first);
    for (int32_t i = 0; i < n; ++i) wide[i] = double(x[first + i]) * scale - offset;
    ExpInPlace(wide, n);
    for (int32_t i = 0; i < n; ++i) x[first + i] = float(wide[i]);
  }
}

// out = in * gains, or added.
void MultiplyPerSample(float* out, const float* in, const float* gains, int32_t count, bool add) {
  if (add) {
    for (int32_t i = 0; i < count; ++i) out[i] += in[i] * gains[i];
  } else {
    for (int32_t i = 0; i < count; ++i) out[i] = in[i] * gains[i];
  }
}

// Per-sample values of `p` for samples first .. first + count - 1 of a block of `total`;
// a parameter read once per block gives its block value throughout.
void Values(ZModulationVoice* voice, ZValueParameter& p, int32_t first, int32_t count, int32_t total, float* values) {
  // The block value is asked for with the length of the whole block, not of the piece, so each
  // piece of a long block makes the same request.
  if (p.IsModulatedPerSample()) p.FillBlock(voice, first, count, total, values);
  else std::fill_n(values, count, float(p.GetBlockValue(voice, total)));
}

// Loudness compensation of a widening a: 0.55a^2 - 4.85a dB above 0, -2.3a dB below.
float WideningCompensation(double a) {
  // Both branches give 0 dB at a = 0, so the gain does not jump there. A widening of 1 gives 0.55
  // - 4.85 = -4.3 dB, a factor of about 0.61; one of -1 gives +2.3 dB, about 1.30.
  const double decibels = a >= 0.0 ? 0.55 * a * a - 4.85 * a : -2.3 * a;
  return float(std::exp(decibels * kLnPerDecibel));
}

// Works in place on the pair. Without widening it returns before any arithmetic, so the samples
// keep their exact bits; otherwise the side is scaled by 1 + a and both channels then take the
// same compensating gain.
void WidenCompensated(float* left, float* right, int32_t count, double a) {
  if (std::fabs(a) < kMoving) return;
  StereoWidth(left, right, left, right, count, float(1.0 + a), false);
  const float gain = WideningCompensation(a);
  Scale(left, left, count, gain);
  Scale(right, right, count, gain);
}

} // namespace

void ZAudioPlugin::CopyChannels(float* const* source, float* const* destination, int32_t count) {
  CopyChannelsFrom(source, destination, 0, count);
}

// A negative first is raised to 0, and a first at or beyond the channel count copies nothing.
// Channels below first keep their content in the destination.
void ZAudioPlugin::CopyChannelsFrom(float* const* source, float* const* destination, int32_t first, int32_t count) {
  if (count <= 0) return;
  for (int32_t c = std::max(first, 0); c < GetChannelCount(); ++c) Copy(destination[c], source[c], count);
}

// Clears the leading count samples and leaves the rest of the buffers alone. There is no check for
// an unconnected channel here, so each pointer must be valid.
void ZAudioPlugin::ClearChannels(float* const* channels, int32_t count) {
  if (count <= 0) return;
  for (int32_t c = 0; c < GetChannelCount(); ++c) std::memset(channels[c], 0, size_t(count) * sizeof(float));
}

void ZAudioPlugin::ApplyGainInPlace(ZModulatableParameter& gain, float* const* channels, int32_t count,
                                    double rampScale) {
  if (count <= 0) return;
  double start = 0.0, step = 0.0;
  // The ramp is fetched once, ahead of the channel loop, so that the channels share the same start
  // and step. Fetching moves a parameter such as ZParameterGain on to its target, and a second
  // fetch would report a gain at rest.
  gain.GetGainRamp(count, start, step, rampScale);
  const float g = float(start), d = float(step);
  for (int32_t c = 0; c < GetChannelCount(); ++c) {
    // A module's bus may leave a channel unconnected.
    if (!channels[c]) continue;
    if (std::fabs(d) >= kMoving) MultiplyByRamp(channels[c], channels[c], count, g, d);
    else if (std::fabs(g - 1.0) >= kMoving) Scale(channels[c], channels[c], count, g);
  }
}

// The shared end of the gain methods for one channel. It holds no parameter state: the caller has
// already turned the gain into a start and a step per sample.
void ZAudioPlugin::ApplyGainValues(const float* source, float* destination, int32_t count, double start,
                                   double step, bool add) {
  if (count <= 0) return;
  const float g = float(start), d = float(step);
  // Movement is tested before the special gains, because a fade-in starts at exactly 0 and a fade
  // may start at exactly 1. Looking at the start value first would mute or copy the whole block
  // instead of ramping it.
  const bool moving = std::fabs(d) >= kMoving;
  if (add) {
    // When adding, a gain at rest near 0 leaves the destination as it is, while a gain of 1 still
    // has to be added through AddScaled.
    if (moving) AddScaledByRamp(destination, source, count, g, d);
    else if (std::fabs(g) >= kMoving) AddScaled(destination, source, count, g);
    return;
  }
  // When replacing, a gain at rest near 1 ends in Copy, which does nothing if source and
  // destination are the same buffer.
  if (moving) MultiplyByRamp(destination, source, count, g, d);
  // A gain of 0 writes silence, also where the source holds no numbers.
  else if (std::fabs(g) < kMoving) std::fill(destination, destination + count, 0.0f);
  else if (std::fabs(g - 1.0) >= kMoving) Scale(destination, source, count, g);
  else Copy(destination, source, count);
}

void ZAudioPlugin::ApplyGain(ZModulatableParameter& gain, float* const* source, float* const* destination,
                             int32_t count, double rampScale, bool add) {
  if (count <= 0) return;
  double start = 0.0, step = 0.0;
  // Taken once for the block and handed to each channel, so that the channels stay in step.
  gain.GetGainRamp(count, start, step, rampScale);
  for (int32_t c = 0; c < GetChannelCount(); ++c) ApplyGainValues(source[c], destination[c], count, start, step, add);
}

// Fetches the ramp for this one channel. With a parameter that gives its ramp once, calling this
// for several channels in turn would ramp the first and give the others the reached gain;
// ApplyGain is the method for that.
void ZAudioPlugin::ApplyGainChannel(ZModulatableParameter& gain, const float* source, float* destination,
                                    int32_t count, double rampScale, bool add) {
  if (count <= 0) return;
  double start = 0.0, step = 0.0;
  gain.GetGainRamp(count, start, step, rampScale);
  ApplyGainValues(source, destination, count, start, step, add);
}

void ZAudioPlugin::ApplyGainPower(ZModulatableParameter& gain, float* const* channels, int32_t count,
                                  double rampScale, double exponent) {
  if (count <= 0) return;
  double s = 0.0, d = 0.0;
  const bool moving = gain.GetGainRamp(count, s, d, rampScale);
  // The power is formed as e^(exponent * ln s). A start of 0 gives a logarithm of minus infinity,
  // which a positive exponent turns back into a gain of 0.
  const double from = std::exp(exponent * std::log(s));
  float g = float(from), step = 0.0f;
  if (moving) {
    // Just the two ends are raised to the power and the samples between lie on a straight line.
    // For a gain moving from 0.5 to 1 over 4 samples with exponent 2, the ends are 0.25 and 1 and
    // the step is 0.1875, so the third sample gets 0.625, not 0.75 squared.
    const double to = std::exp(exponent * std::log(s + double(count) * d));
    step = float((to - from) / double(count));
  }
  for (int32_t c = 0; c < GetChannelCount(); ++c) {
    if (std::fabs(step) >= kMoving) MultiplyByRamp(channels[c], channels[c], count, g, step);
    else if (std::fabs(g - 1.0) >= kMoving) Scale(channels[c], channels[c], count, g);
  }
}

void ZAudioPlugin::ApplyBalance(ZValueParameter& balance, const float* leftIn, const float* rightIn, float* leftOut,
                                float* rightOut, int32_t count, bool add) {
  if (count <= 0) return;
  const double v = balance.GetProcessing(), u = balance.GetPrevious();
  if (std::fabs(v - u) >= kMoving) {
    // The value is stored as it came, not limited. A parameter resting at 1.5 then compares equal
    // in the next block; with the limited 1 stored, it would look as if it moved in each block.
    balance.SetPrevious(v);
    float b0 = 0.0f, step = 0.0f;
    BalanceRamp(u, v, count, b0, step);
    StereoPanRamp(leftOut, rightOut, leftIn, rightIn, count, 1.0f, 0.0f, b0, step, add, nullptr);
    return;
  }
  const double b = std::clamp(v, -1.0, 1.0);
  // A centred balance needs no pan arithmetic, so the pair is copied or added as it is.
  if (std::fabs(b) >= kMoving) StereoPan(leftOut, rightOut, leftIn, rightIn, count, 1.0f, float(b), add, nullptr);
  else PassPair(leftIn, rightIn, leftOut, rightOut, count, add);
}

void ZAudioPlugin::ApplyBalanceWithGain(ZValueParameter& balance, ZValueParameter& panLaw, const float* leftIn,
                                        const float* rightIn, float* leftOut, float* rightOut, int32_t count,
                                        bool add) {
  // 10^((p - 6) / 20): 6 dB is the neutral law.
  const double law = std::exp(panLaw.GetProcessing() * kLnPerDecibel - kPanLawOffset);
  // With a neutral law the result is the plain balance, so ApplyBalance takes over, including the
  // check of count and the update of the previous value. This has to come before SetPrevious
  // below, or ApplyBalance would find no move left to ramp.
  if (std::fabs(law - 1.0) < kPanLawUnity) {
    ApplyBalance(balance, leftIn, rightIn, leftOut, rightOut, count, add);
    return;
  }
  if (count <= 0) return;
  const float c = float(law);
  const double v = balance.GetProcessing(), u = balance.GetPrevious();
  if (std::fabs(v - u) >= kMoving) {
    balance.SetPrevious(v);
    float b0 = 0.0f, step = 0.0f;
    BalanceRamp(u, v, count, b0, step);
    // Here the balance ramps while the law stays at one value for the block: its step is passed as
    // 0. A change of the law therefore takes effect from the first sample of the block.
    StereoPanLawRamp(leftOut, rightOut, leftIn, rightIn, count, 1.0f, 0.0f, b0, step, c, 0.0f, add, nullptr);
    return;
  }
  const double b = std::clamp(v, -1.0, 1.0);
  // The law weighs in with the distance from the centre, 1 + (law - 1) * |b|, so it has no effect
  // at b = 0 and the pair can pass. At b = 0.5 and a law of about 0.501 the factor is about 0.751.
  if (std::fabs(b) >= kMoving) StereoPanLaw(leftOut, rightOut, leftIn, rightIn, count, 1.0f, float(b), c, add, nullptr);
  else PassPair(leftIn, rightIn, leftOut, rightOut, count, add);
}

void ZAudioPlugin::ApplyPanorama(ZModulatableParameter& gain, ZValueParameter& panorama, float* const* source,
                                 float* const* destination, int32_t count, double rampScale, double offset,
                                 bool add) {
  // A pan is defined for two channels only; with any other count the gain is applied alone and the
  // panorama's previous value is left untouched.
  if (GetChannelCount() != 2) {
    ApplyGain(gain, source, destination, count, rampScale, add);
    return;
  }
  if (count <= 0) return;
  const double v = panorama.GetProcessing(), u = panorama.GetPrevious();
  double g0 = 0.0, dg = 0.0;
  if (std::fabs(v - u) >= kMoving) {
    panorama.SetPrevious(v);
    float b0 = 0.0f, step = 0.0f;
    // The offset is added to both ends before limiting, but the previous value is stored without
    // it. A different offset in the next block is therefore not ramped: it is not a move of the
    // parameter.
    BalanceRamp(u + offset, v + offset, count, b0, step);
    gain.GetGainRamp(count, g0, dg, rampScale);
    StereoPanRamp(destination[0], destination[1], source[0], source[1], count, float(g0), float(dg), b0, step, add,
                  nullptr);
    return;
  }
  const double b = std::clamp(v + offset, -1.0, 1.0);
  // The centre is judged after the offset, so a pan of 0.5 with an offset of -0.5 counts as
  // centred. ApplyGain fetches the gain ramp itself, which is why it is not fetched before this
  // branch: the ramp would be used up and the move lost.
  if (std::fabs(b) < kMoving) {
    ApplyGain(gain, source, destination, count, rampScale, add);
    return;
  }
  // The pan rests but the gain may still move, so the ramp kernel runs with a pan step of 0. If
  // both rest, the constant kernel is enough.
  if (gain.GetGainRamp(count, g0, dg, rampScale))
    StereoPanRamp(destination[0], destination[1], source[0], source[1], count, float(g0), float(dg), float(b), 0.0f,
                  add, nullptr);
  else
    StereoPan(destination[0], destination[1], source[0], source[1], count, float(g0), float(b), add, nullptr);
}

// The result replaces the wet buffers and the dry ones are just read. A mix of 0 gives the dry
// signal and a mix of 1 the wet one.
void ZAudioPlugin::ApplyMix(ZValueParameter& mix, float* const* dry, float* const* wet, int32_t count,
                            bool equalPower) {
  if (count <= 0) return;
  const int32_t channels = GetChannelCount();
  const double v = mix.GetProcessing(), u = mix.GetPrevious();
  if (std::fabs(v - u) >= kMoving) {
    mix.SetPrevious(v);
    const double step = (v - u) / double(count);
    if (!equalPower) {
      // The dry weight runs against the wet one by the same step, so the two sum to 1 at each
      // sample. From 0 to 1 over 4 samples the wet weights are 0, 0.25, 0.5 and 0.75.
      for (int32_t c = 0; c < channels; ++c) MixTwoRamped(wet[c], wet[c], dry[c], count, u, step, 1.0 - u, -step);
      return;
    }
    // Equal power: the weights are the sine and cosine of a ramped angle, built in
    // stack pieces. Eight lanes rotate by eight steps at a time instead of taking a sine
    // and cosine per sample; in double precision the drift over any block stays far
    // below the float weights' own rounding.
    constexpr int32_t kLanes = 8;
    const double delta = step * kHalfPi;
    double sine[kLanes], cosine[kLanes];
    for (int32_t j = 0; j < kLanes; ++j) {
      // Lane j starts at the angle of sample j, so the eight lanes together hold the first eight
      // samples of the block.
      const double angle = u * kHalfPi + double(j) * delta;
      sine[j] = std::sin(angle);
      cosine[j] = std::cos(angle);
    }
    // The turn covers eight samples because a lane next serves the sample eight places further on.
    const double turnSine = std::sin(double(kLanes) * delta), turnCosine = std::cos(double(kLanes) * delta);
    float wetWeights[kPiece + kLanes], dryWeights[kPiece + kLanes];
    for (int32_t first = 0; first < count; first += kPiece) {
      const int32_t n = std::min(kPiece, count - first);
      // Weights are written in whole groups of eight: a piece of 77 samples fills 80 of them and
      // the mix reads 77. A full piece is 128 groups exactly, so the lanes carry on at the right
      // sample in the next piece; only the last piece can end inside a group.
      for (int32_t i = 0; i < n; i += kLanes)
        for (int32_t j = 0; j < kLanes; ++j) {
          wetWeights[i + j] = float(sine[j]);
          dryWeights[i + j] = float(cosine[j]);
          // The new sine is held back because the cosine below still needs the old one. The pair
          // follows sin(a + d) = sin a cos d + cos a sin d and cos(a + d) = cos a cos d - sin a
          // sin d.
          const double turned = sine[j] * turnCosine + cosine[j] * turnSine;
          cosine[j] = cosine[j] * turnCosine - sine[j] * turnSine;
          sine[j] = turned;
        }
      for (int32_t c = 0; c < channels; ++c) MixTwoPerSampleInPlace(wet[c] + first, dry[c] + first, n, wetWeights, dryWeights);
    }
    return;
  }
  // At rest on fully wet there is nothing to do, since the result is already in the wet buffers.
  // The test must follow the moving case: a mix that has just reached 1 still has to ramp through
  // this block.
  if (std::fabs(v - 1.0) < kMoving) return;
  float wetWeight = float(v), dryWeight = float(1.0 - v);
  if (equalPower) {
    const float angle = float(v * kHalfPi);
    wetWeight = std::sin(angle);
    dryWeight = std::cos(angle);
  }
  for (int32_t c = 0; c < channels; ++c) MixTwoInPlace(wet[c], dry[c], count, wetWeight, dryWeight);
}

// The side signal is scaled by the widening plus 1: -1 leaves the mid on both channels, 0 changes
// nothing and 1 doubles the side. An input pair of 1 and 0 has mid and side 0.5, so a widening of
// 1 gives 0.5 + 1 = 1.5 and 0.5 - 1 = -0.5.
void ZAudioPlugin::ApplyStereoWidening(ZValueParameter& widening, float* const* channels, int32_t count,
                                       bool normalise) {
  if (GetChannelCount() < 2 || count <= 0) return;
  float* left = channels[0];
  float* right = channels[1];
  const double v = widening.GetProcessing(), u = widening.GetPrevious();
  if (std::fabs(v - u) >= kMoving) {
    widening.SetPrevious(v);
    StereoWidthRamp(left, right, left, right, count, u + 1.0, (v - u) / double(count), normalise);
  } else if (std::fabs(v) >= kMoving) {
    StereoWidth(left, right, left, right, count, float(v + 1.0), normalise);
  }
}

int32_t ZAudioPlugin::GetModulationChunkLength() {
  const ZSharedProcessingContext& shared = GetSharedContext();
  int32_t limit = shared.maxLFOBlockSize;
  if (IsOffline()) limit = std::min(limit, shared.maxLFOBlockSizeOffline);
  // At least 1, because the caller takes remainders by this length and steps its loop with it.
  // Offline the smaller of the two limits holds.
  return std::max(limit, 1);
}

void ZAudioPlugin::ApplyStereoWideningModulated(ZModulationVoice* voice, ZValueParameter& width,
                                                float* const* channels, int32_t count) {
  if (GetChannelCount() < 2 || count <= 0) return;
  float* left = channels[0];
  float* right = channels[1];
  if (!width.IsModulatedPerSample()) {
    WidenCompensated(left, right, count, width.GetBlockValue(voice, count));
    return;
  }
  // Chunks of the modulation block limit from the block's start, each at the value of its
  // first sample; a chunk may run on past the piece its value came from.
  const int32_t chunk = GetModulationChunkLength();
  float values[kPiece];
  for (int32_t first = 0; first < count; first += kPiece) {
    const int32_t n = std::min(kPiece, count - first);
    width.FillBlock(voice, first, n, count, values);
    // Finds the first chunk start at or after the piece. With chunks of 100 and first = 1024 the
    // remainder is 24, so i = 1024 + 76 = 1100 and its value is values[76]; samples 1024 to 1099
    // were done by the chunk from 1000. The outer remainder keeps a start that falls right on the
    // piece. A piece without a chunk start does nothing.
    for (int32_t i = first + (chunk - first % chunk) % chunk; i < first + n; i += chunk)
      WidenCompensated(left + i, right + i, std::min(chunk, count - i), values[i - first]);
  }
}

void ZAudioPlugin::ApplyGainDecibelModulated(ZModulationVoice* voice, ZValueParameter& decibels,
                                             float* const* inputs, float* const* outputs, int32_t count,
                                             float extraGain, int32_t channels) {
  if (count <= 0) return;
  // The caller may ask for fewer channels than the plug-in has, but not for more; outputs beyond
  // the limit stay as they are.
  channels = std::min(channels, GetChannelCount());
  if (!decibels.IsModulatedPerSample()) {
    const double d = decibels.GetBlockValue(voice, count);
    // Both the extra gain and the decibels must be neutral for the copy. Equal pointer lists skip
    // even the loop, and Copy skips single channels that share a buffer.
    if (std::fabs(extraGain - 1.0) < kMoving && std::fabs(d) < kMoving) {
      if (inputs != outputs)
        for (int32_t c = 0; c < channels; ++c) Copy(outputs[c], inputs[c], count);
      return;
    }
    const float gain = float(double(extraGain) * std::exp(d * kLnPerDecibel));
    for (int32_t c = 0; c < channels; ++c) Scale(outputs[c], inputs[c], count, gain);
    return;
  }
  float gains[kPiece];
  for (int32_t first = 0; first < count; first += kPiece) {
    const int32_t n = std::min(kPiece, count - first);
    decibels.FillBlock(voice, first, n, count, gains);
    ExpScaled(gains, n, kLnPerDecibel, 0.0);
    // The extra gain is a linear factor, so it is applied after the decibels have become gains. 18
    // dB with an extra gain of 0.5 gives about 7.94 * 0.5 = 3.97.
    if (std::fabs(extraGain - 1.0) >= kMoving) Scale(gains, gains, n, extraGain);
    for (int32_t c = 0; c < channels; ++c) MultiplyPerSample(outputs[c] + first, inputs[c] + first, gains, n, false);
  }
}

void ZAudioPlugin::ApplyVolume(ZModulationVoice* voice, ZValueParameter& volume, float* const* inputs,
                               float* const* outputs, int32_t count, bool add) {
  if (count <= 0) return;
  const int32_t channels = GetChannelCount();
  if (!volume.IsModulatedPerSample()) {
    const double v = volume.GetBlockValue(voice, count);
    // A volume of 1 is also a gain of 1 after squaring, so the inputs can be copied or added
    // unchanged.
    if (std::fabs(v - 1.0) < kMoving) {
      for (int32_t c = 0; c < channels; ++c) {
        if (add) Accumulate(outputs[c], inputs[c], count);
        else Copy(outputs[c], inputs[c], count);
      }
      return;
    }
    // The volume is squared to get the gain: 0.5 becomes 0.25. ApplyVolumePanorama does the same,
    // so the two agree when it hands a centred pan over to this method.
    const float gain = float(v * v);
    for (int32_t c = 0; c < channels; ++c) {
      if (add) AddScaled(outputs[c], inputs[c], count, gain);
      else Scale(outputs[c], inputs[c], count, gain);
    }
    return;
  }
  float gains[kPiece];
  for (int32_t first = 0; first < count; first += kPiece) {
    const int32_t n = std::min(kPiece, count - first);
    volume.FillBlock(voice, first, n, count, gains);
    // Squared sample by sample in place, before the channels share the finished gains. Volumes of
    // 0, 0.5, 1 and 1.5 become 0, 0.25, 1 and 2.25.
    for (int32_t i = 0; i < n; ++i) gains[i] *= gains[i];
    for (int32_t c = 0; c < channels; ++c) MultiplyPerSample(outputs[c] + first, inputs[c] + first, gains, n, add);
  }
}

void ZAudioPlugin::ApplyBalanceWithGainModulated(ZModulationVoice* voice, ZValueParameter& balance,
                                                 ZValueParameter& gain, float* const* inputs, float* const* outputs,
                                                 int32_t count, bool add) {
  if (count <= 0) return;
  if (GetChannelCount() < 2) {
    // A single channel has nothing to balance: it passes.
    if (add) Accumulate(outputs[0], inputs[0], count);
    else Copy(outputs[0], inputs[0], count);
    return;
  }
  // One parameter modulated per sample is enough for the loop below; Values then fills in the
  // other at its block value.
  if (!balance.IsModulatedPerSample() && !gain.IsModulatedPerSample()) {
    // The block path skips the law for a centred balance, where it has no weight. No previous
    // value is read or stored here: the modulated methods take block values and do not smooth
    // between blocks.
    const double t = std::clamp(balance.GetBlockValue(voice, count), -1.0, 1.0);
    if (std::fabs(t) < kMoving) {
      PassPair(inputs[0], inputs[1], outputs[0], outputs[1], count, add);
      return;
    }
    const float law = float(std::exp(gain.GetBlockValue(voice, count) * kLnPerDecibel - kPanLawOffset));
    StereoPanLaw(outputs[0], outputs[1], inputs[0], inputs[1], count, 1.0f, float(t), law, add, nullptr);
    return;
  }
  float pans[kPiece], gains[kPiece];
  for (int32_t first = 0; first < count; first += kPiece) {
    const int32_t n = std::min(kPiece, count - first);
    Values(voice, balance, first, n, count, pans);
    Values(voice, gain, first, n, count, gains);
    // Turns the decibels into the law's gain, with 6 dB as 1. It must run before the loop below,
    // which expects linear gains.
    ExpScaled(gains, n, kLnPerDecibel, kPanLawOffset);
    for (int32_t i = 0; i < n; ++i) {
      pans[i] = std::clamp(pans[i], -1.0f, 1.0f);
      // The pan is limited first, so its distance from the centre weighs the law by 1 at most.
      // With a law of 0 dB, about 0.501, and a pan of 0.5 the factor is 1 - 0.499 * 0.5 = 0.751,
      // as in the block path.
      gains[i] = 1.0f + (gains[i] - 1.0f) * std::fabs(pans[i]);
    }
    PanPerSample(inputs[0] + first, inputs[1] + first, outputs[0] + first, outputs[1] + first, n, gains, pans, add);
  }
}

void ZAudioPlugin::ApplyVolumePanorama(ZModulationVoice* voice, ZValueParameter& volume, ZValueParameter& panorama,
                                       float* const* inputs, float* const* outputs, int32_t count, bool add) {
  if (GetChannelCount() != 2) {
    ApplyVolume(voice, volume, inputs, outputs, count, add);
    return;
  }
  if (count <= 0) return;
  if (!volume.IsModulatedPerSample() && !panorama.IsModulatedPerSample()) {
    const double p = std::clamp(panorama.GetBlockValue(voice, count), -1.0, 1.0);
    // With a centred pan the volume alone is left, and ApplyVolume also has the plain copy for a
    // volume of 1.
    if (std::fabs(p) < kMoving) {
      ApplyVolume(voice, volume, inputs, outputs, count, add);
      return;
    }
    const double v = volume.GetBlockValue(voice, count);
    StereoPan(outputs[0], outputs[1], inputs[0], inputs[1], count, float(v * v), float(p), add, nullptr);
    return;
  }
  float pans[kPiece], gains[kPiece];
  for (int32_t first = 0; first < count; first += kPiece) {
    const int32_t n = std::min(kPiece, count - first);
    Values(voice, volume, first, n, count, gains);
    Values(voice, panorama, first, n, count, pans);
    for (int32_t i = 0; i < n; ++i) {
      // Squaring and limiting happen here for parameters modulated per sample and for those filled
      // with one value alike, so both give the same result as the block path.
      gains[i] *= gains[i];
      pans[i] = std::clamp(pans[i], -1.0f, 1.0f);
    }
    PanPerSample(inputs[0] + first, inputs[1] + first, outputs[0] + first, outputs[1] + first, n, gains, pans, add);
  }
}

namespace {

// The locks and the user count around one modulated call of a hosted module.
template <class Call>
int32_t CallModulatedLocked(ZAudioPlugin& module, float* const* outputs, int32_t count, Call call) {
  // Gives back in every case what the call took.
  struct Holds {
    // Null until the lock or the count is really taken, so an early return gives back nothing that
    // was not held.
    ZLockable* processing = nullptr;
    std::atomic<int32_t>* users = nullptr;
    ~Holds() {
      // The destructor runs after the parameter lock of the try block is gone. The user is then
      // counted out before the processing lock opens, so whoever gets that lock next no longer
      // finds this call in the count.
      if (users) users->fetch_sub(1, std::memory_order_acq_rel);
      if (processing) processing->Unlock(false);
    }
  } holds;
  // The flag is read once and the holder remembers what was taken, so a change of the flag during
  // the call cannot lead to a missing or an extra unlock.
  if (!module.GetSharedContext().parallelModules.load(std::memory_order_acquire)) {
    if (!module.ProcessingLock().Lock(false, false, false)) {
      // Busy with a set-up: the module is silent for this block.
      if (outputs && count > 0) {
        const int32_t stride = module.GetChannelStride();
        // The pointers lie bus after bus, stride apart: with a stride of 2, channel 1 of bus 1 is
        // entry 3. Limiting the channels to the stride keeps one bus from reaching into the next,
        // and null entries are skipped.
        const int32_t channels = std::min(module.GetProcessedChannels(), stride);
        for (int32_t bus = 0; bus < module.GetOutputCount(); ++bus)
          for (int32_t c = 0; c < channels; ++c)
            if (float* channel = outputs[bus * stride + c]) std::memset(channel, 0, size_t(count) * sizeof(float));
      }
      return 0;
    }
    holds.processing = &module.ProcessingLock();
  }
  if ((module.GetCapabilities() & ZAudioPlugin::kModulation) != 0) {
    // Counted before the parameter lock is requested, so the call already shows as a user while it
    // waits there. Modules without the modulation capability are not counted.
    module.modulatedUsers.fetch_add(1, std::memory_order_acq_rel);
    holds.users = &module.modulatedUsers;
  }
  try {
    // An exception from the call leaves this scope first and so releases the parameter lock; the
    // handler then turns it into a result of 0 and the caller sees no exception.
    ZScopedLock parameters(module.ParameterLock());
    return call();
  } catch (...) {
    return 0;
  }
}

} // namespace

// ProcessModulated takes no arguments, so the outputs and the count serve solely to silence a busy
// module.
int32_t ZAudioPlugin::ProcessModulatedLocked(ZAudioPlugin& module, float* const* outputs, int32_t count) {
  return CallModulatedLocked(module, outputs, count, [&] { return module.ProcessModulated(); });
}

// The same guard around the call with a modulation context. The lambda captures by reference,
// which is sound because it runs before this method returns.
int32_t ZAudioPlugin::ProcessModulatedContextLocked(ZAudioPlugin& module, int32_t contextCount, ZModulationContextPart* context,
                                             float** inputs, float** outputs, int32_t count, bool useContextBuffers) {
  return CallModulatedLocked(module, outputs, count, [&] {
    return module.ProcessModulatedContext(contextCount, context, inputs, outputs, count, useContextBuffers);
  });
}
