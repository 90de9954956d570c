// ZDelayTapKernel.h
//
// The one tap routine behind every member of the kernel family, a template over the seven
// options. Only the group translation units (ZDelayTapGroup_<motion>_<mode>_<offsets>.cpp)
// include it; everything else reaches the members through ZDelayTapKernels.h.
//
// Per sample: read each line's echo (Tape: straight or gliding; Modern: straight or
// crossfading), form the value each line takes (the mode's sum with the feedback factor,
// the feedback filter with its clamps, the saturator), write it (Silence: zero; Freeze: mixed
// with the line's own echo by the freeze level), end a Modern crossfade step, and add the
// echo to the base signal into the outputs (stereo: through the panorama matrix; otherwise at
// the gain alone).
// Every rounding point is fixed (-ffp-contract=off) so that the result does not depend on
// the instruction set or on how the block was cut.
#pragma once

#include "modules/delay/ZDelay.h"
#include "modules/delay/ZDelayTapKernels.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include <emmintrin.h>

namespace ZDelayTapKernelDetail {

using Line = ZVariableDelayLine;
using State = ZDelayProcessState;
using O = ZDelayTapOptions;

// One feedback filter section on a double: ((B0 x + B2 x2) + (B1 x1 + C1 y1)) + C2 y2,
// limited to -10 .. 10. A result that is not finite gives 0 and clears the record, so that
// a broken value cannot keep the loop at full level.
inline double Section(const ZBiquadFilter& f, ZDelayFilterState& r, double x) {
  double y = ((f.B0 * x + f.B2 * r.x2) + (f.B1 * r.x1 + f.C1 * r.y1)) + f.C2 * r.y2;
  if (!std::isfinite(y)) {
    r = ZDelayFilterState();
    return 0.0;
  }
  y = std::max(std::min(y, 10.0), -10.0);
  r.y2 = r.y1;
  r.x2 = r.x1;
  r.y1 = y;
  r.x1 = x;
  return y;
}

// The four float coefficients of the stereo output (or, in PingPong, input) matrix.
struct Matrix {
  float ll, rl, lr, rr;  // left into left, right into left, left into right, right into right
  void Set(double p, double gain) { SetTwice(p, 2.0 * gain); }
  // The same from g = 2 x gain.
  void SetTwice(double p, double g) {
    if (p >= 0.0) {
      ll = float((1.0 - p) * g);
      rl = 0.0f;
      lr = float(p * g);
      rr = float(g);
    } else {
      ll = float(g);
      rl = float(-p * g);
      lr = 0.0f;
      rr = float((1.0 + p) * g);
    }
  }
};

// A line reached through its record: every read and write goes through the record's
// fields, so glides and crossfades (which may swap the storage) are followed.
struct LineAccess {
  explicit LineAccess(Line& l) : line(l) {}
  float ReadTape() { return line.ReadTape(); }
  float ReadModern() { return line.ReadModern(); }
  void Write(float v) { line.Write(v); }
  void EndModernSample() { line.EndModernSample(); }
  void Commit() {}
  Line& line;
};

// A steady line (no glide, no crossfade for the whole call) with its ring in locals. The
// record's int fields would otherwise be reloaded after every index store (they may alias),
// which costs the steady loop most of its time. Reads and writes are those of the record's
// own steady path; Commit stores the indexes back.
struct RingAccess {
  explicit RingAccess(Line& l)
      : buffer(l.Buffer), mask(size_t(uint32_t(l.Size - 1))), read(size_t(uint32_t(l.ReadIndex))),
        write(size_t(uint32_t(l.WriteIndex))), line(l) {}
  float ReadTape() {
    const float v = buffer[read];
    read = (read + 1) & mask;
    return v;
  }
  float ReadModern() { return ReadTape(); }
  void Write(float v) {
    buffer[write] = v;
    write = (write + 1) & mask;
  }
  void EndModernSample() {}
  void Commit() {
    line.ReadIndex = int32_t(read);
    line.WriteIndex = int32_t(write);
  }
  // Unsigned and pointer-wide: the masked index needs no sign extension per access.
  float* buffer;
  size_t mask, read, write;
  Line& line;
};

// True when the line neither glides nor crossfades: its steps stay straight for the call.
inline bool Steady(const Line& l) { return l.Counter <= 0; }

// One line the tap writes, with the records its value chain uses.
template <class L>
struct Slot {
  L* line;
  ZDelayFilterState* high;
  ZDelayFilterState* low;
  ZSaturatorState* saturator;
};

// The options as compile-time constants (one member each) ...
template <bool Smoothed, int32_t Mode, bool OffsetA, bool OffsetB, int32_t Filter, bool Saturation, int32_t Variant,
          bool Modern>
struct Fixed {
  static constexpr bool smoothed = Smoothed;
  static constexpr int32_t mode = Mode;
  static constexpr bool offsetA = OffsetA, offsetB = OffsetB;
  static constexpr bool high = Filter == O::kHighpass || Filter == O::kBandpass;
  static constexpr bool low = Filter == O::kLowpass || Filter == O::kBandpass;
  static constexpr bool saturation = Saturation;
  static constexpr bool stages = Filter != O::kNoFilter || Saturation;
  static constexpr bool silence = Variant == O::kSilence, freeze = Variant == O::kFreeze;
  static constexpr bool modern = Modern;
};

// ... or read at run time (the shared routine for shuffled stereo taps and for other channel
// counts; see ZDelayTapShared.cpp).
struct Dynamic {
  explicit Dynamic(const O& o)
      : smoothed(o.smoothed), mode(o.mode), offsetA(o.offsetA), offsetB(o.offsetB),
        high(o.filter == O::kHighpass || o.filter == O::kBandpass),
        low(o.filter == O::kLowpass || o.filter == O::kBandpass), saturation(o.saturation),
        stages(o.filter != O::kNoFilter || o.saturation), silence(o.variant == O::kSilence),
        freeze(o.variant == O::kFreeze), modern(o.modern) {}
  bool smoothed;
  int32_t mode;
  bool offsetA, offsetB, high, low, saturation, stages, silence, freeze, modern;
};

// Four samples of one line as the scalar steps form them, in the same precision and order:
// SSE2 lanes round each operation as the scalar one does.
struct Four {
  // float(double(a) + double(b) * f), lane by lane.
  static __m128 SumScaled(__m128 a, __m128 b, __m128d f) {
    const __m128d lo = _mm_add_pd(_mm_cvtps_pd(a), _mm_mul_pd(_mm_cvtps_pd(b), f));
    const __m128d hi = _mm_add_pd(_mm_cvtps_pd(_mm_movehl_ps(a, a)), _mm_mul_pd(_mm_cvtps_pd(_mm_movehl_ps(b, b)), f));
    return _mm_movelh_ps(_mm_cvtpd_ps(lo), _mm_cvtpd_ps(hi));
  }
  // float(double(a) * f), lane by lane.
  static __m128 Scaled(__m128 a, __m128d f) {
    const __m128d lo = _mm_mul_pd(_mm_cvtps_pd(a), f);
    const __m128d hi = _mm_mul_pd(_mm_cvtps_pd(_mm_movehl_ps(a, a)), f);
    return _mm_movelh_ps(_mm_cvtpd_ps(lo), _mm_cvtpd_ps(hi));
  }
};

// The loops, written once for both kinds of options: with Fixed every option test folds
// away at compile time.
template <class Opt>
struct TapLoops {
  const Opt& opt;

