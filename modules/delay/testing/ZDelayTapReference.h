// ZDelayTapReference.h
//
// A plain per-sample model of the tap routine for tests: every option is a run-time test,
// every line step is written out here (nothing shared with the kernel template), with the
// same rounding points. The kernels must match it bit for bit.
#pragma once

#include "modules/delay/ZDelay.h"
#include "modules/delay/ZDelayTapKernels.h"

#include <cmath>

namespace ZDelayTapReference {

using Line = ZVariableDelayLine;
using State = ZDelayProcessState;
using O = ZDelayTapOptions;

// Steady lines step ReadIndex by whole slots; while Counter is positive the read glides at the
// fractional Position instead. The mask needs Size to be a power of two.
inline float ReadTape(Line& l) {
  const int32_t mask = l.Size - 1;
  if (l.Counter <= 0) {
    const int32_t i = l.ReadIndex & mask;
    l.ReadIndex = (i + 1) & mask;
    return l.Buffer[i];
  }
  // Position indexes the buffer unmasked, so it must lie from 0 to below Size; only the neighbour
  // wraps. With Size 8 and Position 7.25 the result is three quarters of slot 7 and one quarter of
  // slot 0.
  const int32_t i = int32_t(l.Position);
  const float f = float(l.Position - double(i));
  const float v = (l.Buffer[(i + 1) & mask] - l.Buffer[i]) * f + l.Buffer[i];
  l.Position = std::fmod(l.Position + l.Speed, double(l.Size));
  const bool last = l.Counter == 1;
  l.Counter -= 1;
  // The glide ends on a whole slot, taken after Position has moved on, so steady reading continues
  // from there: 7.6 rounds to 8 and wraps to 0 in a ring of 8.
  if (last) l.ReadIndex = int32_t(std::nearbyint(l.Position)) & mask;
  return v;
}

// Crossfades from ReadIndex to FadeIndex while Counter is positive. Position is the weight per
// count here, not a place in the ring: with 0.25 and Counter 4 the old read weighs 1, 0.75, 0.5,
// 0.25. Counter is left to Write, so each read needs one write after it.
inline float ReadModern(Line& l) {
  const int32_t mask = l.Size - 1;
  const int32_t r = l.ReadIndex & mask;
  float v;
  if (l.Counter > 0) {
    const int32_t n = l.FadeIndex & mask;
    const float w = float(double(l.Counter) * l.Position);
    v = (l.Buffer[r] - l.Buffer[n]) * w + l.Buffer[n];
    l.FadeIndex = (n + 1) & mask;
  } else {
    v = l.Buffer[r];
  }
  l.ReadIndex = (r + 1) & mask;
  return v;
}

inline void Write(Line& l, float v, bool modern) {
  const int32_t mask = l.Size - 1;
  const int32_t w = l.WriteIndex & mask;
  l.Buffer[w] = v;
  l.WriteIndex = (w + 1) & mask;
  // Tape lines stop here because ReadTape counts their glide itself.
  if (!modern || l.Counter <= 0) return;
  l.Counter -= 1;
  if (l.Counter != 0) return;
  // The faded-in read becomes the main one first; a target that changed during the fade then
  // starts the next length change.
  l.ReadIndex = l.FadeIndex;
  if (l.TargetLength != l.Length) l.SetLengthModern(l.TargetLength);
}

// The brackets fix the order of the additions, and with it the rounding. NaN and infinity clear
// the state before the clamp, which would pass NaN through and turn infinity into 10. The clamped
// value is also what feeds back: 12.5 returns 10 and stores 10.
inline double Filter(const ZBiquadFilter& f, ZDelayFilterState& r, double x) {
  const double y = ((f.B0 * x + f.B2 * r.x2) + (f.B1 * r.x1 + f.C1 * r.y1)) + f.C2 * r.y2;
  if (std::isnan(y) || std::isinf(y)) {
    r = {0.0, 0.0, 0.0, 0.0};
    return 0.0;
  }
  double c = y;
  if (c > 10.0) c = 10.0;
  if (c < -10.0) c = -10.0;
  r = {c, x, r.y1, r.x1};
  return c;
}

// One line write of the tap: `product` values are x x feedback with x a float sum
// (Default first lines, shuffle lines); others arrive formed in double (`z`).
struct Writer {
  const O& o;
  State& s;
  int32_t tap;
  float amount;
  float level;

