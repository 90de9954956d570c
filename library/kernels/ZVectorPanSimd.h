// ZVectorPanSimd.h
//
// The one body of the SSE2, AVX2 and AVX-512 copies of the stereo placement kernels of
// ZVectorPan.h, compiled once per instruction set by ZVectorPan_sse2.cpp, _avx2.cpp and
// _avx512.cpp (see ZSimd.h). The SSE2 copy forms its matrices exactly as the reference
// (ZVectorPanMatrix.h). The AVX copies follow their levels' documents: coefficients with
// fused steps, the width normalisation from the reciprocal square-root estimate refined
// once, a NaN pan on the left-hand side at AVX-512 (right-hand at AVX2 for the constant
// kernels), ramps stepped per level, and the output sums with the first product rounded
// and the second fused (see the AVX part below).
#include "library/kernels/ZRampStages.h"
#include "library/kernels/ZVectorPan.h"
#include "library/kernels/ZVectorPanMatrix.h"

namespace ZSIMD_NAMESPACE {
namespace {

template <bool B>
struct Flag {
  static constexpr bool value = B;
};

// Runs body(accumulate, envelope) with both as compile-time flags, so each of the four
// modes has its own loop and the common one tests nothing per element.
template <class Body>
ZSIMD_INLINE void WithMode(bool accumulate, const float* envelope, Body&& body) {
  if (accumulate) {
    if (envelope) body(Flag<true>{}, Flag<true>{});
    else body(Flag<true>{}, Flag<false>{});
  } else {
    if (envelope) body(Flag<false>{}, Flag<true>{});
    else body(Flag<false>{}, Flag<false>{});
  }
}

struct PanIO {
  float* out0;
  float* out1;
  const float* in0;
  const float* in1;
  const float* envelope;
};

template <class K>
struct Coefficients {
  typename K::F a00, a01, a10, a11;
};

template <class K>
ZSIMD_INLINE Coefficients<K> Broadcast(const ZPanMatrix& m) {
  return {K::Set(m.a00), K::Set(m.a01), K::Set(m.a10), K::Set(m.a11)};
}

} // namespace
} // namespace ZSIMD_NAMESPACE

#if defined(ZSIMD_SSE2)