  template <class L>
  float Read(L& line) const { return opt.modern ? line.ReadModern() : line.ReadTape(); }
  template <class L>
  void Store(L& line, float v) const {
    line.Write(v);
    if (opt.modern) line.EndModernSample();
  }

  // Filter and saturator on a value formed in double; the result widened back to double.
  template <class S>
  double Stages(State& s, const S& slot, float amount, double z) const {
    if (opt.high) z = Section(s.InputHighPass, *slot.high, z);
    if (opt.low) z = Section(s.InputLowPass, *slot.low, z);
    if (opt.saturation) {
      s.Saturator.Amount = amount;
      return double(s.Saturator.SampleFunction(&s.Saturator, slot.saturator, float(z)));
    }
    return z;
  }

  // A value formed in double (Classic and PingPong first lines). `own` is the echo this
  // line gave in this sample, `level` the freeze level.
  template <class S>
  void WriteValue(State& s, const S& slot, double z, float own, float level, float amount) const {
    if (opt.silence) {
      if (opt.stages) Stages(s, slot, amount, z);  // the states follow the would-be signal
      Store(*slot.line, 0.0f);
    } else if (opt.freeze) {
      const double w = Stages(s, slot, amount, z);
      Store(*slot.line, float(w * double(1.0f - level) + double(own * level)));
    } else {
      Store(*slot.line, float(Stages(s, slot, amount, z)));
    }
  }