  // Forms the value, runs highpass, lowpass and saturator in that order, then applies the variant.
  // `own` is what this line just gave, so Freeze at level 1 writes it back unchanged.
  void Put(Line& line, bool shuffleLine, int32_t c, bool saturatorOfShuffle, bool product, float x, double feedback,
           double z, float own) const {
    const bool stages = o.filter != O::kNoFilter || o.saturation;
    if (product) z = double(x) * feedback;
    // Freeze scales a product by (1 - level) * feedback, but other values after their sum; the
    // grouping decides the last bit. With x 0.8, feedback 0.5, level 0.25 and own 0.4 it stores
    // 0.3 + 0.1 = 0.4.
    if (!stages) {
      if (o.variant == O::kSilence) Write(line, 0.0f, o.modern);
      else if (o.variant == O::kFreeze && product)
        Write(line, float(double(x) * (double(1.0f - level) * feedback) + double(own * level)), o.modern);
      else if (o.variant == O::kFreeze) Write(line, float(z * double(1.0f - level) + double(own * level)), o.modern);
      else Write(line, float(z), o.modern);
      return;
    }
    double y = z;
    if (o.filter == O::kHighpass || o.filter == O::kBandpass)
      y = Filter(s.InputHighPass, shuffleLine ? s.ShuffleHighPassStates[tap][c] : s.FeedbackHighPassStates[tap][c], y);
    if (o.filter == O::kLowpass || o.filter == O::kBandpass)
      y = Filter(s.InputLowPass, shuffleLine ? s.ShuffleLowPassStates[tap][c] : s.FeedbackLowPassStates[tap][c], y);
    if (o.saturation) {
      s.Saturator.Amount = amount;
      // The saturator state has its own flag and does not follow `shuffleLine` as the filter
      // states do: Run passes true for the first lines when Shuffle is active, and false for the
      // shuffle lines.
      ZSaturatorState* st = saturatorOfShuffle ? &s.ShuffleSaturatorStates[tap][c] : &s.SaturatorStates[tap][c];
      y = double(s.Saturator.SampleFunction(&s.Saturator, st, float(y)));
    }
    // Silence stores 0 only after the stages ran, so their states keep moving.
    if (o.variant == O::kSilence) Write(line, 0.0f, o.modern);
    else if (o.variant == O::kFreeze) Write(line, float(y * double(1.0f - level) + double(own * level)), o.modern);
    else Write(line, float(y), o.modern);
  }
};

// The gain is doubled: gain 0.5 and p 0.25 give ll 0.75, rl 0, lr 0.25, rr 1.
inline void Coefficients(double p, double gain, float& ll, float& rl, float& lr, float& rr) {
  const double g = gain * 2.0;
  ll = p >= 0.0 ? float((1.0 - p) * g) : float(g);
  rl = p >= 0.0 ? 0.0f : float(-p * g);
  lr = p >= 0.0 ? float(p * g) : 0.0f;
  rr = p >= 0.0 ? float(g) : float((1.0 + p) * g);
}

inline void Run(const O& o, ZDelay& core, State& s, double pan, double panStep, double gain, double gainStep,
                double saturation, double saturationStep, double feedback, double feedbackStep, int32_t tap,
                float* const* inputs, float* const* outputs, int32_t start, int32_t count) {
  const int32_t channels = core.GetChannelCount();
  if (channels < 1 || count < 1 || o.mode < 0 || o.mode > 2) return;
  auto read = [&](Line& l) { return o.modern ? ReadModern(l) : ReadTape(l); };
  const bool shuffle = s.ShuffleActive[tap] != 0;
  const float entryLevel = s.FreezeFade[tap];
  const float step = s.FreezeFadeStep[tap];
  float level = entryLevel;
  auto advance = [&](float a) {
    if (o.variant != O::kFreeze) return a;
    float b = a + step;
    if (b > 1.0f) b = 1.0f;
    if (b < 0.0f) b = 0.0f;
    return b;
  };

  // Stereo takes both channels sample by sample because PingPong crosses them. Other channel
  // counts run one channel after another, without pan or offset lines.
  if (channels == 2) {
    double p = pan, g = gain, f = feedback, sat = saturation;
    for (int32_t n = start; n < start + count; ++n) {
      float ll, rl, lr, rr;
      Coefficients(p, g, ll, rl, lr, rr);
      float in[2] = {inputs[0][n], inputs[1][n]};
      // Offset lines delay the input ahead of the tap and use the tape steps even when `modern` is
      // set.
      if (o.offsetA) {
        const float e = ReadTape(s.OffsetLines[tap][0]);
        Write(s.OffsetLines[tap][0], in[0], false);
        in[0] = e;
      }
      if (o.offsetB) {
        const float e = ReadTape(s.OffsetLines[tap][1]);
        Write(s.OffsetLines[tap][1], in[1], false);
        in[1] = e;
      }
      const Writer w{o, s, tap, float(o.saturation ? sat : 0.0), level};
      float first[2], second[2] = {0.0f, 0.0f};
      // Every line is read before any is written, since a write may use the other channel's or the
      // shuffle line's output.
      first[0] = read(s.Lines[tap][0]);
      first[1] = read(s.Lines[tap][1]);
      if (shuffle) {
        second[0] = read(s.ShuffleLines[tap][0]);
        second[1] = read(s.ShuffleLines[tap][1]);
      }
      for (int32_t c = 0; c < 2; ++c) {
        const float back = shuffle ? second[c] : first[c];  // what returns into the first line
        if (o.mode == O::kDefault) {
          w.Put(s.Lines[tap][c], false, c, shuffle, true, in[c] + back, f, 0.0, first[c]);
        } else if (o.mode == O::kClassic) {
          w.Put(s.Lines[tap][c], false, c, shuffle, false, 0.0f, f, double(in[c]) + double(back) * f, first[c]);
        } else {
          const float crossed = c == 0 ? (in[1] * rl + in[0] * ll) : (in[1] * rr + in[0] * lr);
          const float other = shuffle ? second[1 - c] : first[1 - c];
          w.Put(s.Lines[tap][c], false, c, shuffle, false, 0.0f, f, double(crossed) + f * double(other), first[c]);
        }
      }
      if (shuffle)
        for (int32_t c = 0; c < 2; ++c) {
          // The shuffle line takes what the first line gave and returns into it, so a full round
          // is multiplied by the feedback twice.
          const float carried = o.mode == O::kPingPong ? first[1 - c] : first[c];
          w.Put(s.ShuffleLines[tap][c], true, c, false, true, carried, f, 0.0, second[c]);
        }
      const float L = shuffle ? first[0] + second[0] : first[0];
      const float R = shuffle ? first[1] + second[1] : first[1];
      // PingPong applied pan and gain on the way in, so its echoes are added as they are.
      if (o.mode == O::kPingPong) {
        outputs[0][n] += L;
        outputs[1][n] += R;
      } else {
        outputs[0][n] += R * rl + L * ll;
        outputs[1][n] += R * rr + L * lr;
      }
      level = advance(level);
      // The saturation amount ramps even when `smoothed` is off.
      sat += saturationStep;
      if (o.smoothed) {
        p += panStep;
        g += gainStep;
        f += feedbackStep;
      }
    }
  } else {
    for (int32_t c = 0; c < channels; ++c) {
      double g = gain, f = feedback, sat = saturation;
      // Each channel restarts the fade from the entry level, so all see the same ramp and the last
      // one's end value can be stored.
      level = entryLevel;
      for (int32_t n = start; n < start + count; ++n) {
        const Writer w{o, s, tap, float(o.saturation ? sat : 0.0), level};
        const float x = inputs[c][n];
        const float a = read(s.Lines[tap][c]);
        const float b = shuffle ? read(s.ShuffleLines[tap][c]) : 0.0f;
        const float back = shuffle ? b : a;
        if (o.mode == O::kDefault) w.Put(s.Lines[tap][c], false, c, shuffle, true, x + back, f, 0.0, a);
        else w.Put(s.Lines[tap][c], false, c, shuffle, false, 0.0f, f, double(x) + double(back) * f, a);
        if (shuffle) w.Put(s.ShuffleLines[tap][c], true, c, false, true, a, f, 0.0, b);
        const float e = shuffle ? a + b : a;
        // The gain is not doubled here: 0.5 halves the echo, where centred stereo passes it at 1.
        outputs[c][n] += float(double(e) * g);
        level = advance(level);
        sat += saturationStep;
        if (o.smoothed) {
          g += gainStep;
          f += feedbackStep;
        }
      }
    }
  }
  s.FreezeFade[tap] = level;
}

} // namespace ZDelayTapReference