namespace ZSIMD_NAMESPACE {
namespace {

template <class K>
struct Outputs {
  typename K::F y0, y1;
};

// y0 = a00 x0 + a01 x1, y1 = a10 x0 + a11 x1 (the first product fused in the AVX kits).
template <class K>
ZSIMD_INLINE Outputs<K> Mix(const Coefficients<K>& a, typename K::F x0, typename K::F x1) {
  return {K::MulAdd(a.a00, x0, K::Mul(a.a01, x1)), K::MulAdd(a.a10, x0, K::Mul(a.a11, x1))};
}

// The pan matrix of each element, its side chosen by the sign of its pan.
template <class K>
ZSIMD_INLINE Coefficients<K> PanCoefficients(typename K::F g, typename K::F p) {
  const typename K::M right = K::Ge(p, K::Set(0.0f));
  const typename K::F zero = K::Set(0.0f), one = K::Set(1.0f);
  return {K::Select(right, K::Mul(K::Sub(one, p), g), g), K::Select(right, zero, K::Mul(K::FlipSign(g), p)),
          K::Select(right, K::Mul(p, g), zero), K::Select(right, g, K::Mul(K::Add(one, p), g))};
}

// One element step: both inputs (through the envelope) are read before either output is
// written, which keeps in-place and crossed use exact.
template <bool Accumulate, bool Envelope, class K, class MixFn>
ZSIMD_INLINE void Place(const PanIO& c, int i, MixFn&& mix) {
  typename K::F x0 = K::Load(c.in0 + i), x1 = K::Load(c.in1 + i);
  if constexpr (Envelope) {
    const typename K::F e = K::Load(c.envelope + i);
    x0 = K::Mul(x0, e);
    x1 = K::Mul(x1, e);
  }
  Outputs<K> y = mix(x0, x1);
  if constexpr (Accumulate) {
    y.y0 = K::Add(K::Load(c.out0 + i), y.y0);
    y.y1 = K::Add(K::Load(c.out1 + i), y.y1);
  }
  K::Store(c.out0 + i, y.y0);
  K::Store(c.out1 + i, y.y1);
}

// The matrix is taken by value and kept in registers: a float the outputs might alias
// would be read again after every store.
ZSIMD_INLINE void ApplyFixed(const PanIO c, int count, bool accumulate, const ZPanMatrix m) {
  WithMode(accumulate, c.envelope, [=](auto acc, auto env) {
    const Coefficients<Stream> vector = Broadcast<Stream>(m);
    const Coefficients<One> one = Broadcast<One>(m);
    ForEach<2>(count, [=](auto k, int i) {
      using K = decltype(k);
      const Coefficients<K>& a = [&]() -> const Coefficients<K>& {
        if constexpr (K::W == 1) return one;
        else return vector;
      }();
      Place<decltype(acc)::value, decltype(env)::value, K>(
          c, i, [&](typename K::F x0, typename K::F x1) { return Mix<K>(a, x0, x1); });
    });
  });
}

// Gain, pan and side level moving by single-precision addition: one lane per element
// of a vector while a whole vector remains (lane j from start + j * step, then adding W *
// step), the rest one at a time from start + whole * step. With four-wide vectors this
// is the reference's scheme exactly.
struct RampValues {
  float gain, pan, side;
};

template <class VectorStep, class OneStep>
ZSIMD_INLINE void WalkPanRamps(int count, RampValues start, RampValues step, VectorStep&& vector, OneStep&& one) {
  if (count <= 0) return;
  const int whole = count - count % Vec::W;
  if (whole > 0) {
    FloatLanes gain(start.gain, step.gain), pan(start.pan, step.pan), side(start.side, step.side);
    for (int i = 0; i < whole; i += Vec::W) {
      vector(gain.lane, pan.lane, side.lane, i);
      gain.Advance();
      pan.Advance();
      side.Advance();
    }
  }
  RampValues v = start;
  if (whole > 0) {
    v.gain = float(whole) * step.gain + start.gain;
    v.pan = float(whole) * step.pan + start.pan;
    v.side = float(whole) * step.side + start.side;
  }
  for (int i = whole; i < count; ++i) {
    one(v.gain, v.pan, v.side, i);
    v.gain += step.gain;
    v.pan += step.pan;
    v.side += step.side;
  }
}

template <bool Law>
void ApplyRamp(const PanIO& c, int count, bool accumulate, RampValues start, RampValues step) {
  WithMode(accumulate, c.envelope, [&](auto acc, auto env) {
    auto place = [&](auto k, typename decltype(k)::F g, typename decltype(k)::F p, typename decltype(k)::F side,
                     int i) {
      using K = decltype(k);
      const Coefficients<K> a = PanCoefficients<K>(g, p);
      Place<decltype(acc)::value, decltype(env)::value, K>(c, i, [&](typename K::F x0, typename K::F x1) {
        Outputs<K> y = Mix<K>(a, x0, x1);
        if constexpr (Law) {
          const typename K::F s = K::MulAdd(K::Sub(side, K::Set(1.0f)), K::Abs(p), K::Set(1.0f));
          y = {K::Mul(s, y.y0), K::Mul(s, y.y1)};
        }
        return y;
      });
    };
    WalkPanRamps(
        count, start, step, [&](Vec::F g, Vec::F p, Vec::F s, int i) { place(Vec{}, g, p, s, i); },
        [&](float g, float p, float s, int i) { place(One{}, g, p, s, i); });
  });
}

// u and v of the moving width matrix, formed in double and rounded to float.
ZSIMD_INLINE Vec::D NormalisingFactor(Vec::D w) {
  const Vec::D half = Vec::SetD(0.5);
  return Vec::DivD(half, Vec::SqrtD(Vec::AddD(Vec::MulD(Vec::MulD(w, w), half), half)));
}

} // namespace
} // namespace ZSIMD_NAMESPACE

using namespace ZSIMD_NAMESPACE;

void ZSIMD_COPY(StereoPan)(float* out0, float* out1, const float* in0, const float* in1, int count, float gain,
                           float pan, bool accumulate, const float* envelope) {
  ApplyFixed({out0, out1, in0, in1, envelope}, count, accumulate, PanMatrix(gain, pan));
}