  // A value "x times feedback" (Default first lines and every shuffle line), x a float.
  template <class S>
  void WriteProduct(State& s, const S& slot, float x, double feedback, float own, float level,
                    float amount) const {
    if (opt.freeze && !opt.stages)
      Store(*slot.line, float(double(x) * (double(1.0f - level) * feedback) + double(own * level)));
    else if (opt.silence && !opt.stages) Store(*slot.line, 0.0f);
    else WriteValue(s, slot, double(x) * feedback, own, level, amount);
  }

  float NextLevel(float level, float step) const {
    return opt.freeze ? std::max(std::min(level + step, 1.0f), 0.0f) : level;
  }

  // Both channels in one pass. L: LineAccess (any line) or RingAccess (steady lines only).
  template <bool Shuffle, class L = LineAccess>
  float Stereo(State& s, double pan, double panStep, double gain, double gainStep, double saturation,
               double saturationStep, double feedback, double feedbackStep, int32_t tap, float* const* inputs,
               float* const* outputs, const float* const* bases, int32_t start, int32_t count, float level,
               float step) const {
    L line0(s.Lines[tap][0]), line1(s.Lines[tap][1]);
    L left(s.OffsetLines[tap][0]), right(s.OffsetLines[tap][1]);
    L shuffle0(s.ShuffleLines[tap][0]), shuffle1(s.ShuffleLines[tap][1]);
    const Slot<L> t0{&line0, &s.FeedbackHighPassStates[tap][0], &s.FeedbackLowPassStates[tap][0],
                     Shuffle ? &s.ShuffleSaturatorStates[tap][0] : &s.SaturatorStates[tap][0]};
    const Slot<L> t1{&line1, &s.FeedbackHighPassStates[tap][1], &s.FeedbackLowPassStates[tap][1],
                     Shuffle ? &s.ShuffleSaturatorStates[tap][1] : &s.SaturatorStates[tap][1]};
    const Slot<L> s0{&shuffle0, &s.ShuffleHighPassStates[tap][0], &s.ShuffleLowPassStates[tap][0],
                     &s.SaturatorStates[tap][0]};
    const Slot<L> s1{&shuffle1, &s.ShuffleHighPassStates[tap][1], &s.ShuffleLowPassStates[tap][1],
                     &s.SaturatorStates[tap][1]};
    const float* in0 = inputs[0];
    const float* in1 = inputs[1];
    float* out0 = outputs[0];
    float* out1 = outputs[1];
    const float* base0 = bases[0];
    const float* base1 = bases[1];
    Matrix m;
    // Twice the gain advanced by twice the step is exactly twice the advanced gain (doubling
    // commutes with rounding), which saves the doubling per sample.
    double twice = 2.0 * gain;
    const double twiceStep = 2.0 * gainStep;
    m.SetTwice(pan, twice);
    const int32_t end = start + count;
    int32_t n = start;
    if constexpr (std::is_same_v<L, RingAccess> && !std::is_same_v<Opt, Dynamic> && !Shuffle) {
      // Steady levels without per-sample state run four samples at a time wherever no read
      // meets a write of the same stretch and no index wraps.
      if constexpr (!Opt::smoothed && !Opt::offsetA && !Opt::offsetB && !Opt::stages && !Opt::freeze) {
        while (n < end) {
          const int32_t run = FourSampleRun(line0, line1, end - n);
          if (run < 4) {
            Sample(s, m, feedback, line0, line1, t0, t1, in0[n], in1[n], out0 + n, out1 + n, base0[n], base1[n], level,
                   float(saturation));
            ++n;
            continue;
          }
          FourSamples(m, feedback, line0, line1, in0 + n, in1 + n, out0 + n, out1 + n, base0 + n, base1 + n, run);
          n += run;
        }
      }
    }
    for (; n < end; ++n) {
      float x0 = in0[n], x1 = in1[n];
      if (opt.offsetA) {
        const float e = left.ReadTape();
        left.Write(x0);
        x0 = e;
      }
      if (opt.offsetB) {
        const float e = right.ReadTape();
        right.Write(x1);
        x1 = e;
      }
      const float amount = float(saturation);
      float l, r;
      if constexpr (!Shuffle) {
        l = Read(*t0.line);
        r = Read(*t1.line);
        if (opt.mode == O::kDefault) {
          WriteProduct(s, t0, x0 + l, feedback, l, level, amount);
          WriteProduct(s, t1, x1 + r, feedback, r, level, amount);
        } else if (opt.mode == O::kClassic) {
          WriteValue(s, t0, double(x0) + double(l) * feedback, l, level, amount);
          WriteValue(s, t1, double(x1) + double(r) * feedback, r, level, amount);
        } else {
          WriteValue(s, t0, double(x1 * m.rl + x0 * m.ll) + feedback * double(r), l, level, amount);
          WriteValue(s, t1, double(x1 * m.rr + x0 * m.lr) + feedback * double(l), r, level, amount);
        }
      } else {
        const float a0 = Read(*t0.line);
        const float a1 = Read(*t1.line);
        const float b0 = Read(*s0.line);
        const float b1 = Read(*s1.line);
        if (opt.mode == O::kDefault) {
          WriteProduct(s, t0, x0 + b0, feedback, a0, level, amount);
          WriteProduct(s, t1, x1 + b1, feedback, a1, level, amount);
          WriteProduct(s, s0, a0, feedback, b0, level, amount);
          WriteProduct(s, s1, a1, feedback, b1, level, amount);
        } else if (opt.mode == O::kClassic) {
          WriteValue(s, t0, double(x0) + double(b0) * feedback, a0, level, amount);
          WriteValue(s, t1, double(x1) + double(b1) * feedback, a1, level, amount);
          WriteProduct(s, s0, a0, feedback, b0, level, amount);
          WriteProduct(s, s1, a1, feedback, b1, level, amount);
        } else {
          WriteValue(s, t0, double(x1 * m.rl + x0 * m.ll) + feedback * double(b1), a0, level, amount);
          WriteValue(s, t1, double(x1 * m.rr + x0 * m.lr) + feedback * double(b0), a1, level, amount);
          WriteProduct(s, s0, a1, feedback, b0, level, amount);
          WriteProduct(s, s1, a0, feedback, b1, level, amount);
        }
        l = a0 + b0;
        r = a1 + b1;
      }
      if (opt.mode == O::kPingPong) {
        out0[n] = base0[n] + l;
        out1[n] = base1[n] + r;
      } else {
        out0[n] = base0[n] + (r * m.rl + l * m.ll);
        out1[n] = base1[n] + (r * m.rr + l * m.lr);
      }
      level = NextLevel(level, step);
      if (opt.saturation) saturation += saturationStep;
      if (opt.smoothed) {
        pan += panStep;
        twice += twiceStep;
        feedback += feedbackStep;
        m.SetTwice(pan, twice);
      }
    }
    line0.Commit();
    line1.Commit();
    if (opt.offsetA) left.Commit();
    if (opt.offsetB) right.Commit();
    if (Shuffle) {
      shuffle0.Commit();
      shuffle1.Commit();
    }
    return level;
  }

