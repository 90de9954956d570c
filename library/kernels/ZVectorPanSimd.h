// ZVectorPanSimd.h
//
// The one body of the SSE2, AVX2 and AVX-512 copies of the stereo placement kernels of
// ZVectorPan.h, compiled once per instruction set by ZVectorPan_sse2.cpp, _avx2.cpp and
// _avx512.cpp (see ZSimd.h). The matrices come from ZVectorPanMatrix.h, formed once per
// call exactly as the reference forms them.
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
struct Outputs {
  typename K::F y0, y1;
};

template <class K>
struct Coefficients {
  typename K::F a00, a01, a10, a11;
};

template <class K>
ZSIMD_INLINE Coefficients<K> Broadcast(const ZPanMatrix& m) {
  return {K::Set(m.a00), K::Set(m.a01), K::Set(m.a10), K::Set(m.a11)};
}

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