void ZSIMD_COPY(StereoPanRamp)(float* out0, float* out1, const float* in0, const float* in1, int count, float gain,
                               float gainStep, float pan, float panStep, bool accumulate, const float* envelope) {
  ApplyRamp<false>({out0, out1, in0, in1, envelope}, count, accumulate, {gain, pan, 1.0f}, {gainStep, panStep, 0.0f});
}

void ZSIMD_COPY(StereoPanLaw)(float* out0, float* out1, const float* in0, const float* in1, int count, float gain,
                              float pan, float sideLevel, bool accumulate, const float* envelope) {
  ApplyFixed({out0, out1, in0, in1, envelope}, count, accumulate,
             ScaledMatrix(PanMatrix(gain, pan), SideScale(sideLevel, pan)));
}

void ZSIMD_COPY(StereoPanLawRamp)(float* out0, float* out1, const float* in0, const float* in1, int count, float gain,
                                  float gainStep, float pan, float panStep, float sideLevel, float sideLevelStep,
                                  bool accumulate, const float* envelope) {
  ApplyRamp<true>({out0, out1, in0, in1, envelope}, count, accumulate, {gain, pan, sideLevel},
                  {gainStep, panStep, sideLevelStep});
}

void ZSIMD_COPY(StereoPanWidth)(float* out0, float* out1, const float* in0, const float* in1, int count, float gain,
                                float pan, float width, bool accumulate, const float* envelope) {
  ApplyFixed({out0, out1, in0, in1, envelope}, count, accumulate, PanWidthMatrix(gain, pan, width));
}

void ZSIMD_COPY(StereoWidth)(float* out0, float* out1, const float* in0, const float* in1, int count, float width,
                             bool normalise) {
  if (UnityWidth(width)) {
    if (out0 == in0 && out1 == in1) return;
    // Both inputs are read before either output is written, so crossed arrays work too.
    ForEach<1>(count, [=](auto k, int i) {
      using K = decltype(k);
      const typename K::F x0 = K::Load(in0 + i), x1 = K::Load(in1 + i);
      K::Store(out0 + i, x0);
      K::Store(out1 + i, x1);
    });
    return;
  }
  ApplyFixed({out0, out1, in0, in1, nullptr}, count, false, WidthMatrix(width, normalise));
}

void ZSIMD_COPY(StereoWidthRamp)(float* out0, float* out1, const float* in0, const float* in1, int count,
                                 double width, double widthStep, bool normalise) {
  if (count <= 0) return;
  const PanIO c{out0, out1, in0, in1, nullptr};
  const int whole = count - count % Vec::W;
  if (whole > 0) {
    DoubleLanes<Vec::W> w(width, widthStep);
    const Vec::D half = Vec::SetD(0.5), one = Vec::SetD(1.0);
    for (int i = 0; i < whole; i += Vec::W) {
      const Vec::D lo = w.lane[0], hi = w.lane[1];
      Vec::F u, v;
      if (normalise) {
        const Vec::F k = Vec::ToFloat(NormalisingFactor(lo), NormalisingFactor(hi));
        const Vec::D klo = Vec::LowToDouble(k), khi = Vec::HighToDouble(k);
        u = Vec::ToFloat(Vec::MulD(Vec::AddD(lo, one), klo), Vec::MulD(Vec::AddD(hi, one), khi));
        v = Vec::ToFloat(Vec::MulD(Vec::SubD(one, lo), klo), Vec::MulD(Vec::SubD(one, hi), khi));
      } else {
        u = Vec::ToFloat(Vec::AddD(Vec::MulD(lo, half), half), Vec::AddD(Vec::MulD(hi, half), half));
        v = Vec::ToFloat(Vec::SubD(half, Vec::MulD(lo, half)), Vec::SubD(half, Vec::MulD(hi, half)));
      }
      const Coefficients<Vec> a{u, v, v, u};
      Place<false, false, Vec>(c, i, [&](Vec::F x0, Vec::F x1) { return Mix<Vec>(a, x0, x1); });
      w.Advance();
    }
  }
  double wi = whole > 0 ? double(whole) * widthStep + width : width;
  for (int i = whole; i < count; ++i, wi += widthStep) {
    float u, v;
    if (normalise) {
      const double k = float(0.5 / __builtin_sqrt(wi * wi * 0.5 + 0.5));
      u = float((wi + 1.0) * k);
      v = float((1.0 - wi) * k);
    } else {
      u = float(wi * 0.5 + 0.5);
      v = float(0.5 - wi * 0.5);
    }
    const Coefficients<One> a{u, v, v, u};
    Place<false, false, One>(c, i, [&](float x0, float x1) { return Mix<One>(a, x0, x1); });
  }
}