  // The samples from the lines' positions on that four at a time may take (a multiple of
  // 4): up to the first wrap of an index; none while a read is less than four samples
  // behind its write (it would read a slot its own four write). A read further behind
  // finds the slot written by an earlier four, as the sample loop does.
  static int32_t FourSampleRun(const RingAccess& a, const RingAccess& b, int32_t left) {
    size_t run = size_t(left);
    for (const RingAccess* r : {&a, &b}) {
      const size_t size = r->mask + 1;
      const size_t distance = (r->write - r->read) & r->mask;
      if (distance > 0 && distance < 4) return 0;
      run = std::min({run, size - r->read, size - r->write});
    }
    return int32_t(run & ~size_t(3));
  }

  // One sample of the steady loop below (the same steps as its body) for the fixed plain
  // and Silence members.
  template <class S>
  void Sample(State& s, const Matrix& m, double feedback, RingAccess& line0, RingAccess& line1, const S& t0,
              const S& t1, float x0, float x1, float* out0, float* out1, float base0, float base1, float level,
              float amount) const {
    const float l = Read(line0);
    const float r = Read(line1);
    if (opt.mode == O::kDefault) {
      WriteProduct(s, t0, x0 + l, feedback, l, level, amount);
      WriteProduct(s, t1, x1 + r, feedback, r, level, amount);
    } else if (opt.mode == O::kClassic) {
      WriteValue(s, t0, double(x0) + double(l) * feedback, l, level, amount);
      WriteValue(s, t1, double(x1) + double(r) * feedback, r, level, amount);
    } else {
      WriteValue(s, t0, double(x1 * m.rl + x0 * m.ll) + feedback * double(r), l, level, amount);
      WriteValue(s, t1, double(x1 * m.rr + x0 * m.lr) + feedback * double(l), r, level, amount);
    }
    if (opt.mode == O::kPingPong) {
      *out0 = base0 + l;
      *out1 = base1 + r;
    } else {
      *out0 = base0 + (r * m.rl + l * m.ll);
      *out1 = base1 + (r * m.rr + l * m.lr);
    }
  }

  // `run` samples (a multiple of 4) of the same steps, four at a time; the lines' indexes
  // advance by `run`.
  void FourSamples(const Matrix& m, double feedback, RingAccess& line0, RingAccess& line1, const float* in0,
                   const float* in1, float* out0, float* out1, const float* base0, const float* base1,
                   int32_t run) const {
    float* read0 = line0.buffer + line0.read;
    float* read1 = line1.buffer + line1.read;
    float* write0 = line0.buffer + line0.write;
    float* write1 = line1.buffer + line1.write;
    const __m128d f = _mm_set1_pd(feedback);
    const __m128 ll = _mm_set1_ps(m.ll), rl = _mm_set1_ps(m.rl), lr = _mm_set1_ps(m.lr), rr = _mm_set1_ps(m.rr);
    for (int32_t i = 0; i < run; i += 4) {
      const __m128 x0 = _mm_loadu_ps(in0 + i), x1 = _mm_loadu_ps(in1 + i);
      const __m128 l = _mm_loadu_ps(read0 + i), r = _mm_loadu_ps(read1 + i);
      __m128 v0, v1;
      if (opt.silence) {
        v0 = v1 = _mm_setzero_ps();
      } else if (opt.mode == O::kDefault) {
        v0 = Four::Scaled(_mm_add_ps(x0, l), f);
        v1 = Four::Scaled(_mm_add_ps(x1, r), f);
      } else if (opt.mode == O::kClassic) {
        v0 = Four::SumScaled(x0, l, f);
        v1 = Four::SumScaled(x1, r, f);
      } else {
        v0 = Four::SumScaled(_mm_add_ps(_mm_mul_ps(x1, rl), _mm_mul_ps(x0, ll)), r, f);
        v1 = Four::SumScaled(_mm_add_ps(_mm_mul_ps(x1, rr), _mm_mul_ps(x0, lr)), l, f);
      }
      _mm_storeu_ps(write0 + i, v0);
      _mm_storeu_ps(write1 + i, v1);
      if (opt.mode == O::kPingPong) {
        _mm_storeu_ps(out0 + i, _mm_add_ps(_mm_loadu_ps(base0 + i), l));
        _mm_storeu_ps(out1 + i, _mm_add_ps(_mm_loadu_ps(base1 + i), r));
      } else {
        _mm_storeu_ps(out0 + i, _mm_add_ps(_mm_loadu_ps(base0 + i), _mm_add_ps(_mm_mul_ps(r, rl), _mm_mul_ps(l, ll))));
        _mm_storeu_ps(out1 + i, _mm_add_ps(_mm_loadu_ps(base1 + i), _mm_add_ps(_mm_mul_ps(r, rr), _mm_mul_ps(l, lr))));
      }
    }
    line0.read = (line0.read + size_t(run)) & line0.mask;
    line1.read = (line1.read + size_t(run)) & line1.mask;
    line0.write = (line0.write + size_t(run)) & line0.mask;
    line1.write = (line1.write + size_t(run)) & line1.mask;
  }