#else

namespace ZSIMD_NAMESPACE {
namespace {

// How an element's outputs are summed: the first product rounded and the second fused
// (Fused); the same with both products of output 1 rounded (SecondRounded: the AVX2
// constant pans' single elements); both products of both outputs rounded (BothRounded:
// the AVX-512 pans' single elements). The rounded forms only serve the write mode.
enum class Sum { Fused, SecondRounded, BothRounded };

template <class K>
struct Pair {
  typename K::F x0, x1;
};

// Both inputs of element i, through the envelope: read before anything is written.
template <bool Envelope, class K>
ZSIMD_INLINE Pair<K> Inputs(const PanIO& c, int i) {
  typename K::F x0 = K::Load(c.in0 + i), x1 = K::Load(c.in1 + i);
  if constexpr (Envelope) {
    const typename K::F e = K::Load(c.envelope + i);
    x0 = K::Mul(x0, e);
    x1 = K::Mul(x1, e);
  }
  return {x0, x1};
}

template <bool Accumulate, Sum S, class K>
ZSIMD_INLINE void Mix(const PanIO& c, int i, Pair<K> x, const Coefficients<K>& a) {
  typename K::F y0, y1;
  if constexpr (Accumulate) {
    y0 = K::MulAdd(x.x1, a.a01, K::MulAdd(x.x0, a.a00, K::Load(c.out0 + i)));
    y1 = K::MulAdd(x.x1, a.a11, K::MulAdd(x.x0, a.a10, K::Load(c.out1 + i)));
  } else if constexpr (S == Sum::BothRounded) {
    y0 = K::Add(K::Mul(x.x0, a.a00), K::Mul(x.x1, a.a01));
    y1 = K::Add(K::Mul(x.x0, a.a10), K::Mul(x.x1, a.a11));
  } else {
    y0 = K::MulAdd(x.x1, a.a01, K::Mul(x.x0, a.a00));
    y1 = S == Sum::SecondRounded ? K::Add(K::Mul(x.x1, a.a11), K::Mul(x.x0, a.a10))
                                 : K::MulAdd(x.x1, a.a11, K::Mul(x.x0, a.a10));
  }
  K::Store(c.out0 + i, y0);
  K::Store(c.out1 + i, y1);
}

// The constant pan matrix: AVX2 takes the left-hand form for p < 0 only (NaN goes
// right), AVX-512 the right-hand form for p >= 0 only (NaN goes left). The (1 - p)g and
// (1 + p)g coefficients are one fused step each.
ZSIMD_INLINE ZPanMatrix PanMatrixOfLevel(float g, float p) {
  const bool right = kAvx2 ? !(p < 0.0f) : p >= 0.0f;
  if (right) return {One::MulAdd(-p, g, g), 0.0f, p * g, g};
  return {g, (-g) * p, 0.0f, One::MulAdd(p, g, g)};
}

// 0.5 / sqrt(w w 0.5 + 0.5) from the reciprocal square-root estimate y refined once:
// ((y (-0.5)) 0.5)(f y y - 3), f y rounded first.
ZSIMD_INLINE float NormalisingFactor(float w) {
  const float f = One::MulAdd(w * w, 0.5f, 0.5f);
  const float y = _mm_cvtss_f32(_mm_rsqrt_ss(_mm_set_ss(f)));
  const float q = One::MulAdd(f * y, y, -3.0f);
  return ((y * -0.5f) * 0.5f) * q;
}

// The width matrix folded into the pan matrix. AVX2: wd = w n + n and wx = n - w n
// (fused), each coefficient one rounded product and one fused step with the width
// applied first; AVX-512: W1 = k (1 + w), W0 = k (1 - w) (sum and difference rounded
// first), then the pan matrix times the width matrix.
ZSIMD_INLINE ZPanMatrix PanWidthMatrixOfLevel(float g, float p, float w) {
  const ZPanMatrix b = PanMatrixOfLevel(g, p);
  const float n = NormalisingFactor(w);
  if constexpr (kAvx2) {
    const float wd = One::MulAdd(w, n, n), wx = One::MulAdd(-w, n, n);
    return {One::MulAdd(b.a00, wd, b.a01 * wx), One::MulAdd(wx, b.a00, b.a01 * wd),
            One::MulAdd(b.a10, wd, b.a11 * wx), One::MulAdd(b.a10, wx, b.a11 * wd)};
  } else {
    const float w1 = n * (1.0f + w), w0 = n * (1.0f - w);
    return {One::MulAdd(b.a01, w0, b.a00 * w1), One::MulAdd(b.a01, w1, b.a00 * w0),
            One::MulAdd(b.a11, w0, b.a10 * w1), One::MulAdd(b.a11, w1, b.a10 * w0)};
  }
}

// A constant matrix over the block: 8-lane steps (AVX2) or 16, then 8 (AVX-512), then
// single elements. `single` is how the single elements of the write mode without an
// envelope sum their products.
template <Sum Single>
ZSIMD_INLINE void ApplyFixed(const PanIO c, int count, bool accumulate, const ZPanMatrix m) {
  WithMode(accumulate, c.envelope, [=](auto acc, auto env) {
    constexpr bool A = decltype(acc)::value, E = decltype(env)::value;
    const Coefficients<Vec> wide = Broadcast<Vec>(m);
    const Coefficients<Vec256> eight = Broadcast<Vec256>(m);
    const Coefficients<One> one = Broadcast<One>(m);
    // Two main vectors per loop turn (the stages, and so the results, stay those of one).
    int i = 0;
    for (; i + 2 * Vec::W <= count; i += 2 * Vec::W) {
      Mix<A, Sum::Fused, Vec>(c, i, Inputs<E, Vec>(c, i), wide);
      Mix<A, Sum::Fused, Vec>(c, i + Vec::W, Inputs<E, Vec>(c, i + Vec::W), wide);
    }
    if constexpr (kAvx512) {
      for (; i + Vec::W <= count; i += Vec::W) Mix<A, Sum::Fused, Vec>(c, i, Inputs<E, Vec>(c, i), wide);
    }
    for (; i + 8 <= count; i += 8) Mix<A, Sum::Fused, Vec256>(c, i, Inputs<E, Vec256>(c, i), eight);
    for (; i < count; ++i) Mix<A, A || E ? Sum::Fused : Single, One>(c, i, Inputs<E, One>(c, i), one);
  });
}

// The single elements of the constant pans: AVX2 rounds both products of output 1 (for
// the plain and the law pan), AVX-512 both products of both outputs.
constexpr Sum kPanSingles = kAvx2 ? Sum::SecondRounded : Sum::BothRounded;

// Gain, pan and side level as float ramps. The stage is 0 for the main lanes, 1 for the
// AVX-512 8-lane stage and 2 for single elements. AVX2: lanes fma(j, step, start) grown
// by 8 step; singles from fma(n, step, start). AVX-512: a wide stage of 16 lanes from
// start (grown by 16 step), an 8-lane stage and the singles, each restarting at
// fma(K, step, start).
struct RampValues {
  float gain, pan, side;
};

template <class K>
struct FloatRampLanes {
  typename K::F gain, pan, side, dg, dp, ds;
  ZSIMD_INLINE FloatRampLanes(RampValues base, RampValues step) {
    const typename K::F j = K::Iota(0.0f), w = K::Set(float(K::W));
    gain = K::MulAdd(j, K::Set(step.gain), K::Set(base.gain));
    pan = K::MulAdd(j, K::Set(step.pan), K::Set(base.pan));
    side = K::MulAdd(j, K::Set(step.side), K::Set(base.side));
    dg = K::Mul(w, K::Set(step.gain));
    dp = K::Mul(w, K::Set(step.pan));
    ds = K::Mul(w, K::Set(step.side));
  }
  ZSIMD_INLINE void Advance() {
    gain = K::Add(gain, dg);
    pan = K::Add(pan, dp);
    side = K::Add(side, ds);
  }
};

ZSIMD_INLINE float FloatRampBase(int k, float start, float step) {
  return k == 0 ? start : One::MulAdd(float(k), step, start);
}

template <class Visit>
ZSIMD_INLINE void WalkPanRamps(int count, RampValues start, RampValues step, Visit&& visit) {
  if (count <= 0) return;
  int k = 0;
  auto stage = [&](auto kit, int end, auto which) {
    using K = decltype(kit);
    const RampValues base{FloatRampBase(k, start.gain, step.gain), FloatRampBase(k, start.pan, step.pan),
                          FloatRampBase(k, start.side, step.side)};
    FloatRampLanes<K> lanes(base, step);
    for (; k < end; k += K::W) {
      visit(K{}, which, lanes.gain, lanes.pan, lanes.side, k);
      lanes.Advance();
    }
  };
  if constexpr (kAvx2) {
    stage(Vec256{}, count - count % 8, Flag<false>{});
  } else {
    stage(Vec{}, count - count % 16, Flag<false>{});
    if (count - k >= 8) stage(Vec256{}, k + 8, Flag<true>{});
  }
  RampValues v{FloatRampBase(k, start.gain, step.gain), FloatRampBase(k, start.pan, step.pan),
               FloatRampBase(k, start.side, step.side)};
  for (; k < count; ++k) {
    visit(One{}, Flag<false>{}, v.gain, v.pan, v.side, k);
    v.gain += step.gain;
    v.pan += step.pan;
    v.side += step.side;
  }
}

// The pan matrix of each element, its side chosen per lane by p >= 0 (NaN: left).
// (1 - p)g and (1 + p)g: two roundings in the AVX2 lanes and the AVX-512 8-lane stage,
// one fused step elsewhere.
template <class K, bool TwoRoundings>
ZSIMD_INLINE Coefficients<K> RampCoefficients(typename K::F g, typename K::F p) {
  const typename K::F zero = K::Set(0.0f), one = K::Set(1.0f);
  const typename K::M right = K::Ge(p, zero);
  typename K::F far0, far1;
  if constexpr (TwoRoundings) {
    far0 = K::Mul(K::Sub(one, p), g);
    far1 = K::Mul(K::Add(one, p), g);
  } else {
    far0 = K::NegMulAdd(p, g, g);
    far1 = K::MulAdd(p, g, g);
  }
  return {K::Select(right, far0, g), K::Select(right, zero, K::Mul(K::FlipSign(g), p)),
          K::Select(right, K::Mul(p, g), zero), K::Select(right, g, far1)};
}

template <bool Law>
ZSIMD_INLINE void ApplyRamp(const PanIO& c, int count, bool accumulate, RampValues start, RampValues step) {
  WithMode(accumulate, c.envelope, [&](auto acc, auto env) {
    constexpr bool A = decltype(acc)::value, E = decltype(env)::value;
    WalkPanRamps(count, start, step, [&](auto k, auto eightStage, auto g, auto p, auto side, int i) {
      using K = decltype(k);
      constexpr bool twoRoundings = kAvx2 ? K::W > 1 : decltype(eightStage)::value;
      const Coefficients<K> a = RampCoefficients<K, twoRoundings>(g, p);
      const Pair<K> x = Inputs<E, K>(c, i);
      if constexpr (Law) {
        const typename K::F h = K::MulAdd(K::Abs(p), K::Sub(side, K::Set(1.0f)), K::Set(1.0f));
        const typename K::F s0 = K::MulAdd(x.x1, a.a01, K::Mul(x.x0, a.a00));
        const typename K::F s1 = K::MulAdd(x.x1, a.a11, K::Mul(x.x0, a.a10));
        if constexpr (A) {
          K::Store(c.out0 + i, K::MulAdd(s0, h, K::Load(c.out0 + i)));
          K::Store(c.out1 + i, K::MulAdd(s1, h, K::Load(c.out1 + i)));
        } else {
          K::Store(c.out0 + i, K::Mul(s0, h));
          K::Store(c.out1 + i, K::Mul(s1, h));
        }
      } else {
        // AVX-512 single elements of the write mode without an envelope round both products.
        constexpr Sum S = kAvx512 && K::W == 1 && !A && !E ? Sum::BothRounded : Sum::Fused;
        Mix<A, S, K>(c, i, x, a);
      }
    });
  });
}

// The single elements of StereoWidthRamp (and the scalar form of its lanes).
ZSIMD_INLINE void WidthRampElement(const PanIO& c, int i, double w, bool normalise) {
  double m, o;
  if (normalise) {
    const double q = float(0.5 / __builtin_sqrt(__builtin_fma(w * w, 0.5, 0.5)));
    m = __builtin_fma(w, q, q);
    o = __builtin_fma(-w, q, q);
  } else {
    const double h = w * 0.5;
    m = h + 0.5;
    o = 0.5 - h;
  }
  const float fm = float(m), fo = float(o), x0 = c.in0[i], x1 = c.in1[i];
  if constexpr (kAvx2) {
    c.out0[i] = One::MulAdd(x0, fm, x1 * fo);
    c.out1[i] = One::MulAdd(x0, fo, x1 * fm);
  } else {
    c.out0[i] = One::MulAdd(x1, fo, x0 * fm);
    c.out1[i] = One::MulAdd(x1, fm, x0 * fo);
  }
}

} // namespace
} // namespace ZSIMD_NAMESPACE