  // One channel at a time; no panorama, the gain alone.
  template <bool Shuffle>
  float PerChannel(State& s, int32_t channels, double gain0, double gainStep, double saturation0,
                   double saturationStep, double feedback0, double feedbackStep, int32_t tap, float* const* inputs,
                   float* const* outputs, const float* const* bases, int32_t start, int32_t count, float level0,
                   float step) const {
    float level = level0;
    for (int32_t c = 0; c < channels; ++c) {
      LineAccess line(s.Lines[tap][c]), shuffle(s.ShuffleLines[tap][c]);
      const Slot<LineAccess> t{&line, &s.FeedbackHighPassStates[tap][c], &s.FeedbackLowPassStates[tap][c],
                               Shuffle ? &s.ShuffleSaturatorStates[tap][c] : &s.SaturatorStates[tap][c]};
      const Slot<LineAccess> u{&shuffle, &s.ShuffleHighPassStates[tap][c], &s.ShuffleLowPassStates[tap][c],
                               &s.SaturatorStates[tap][c]};
      const float* in = inputs[c];
      float* out = outputs[c];
      const float* base = bases[c];
      double gain = gain0, feedback = feedback0, saturation = saturation0;
      level = level0;
      const int32_t end = start + count;
      for (int32_t n = start; n < end; ++n) {
        const float x = in[n];
        const float amount = float(saturation);
        float e;
        if constexpr (!Shuffle) {
          e = Read(*t.line);
          if (opt.mode == O::kDefault) WriteProduct(s, t, x + e, feedback, e, level, amount);
          else WriteValue(s, t, double(x) + double(e) * feedback, e, level, amount);
        } else {
          const float a = Read(*t.line);
          const float b = Read(*u.line);
          if (opt.mode == O::kDefault) WriteProduct(s, t, x + b, feedback, a, level, amount);
          else WriteValue(s, t, double(x) + double(b) * feedback, a, level, amount);
          WriteProduct(s, u, a, feedback, b, level, amount);
          e = a + b;
        }
        out[n] = base[n] + float(double(e) * gain);
        level = NextLevel(level, step);
        if (opt.saturation) saturation += saturationStep;
        if (opt.smoothed) {
          gain += gainStep;
          feedback += feedbackStep;
        }
      }
    }
    return level;
  }

};

// Shuffled stereo taps and channel counts other than 2: one routine for every member.
void RunShared(const O& options, ZDelay& core, State& s, double pan, double panStep, double gain, double gainStep,
               double saturation, double saturationStep, double feedback, double feedbackStep, int32_t tap,
               float* const* inputs, float* const* outputs, const float* const* bases, int32_t start, int32_t count);

template <bool Smoothed, int32_t Mode, bool OffsetA, bool OffsetB, int32_t Filter, bool Saturation, int32_t Variant,
          bool Modern>
struct TapKernel {
  using Options = Fixed<Smoothed, Mode, OffsetA, OffsetB, Filter, Saturation, Variant, Modern>;