using namespace ZSIMD_NAMESPACE;

void ZSIMD_COPY(StereoPan)(float* out0, float* out1, const float* in0, const float* in1, int count, float gain,
                           float pan, bool accumulate, const float* envelope) {
  ApplyFixed<kPanSingles>({out0, out1, in0, in1, envelope}, count, accumulate, PanMatrixOfLevel(gain, pan));
}

void ZSIMD_COPY(StereoPanRamp)(float* out0, float* out1, const float* in0, const float* in1, int count, float gain,
                               float gainStep, float pan, float panStep, bool accumulate, const float* envelope) {
  ApplyRamp<false>({out0, out1, in0, in1, envelope}, count, accumulate, {gain, pan, 1.0f}, {gainStep, panStep, 0.0f});
}

// The pan-law factor k = |p| (side - 1) + 1 (the difference rounded, then fused) scales
// every coefficient.
void ZSIMD_COPY(StereoPanLaw)(float* out0, float* out1, const float* in0, const float* in1, int count, float gain,
                              float pan, float sideLevel, bool accumulate, const float* envelope) {
  const ZPanMatrix m = PanMatrixOfLevel(gain, pan);
  const float k = One::MulAdd(__builtin_fabsf(pan), sideLevel - 1.0f, 1.0f);
  ApplyFixed<kPanSingles>({out0, out1, in0, in1, envelope}, count, accumulate,
                          {m.a00 * k, m.a01 * k, m.a10 * k, m.a11 * k});
}

void ZSIMD_COPY(StereoPanLawRamp)(float* out0, float* out1, const float* in0, const float* in1, int count, float gain,
                                  float gainStep, float pan, float panStep, float sideLevel, float sideLevelStep,
                                  bool accumulate, const float* envelope) {
  ApplyRamp<true>({out0, out1, in0, in1, envelope}, count, accumulate, {gain, pan, sideLevel},
                  {gainStep, panStep, sideLevelStep});
}

// AVX2's single elements sum with the first product rounded and the second fused here
// (its exception is the plain and the law pan's); AVX-512 rounds both, as in every pan.
void ZSIMD_COPY(StereoPanWidth)(float* out0, float* out1, const float* in0, const float* in1, int count, float gain,
                                float pan, float width, bool accumulate, const float* envelope) {
  ApplyFixed<kAvx2 ? Sum::Fused : Sum::BothRounded>({out0, out1, in0, in1, envelope}, count, accumulate,
                                                    PanWidthMatrixOfLevel(gain, pan, width));
}

// A width of 1 (within 1e-10) or NaN copies the pair, element by element with both
// inputs read first (crossed arrays keep both channels), and nothing where the outputs
// are the inputs. Otherwise out0 = fma(x1, wx, x0 wd), out1 = fma(x1, wd, x0 wx) with
// wd = w n + n and wx = n - w n (fused), n = 0.5 or the normalising factor.
void ZSIMD_COPY(StereoWidth)(float* out0, float* out1, const float* in0, const float* in1, int count, float width,
                             bool normalise) {
  if (UnityWidth(width) || width != width) {
    if (out0 == in0 && out1 == in1) return;
    ForEachLevel<8, 16>(count, [=](auto k, int i) {
      using K = decltype(k);
      const typename K::F x0 = K::Load(in0 + i), x1 = K::Load(in1 + i);
      K::Store(out0 + i, x0);
      K::Store(out1 + i, x1);
    });
    return;
  }
  const float n = normalise ? NormalisingFactor(width) : 0.5f;
  const float wd = One::MulAdd(width, n, n), wx = One::MulAdd(-width, n, n);
  ApplyFixed<Sum::Fused>({out0, out1, in0, in1, nullptr}, count, false, {wd, wx, wx, wd});
}