  // The member: its own loop for a stereo tap without Shuffle whose lines are steady (the
  // common case and the product's), the shared routine otherwise (a glide or crossfade
  // lasts a fraction of a second; keeping one loop per member keeps the family's size).
  static void Run(ZDelay& core, ZDelayProcessState& s, double pan, double panStep, double gain, double gainStep,
                  double saturation, double saturationStep, double feedback, double feedbackStep, int32_t tap,
                  float* const* inputs, float* const* outputs, const float* const* bases, int32_t start,
                  int32_t count) {
    const int32_t channels = core.GetChannelCount();
    if (channels <= 0 || count <= 0) return;
    if (channels != 2 || s.ShuffleActive[tap] || !Steady(s.Lines[tap][0]) || !Steady(s.Lines[tap][1]) ||
        (OffsetA && !Steady(s.OffsetLines[tap][0])) || (OffsetB && !Steady(s.OffsetLines[tap][1]))) {
      ZDelayTapOptions o;
      o.smoothed = Smoothed;
      o.mode = Mode;
      o.offsetA = OffsetA;
      o.offsetB = OffsetB;
      o.filter = Filter;
      o.saturation = Saturation;
      o.variant = Variant;
      o.modern = Modern;
      RunShared(o, core, s, pan, panStep, gain, gainStep, saturation, saturationStep, feedback, feedbackStep, tap,
                inputs, outputs, bases, start, count);
      return;
    }
    static constexpr Options kOptions{};
    const TapLoops<Options> loops{kOptions};
    if (!Smoothed) panStep = gainStep = feedbackStep = 0.0;
    if (!Saturation) saturation = saturationStep = 0.0;
    const float reached = loops.template Stereo<false, RingAccess>(
        s, pan, panStep, gain, gainStep, saturation, saturationStep, feedback, feedbackStep, tap, inputs, outputs,
        bases, start, count, s.FreezeFade[tap], s.FreezeFadeStep[tap]);
    if (Variant == O::kFreeze) s.FreezeFade[tap] = reached;
  }
};

// The 48 members of one group (motion, mode, offsets), in table order: filter, saturation,
// then plain, Modern, Silence, Silence Modern, Freeze, Freeze Modern. The Classic group's
// fourth member (no filter, no saturation, Silence, Modern) is the Default one.
template <bool Smoothed, int32_t Mode, bool OffsetA, bool OffsetB>
struct Group {
  template <int32_t Filter, bool Saturation, int32_t Variant, bool Modern>
  static constexpr ZDelayTapKernel Member() {
    if constexpr (Mode == O::kClassic && Filter == O::kNoFilter && !Saturation && Variant == O::kSilence && Modern)
      return &TapKernel<Smoothed, O::kDefault, OffsetA, OffsetB, Filter, Saturation, Variant, Modern>::Run;
    else return &TapKernel<Smoothed, Mode, OffsetA, OffsetB, Filter, Saturation, Variant, Modern>::Run;
  }
  template <int32_t Filter, bool Saturation>
  static void FillSix(ZDelayTapKernel* e) {
    e[0] = Member<Filter, Saturation, O::kPlain, false>();
    e[1] = Member<Filter, Saturation, O::kPlain, true>();
    e[2] = Member<Filter, Saturation, O::kSilence, false>();
    e[3] = Member<Filter, Saturation, O::kSilence, true>();
    e[4] = Member<Filter, Saturation, O::kFreeze, false>();
    e[5] = Member<Filter, Saturation, O::kFreeze, true>();
  }
  static void Fill(ZDelayTapKernel* e) {
    FillSix<O::kNoFilter, false>(e + 0);
    FillSix<O::kNoFilter, true>(e + 6);
    FillSix<O::kLowpass, false>(e + 12);
    FillSix<O::kLowpass, true>(e + 18);
    FillSix<O::kHighpass, false>(e + 24);
    FillSix<O::kHighpass, true>(e + 30);
    FillSix<O::kBandpass, false>(e + 36);
    FillSix<O::kBandpass, true>(e + 42);
  }
};

} // namespace ZDelayTapKernelDetail