// The width in double, stepped as the level's ramps: AVX2 lanes of 8 from
// fma(k, step, width), AVX-512 a wide stage of 16, an 8-lane stage and singles. AVX2
// rounds the products of in1, AVX-512 those of in0.
void ZSIMD_COPY(StereoWidthRamp)(float* out0, float* out1, const float* in0, const float* in1, int count,
                                 double width, double widthStep, bool normalise) {
  if (count <= 0) return;
  const PanIO c{out0, out1, in0, in1, nullptr};
  int n = 0;
  auto lanes = [&](auto kit, int end) {
    using K = decltype(kit);
    using D = typename K::D;
    DoubleRampLanes<K> w(RampBase(n, width, widthStep), widthStep);
    const D half = K::SetD(0.5), minus = K::SetD(-1.0);
    for (; n < end; n += K::W) {
      typename K::F m, o;
      if (normalise) {
        const D qlo = K::DivD(half, K::SqrtD(K::MulAddD(K::MulD(w.lo, w.lo), half, half)));
        const D qhi = K::DivD(half, K::SqrtD(K::MulAddD(K::MulD(w.hi, w.hi), half, half)));
        const typename K::F qf = K::ToFloat(qlo, qhi);
        const D rlo = K::LowToDouble(qf), rhi = K::HighToDouble(qf);
        m = K::ToFloat(K::MulAddD(w.lo, rlo, rlo), K::MulAddD(w.hi, rhi, rhi));
        o = K::ToFloat(K::MulAddD(K::MulD(w.lo, minus), rlo, rlo), K::MulAddD(K::MulD(w.hi, minus), rhi, rhi));
      } else {
        const D hlo = K::MulD(w.lo, half), hhi = K::MulD(w.hi, half);
        m = K::ToFloat(K::AddD(hlo, half), K::AddD(hhi, half));
        o = K::ToFloat(K::SubD(half, hlo), K::SubD(half, hhi));
      }
      const typename K::F x0 = K::Load(in0 + n), x1 = K::Load(in1 + n);
      if constexpr (kAvx2) {
        K::Store(out0 + n, K::MulAdd(x0, m, K::Mul(x1, o)));
        K::Store(out1 + n, K::MulAdd(x0, o, K::Mul(x1, m)));
      } else {
        K::Store(out0 + n, K::MulAdd(x1, o, K::Mul(x0, m)));
        K::Store(out1 + n, K::MulAdd(x1, m, K::Mul(x0, o)));
      }
      w.Advance();
    }
  };
  if constexpr (kAvx2) {
    lanes(Vec256{}, count - count % 8);
  } else {
    lanes(Vec{}, count - count % 16);
    if (count - n >= 8) lanes(Vec256{}, n + 8);
  }
  double w = RampBase(n, width, widthStep);
  for (; n < count; ++n, w += widthStep) WidthRampElement(c, n, w, normalise);
}

#endif
