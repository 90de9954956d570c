// ZRealFFTStages.h
//
// Internal to the real FFT (ZRealFFT.cpp and its per-instruction-set copies): the
// transform written once over a vector "traits" type, compiled as a scalar reference, an
// SSE2 copy and an AVX2 copy.
//
// A real transform of N = 2M points runs a complex transform of M points over the pairs
// z[n] = x[2n] + i x[2n+1] and untangles the two interleaved spectra afterwards. The
// complex transform is a radix-4 Stockham decimation in frequency: every stage reads one
// buffer and writes the other in natural order (no bit reversal), in split form (real
// parts, then imaginary parts; large sizes pad each quarter, see Buf). The first stage
// reads the interleaved input and the untangling pass writes the packed output; the
// inverse runs the same stages on the conjugate, its last stage writing the interleaved
// result.
//
// Packed spectrum: R(0), R(N/2), then Re(k), Im(k) for k = 1 .. N/2 - 1.
#pragma once

#include "library/platform/ZRealFFT.h"

#include <cstdint>

// The smallest m each copy handles; smaller transforms take the next narrower copy.
constexpr int32_t kRealFFTMinimumSse2 = 16;
constexpr int32_t kRealFFTMinimumAvx2 = 32;
// From this m on the work buffers are padded (floats; multiples of a cache line). The
// stages need m / 4 >= 32 there (a stage writes up to 32 floats into one quarter).
constexpr int32_t kRealFFTPaddedMinimum = 1024;
constexpr int32_t kRealFFTQuarterPad = 16;
constexpr int32_t kRealFFTImagPad = 96;
constexpr int32_t kRealFFTBufferPad = 32;

ZRealFFTForwardFn ZRealFFTForwardSse2();
ZRealFFTInverseFn ZRealFFTInverseSse2();
ZRealFFTForwardFn ZRealFFTForwardAvx2();
ZRealFFTInverseFn ZRealFFTInverseAvx2();

namespace zfft_detail {

// One lane: the reference every copy is tested against.
struct ScalarTraits {
  using V = float;
  static constexpr int L = 1;
  static V Load(const float* p) { return *p; }
  static void Store(float* p, V v) { *p = v; }
  static V Set1(float x) { return x; }
  static V Add(V a, V b) { return a + b; }
  static V Sub(V a, V b) { return a - b; }
  static V Mul(V a, V b) { return a * b; }
  // a * b - c * d and a * b + c * d
  static V MulSubMul(V a, V b, V c, V d) { return a * b - c * d; }
  static V MulAddMul(V a, V b, V c, V d) { return a * b + c * d; }
  static void LoadInterleaved(const float* p, V& re, V& im) {
    re = p[0];
    im = p[1];
  }
  static void StoreInterleaved(float* p, V re, V im) {
    p[0] = re;
    p[1] = im;
  }
  static V Reverse(V v) { return v; }
  // p[4j + k] = vk[j]
  static void Store4Interleaved(float* p, V v0, V v1, V v2, V v3) {
    p[0] = v0;
    p[1] = v1;
    p[2] = v2;
    p[3] = v3;
  }
};

template <class T>
struct Stages {
  using V = typename T::V;
  static constexpr int L = T::L;

  // Complex values in split form.
  struct C {
    V re, im;
  };
  static C Add(C a, C b) { return {T::Add(a.re, b.re), T::Add(a.im, b.im)}; }
  static C Sub(C a, C b) { return {T::Sub(a.re, b.re), T::Sub(a.im, b.im)}; }
  static C Mul(C a, C w) { return {T::MulSubMul(a.re, w.re, a.im, w.im), T::MulAddMul(a.re, w.im, a.im, w.re)}; }
  // i * a
  static C TimesI(C a) { return {T::Sub(T::Set1(0.0f), a.im), a.re}; }

  // The radix-4 butterfly of a decimation-in-frequency stage.
  struct Four {
    C y0, y1, y2, y3;
  };
  static Four Butterfly(C a, C b, C c, C d) {
    const C apc = Add(a, c), amc = Sub(a, c), bpd = Add(b, d), jbmd = TimesI(Sub(b, d));
    return {Add(apc, bpd), Sub(amc, jbmd), Sub(apc, bpd), Add(amc, jbmd)};
  }

  // A work buffer in split form: quarter k of the real parts starts at re + k * qs, of the
  // imaginary parts at im + k * qs. Large plans pad the quarters (qs > m / 4) so the four
  // streams a stage reads and the real and imaginary parts do not share cache sets.
  struct Buf {
    float* re;
    float* im;
    int32_t qs;
  };
  // Where element i of an m-point buffer sits (i / (m / 4) is its quarter).
  static int32_t Offset(const ZRealFFTTables& t, const Buf& b, int32_t i) {
    const int32_t quarter = t.m / 4;
    return (i / quarter) * b.qs + i % quarter;
  }
  static C LoadAt(const Buf& b, int32_t i) { return {T::Load(b.re + i), T::Load(b.im + i)}; }
  static void StoreAt(const Buf& b, int32_t i, C c) {
    T::Store(b.re + i, c.re);
    T::Store(b.im + i, c.im);
  }

  // The first stage (stride 1), vectorised over p. Reads the interleaved input `data` (or
  // the quarters of x) of m points, writes y[4p + k].
  template <bool Interleaved>
  static void First(const ZRealFFTTables& t, const float* data, const Buf& x, const Buf& y) {
    const int32_t n1 = t.m / 4, q = t.quarter;
    const float* w = t.twiddles;
    for (int32_t p = 0; p < n1; p += L) {
      C a, b, c, d;
      if constexpr (Interleaved) {
        T::LoadInterleaved(data + 2 * p, a.re, a.im);
        T::LoadInterleaved(data + 2 * (p + n1), b.re, b.im);
        T::LoadInterleaved(data + 2 * (p + 2 * n1), c.re, c.im);
        T::LoadInterleaved(data + 2 * (p + 3 * n1), d.re, d.im);
      } else {
        a = LoadAt(x, p);
        b = LoadAt(x, x.qs + p);
        c = LoadAt(x, 2 * x.qs + p);
        d = LoadAt(x, 3 * x.qs + p);
      }
      Four f = Butterfly(a, b, c, d);
      f.y1 = Mul(f.y1, C{T::Load(w + p), T::Load(w + q + p)});
      f.y2 = Mul(f.y2, C{T::Load(w + 2 * q + p), T::Load(w + 3 * q + p)});
      f.y3 = Mul(f.y3, C{T::Load(w + 4 * q + p), T::Load(w + 5 * q + p)});
      const int32_t out = Offset(t, y, 4 * p);
      T::Store4Interleaved(y.re + out, f.y0.re, f.y1.re, f.y2.re, f.y3.re);
      T::Store4Interleaved(y.im + out, f.y0.im, f.y1.im, f.y2.im, f.y3.im);
    }
  }

  // A middle stage of n points at stride s >= L: twiddles per p, vectorised over q. The
  // four inputs of p are rows of the quarters; each of its four outputs lies in one.
  static void Middle(const ZRealFFTTables& t, int32_t n, int32_t s, const Buf& x, const Buf& y) {
    const int32_t n1 = n / 4, q = t.quarter, step = t.m / n, xs = x.qs;
    const float* w = t.twiddles;
    for (int32_t p = 0; p < n1; ++p) {
      const int32_t i = p * step;
      const C w1{T::Set1(w[i]), T::Set1(w[q + i])};
      const C w2{T::Set1(w[2 * q + i]), T::Set1(w[3 * q + i])};
      const C w3{T::Set1(w[4 * q + i]), T::Set1(w[5 * q + i])};
      const int32_t in = s * p, out = s * 4 * p;
      const int32_t o0 = Offset(t, y, out), o1 = Offset(t, y, out + s), o2 = Offset(t, y, out + 2 * s),
                    o3 = Offset(t, y, out + 3 * s);
      for (int32_t j = 0; j < s; j += L) {
        Four f = Butterfly(LoadAt(x, in + j), LoadAt(x, in + xs + j), LoadAt(x, in + 2 * xs + j),
                           LoadAt(x, in + 3 * xs + j));
        StoreAt(y, o0 + j, f.y0);
        StoreAt(y, o1 + j, Mul(f.y1, w1));
        StoreAt(y, o2 + j, Mul(f.y2, w2));
        StoreAt(y, o3 + j, Mul(f.y3, w3));
      }
    }
  }

  // The last stage (n = 4 or 2, no twiddles) at stride m / n, for m >= 4: writes y, or
  // the interleaved conjugate into `data` (the inverse's result). Its inputs and outputs
  // are rows of quarters h + k (4 / Radix).
  template <int Radix, bool ToData>
  static void Last(const ZRealFFTTables& t, const Buf& x, const Buf& y, float* data) {
    constexpr int32_t G = 4 / Radix;
    const int32_t quarter = t.m / 4;
    for (int32_t h = 0; h < G; ++h) {
      for (int32_t j = 0; j < quarter; j += L) {
        C out[4];
        if constexpr (Radix == 4) {
          const Four f = Butterfly(LoadAt(x, j), LoadAt(x, x.qs + j), LoadAt(x, 2 * x.qs + j), LoadAt(x, 3 * x.qs + j));
          out[0] = f.y0, out[1] = f.y1, out[2] = f.y2, out[3] = f.y3;
        } else {
          const C a = LoadAt(x, h * x.qs + j), b = LoadAt(x, (h + 2) * x.qs + j);
          out[0] = Add(a, b), out[1] = Sub(a, b);
        }
        for (int32_t k = 0; k < Radix; ++k) {
          const int32_t row = h + k * G;
          if constexpr (ToData) {
            T::StoreInterleaved(data + 2 * (row * quarter + j), out[k].re, T::Sub(T::Set1(0.0f), out[k].im));
          } else {
            StoreAt(y, row * y.qs + j, out[k]);
          }
        }
      }
    }
  }

  // Forward: untangles Z (split, natural order) into the packed spectrum.
  static void Untangle(const ZRealFFTTables& t, const float* zr, const float* zi, float* out) {
    const int32_t m = t.m;
    out[0] = zr[0] + zi[0];
    out[1] = zr[0] - zi[0];
    if (m < 2) return;
    const int32_t h = m / 2;
    const float* wr = t.untangle;
    const float* wi = t.untangle + h + 1;
    out[2 * h] = zr[h];
    out[2 * h + 1] = -zi[h];
    const V half = T::Set1(0.5f);
    int32_t k = 1;
    for (; k + L <= h; k += L) {
      const int32_t mk = m - k - L + 1;
      const V a = T::Load(zr + k), b = T::Load(zi + k);
      const V c = T::Reverse(T::Load(zr + mk)), d = T::Reverse(T::Load(zi + mk));
      const V er = T::Add(a, c), ei = T::Sub(b, d), orr = T::Add(b, d), oi = T::Sub(c, a);
      const V cr = T::Load(wr + k), ci = T::Load(wi + k);
      const V tr = T::MulSubMul(cr, orr, ci, oi), ti = T::MulAddMul(cr, oi, ci, orr);
      T::StoreInterleaved(out + 2 * k, T::Mul(T::Add(er, tr), half), T::Mul(T::Add(ei, ti), half));
      T::StoreInterleaved(out + 2 * mk, T::Reverse(T::Mul(T::Sub(er, tr), half)), T::Reverse(T::Mul(T::Sub(ti, ei), half)));
    }
    for (; k < h; ++k) {
      const float a = zr[k], b = zi[k], c = zr[m - k], d = zi[m - k];
      const float er = a + c, ei = b - d, orr = b + d, oi = c - a;
      const float tr = wr[k] * orr - wi[k] * oi, ti = wr[k] * oi + wi[k] * orr;
      out[2 * k] = (er + tr) * 0.5f;
      out[2 * k + 1] = (ei + ti) * 0.5f;
      out[2 * (m - k)] = (er - tr) * 0.5f;
      out[2 * (m - k) + 1] = (ti - ei) * 0.5f;
    }
  }

  // Inverse: the conjugate of 2 Z (times `scale`) from the packed spectrum, split.
  static void Tangle(const ZRealFFTTables& t, const float* in, float* zr, float* zi, float scale) {
    const int32_t m = t.m;
    zr[0] = scale * (in[0] + in[1]);
    zi[0] = -scale * (in[0] - in[1]);
    if (m < 2) return;
    const int32_t h = m / 2;
    const float* wr = t.untangle;
    const float* wi = t.untangle + h + 1;
    zr[h] = 2.0f * scale * in[2 * h];
    zi[h] = 2.0f * scale * in[2 * h + 1];
    const V g = T::Set1(scale), ng = T::Set1(-scale);
    int32_t k = 1;
    for (; k + L <= h; k += L) {
      const int32_t mk = m - k - L + 1;
      V a, b, c, d;
      T::LoadInterleaved(in + 2 * k, a, b);
      T::LoadInterleaved(in + 2 * mk, c, d);
      c = T::Reverse(c);
      d = T::Reverse(d);
      const V dr = T::Sub(a, c), ds = T::Add(b, d);
      const V cr = T::Load(wr + k), ci = T::Load(wi + k);
      const V vr = T::MulAddMul(dr, cr, ds, ci), vi = T::MulSubMul(ds, cr, dr, ci);
      const V sum = T::Add(a, c);
      T::Store(zr + k, T::Mul(T::Sub(sum, vi), g));
      T::Store(zi + k, T::Mul(T::Add(T::Sub(b, d), vr), ng));
      T::Store(zr + mk, T::Reverse(T::Mul(T::Add(sum, vi), g)));
      T::Store(zi + mk, T::Reverse(T::Mul(T::Add(T::Sub(d, b), vr), ng)));
    }
    for (; k < h; ++k) {
      const float a = in[2 * k], b = in[2 * k + 1], c = in[2 * (m - k)], d = in[2 * (m - k) + 1];
      const float dr = a - c, ds = b + d;
      const float vr = dr * wr[k] + ds * wi[k], vi = ds * wr[k] - dr * wi[k];
      zr[k] = scale * (a + c - vi);
      zi[k] = -scale * (b - d + vr);
      zr[m - k] = scale * (a + c + vi);
      zi[m - k] = -scale * (d - b + vr);
    }
  }

  // A stage at stride 4 when a vector is wider (AVX: two p per vector).
  static void StrideFour(const ZRealFFTTables& t, int32_t n, const Buf& x, const Buf& y);

  // The stages between the first and the last: n points at stride s, n > 4.
  static void MiddleStage(const ZRealFFTTables& t, int32_t n, int32_t s, const Buf& x, const Buf& y) {
    if (s < L) StrideFour(t, n, x, y);
    else Middle(t, n, s, x, y);
  }

  // The two buffers of the work area (padded), and the plain split form of one (quarters
  // back to back, the layout the untangling passes read and write).
  static Buf Padded(const ZRealFFTTables& t, float* work, int b) {
    float* re = work + b * t.bufferOffset;
    return {re, re + t.imagOffset, t.quarterStride};
  }
  static Buf Plain(const ZRealFFTTables& t, float* work, int b) {
    float* re = work + b * t.bufferOffset;
    return {re, re + t.plainImagOffset, t.m / 4};
  }

  static void Forward(const ZRealFFTTables& t, float* data, float* work) {
    const int32_t m = t.m;
    if (m <= 2) {
      float zr[2] = {data[0], 0.0f}, zi[2] = {data[1], 0.0f};
      if (m == 2) {
        zr[0] = data[0] + data[2], zi[0] = data[1] + data[3];
        zr[1] = data[0] - data[2], zi[1] = data[1] - data[3];
      }
      Untangle(t, zr, zi, data);
      return;
    }
    int cur = 0;
    if (m == 4) {
      const Buf x = Plain(t, work, 0);
      for (int32_t i = 0; i < m; ++i) x.re[i] = data[2 * i], x.im[i] = data[2 * i + 1];
      Last<4, false>(t, x, Plain(t, work, 1), nullptr);
      cur = 1;
    } else {
      First<true>(t, data, Buf{}, Padded(t, work, 0));
      int32_t n = m / 4, s = 4;
      for (; n > 4; n /= 4, s *= 4, cur ^= 1) MiddleStage(t, n, s, Padded(t, work, cur), Padded(t, work, cur ^ 1));
      if (n == 4) Last<4, false>(t, Padded(t, work, cur), Plain(t, work, cur ^ 1), nullptr);
      else Last<2, false>(t, Padded(t, work, cur), Plain(t, work, cur ^ 1), nullptr);
      cur ^= 1;
    }
    const Buf z = Plain(t, work, cur);
    Untangle(t, z.re, z.im, data);
  }

  static void Inverse(const ZRealFFTTables& t, float* data, float* work, float scale) {
    const int32_t m = t.m;
    if (m <= 2) {
      float zr[2] = {0.0f, 0.0f}, zi[2] = {0.0f, 0.0f};
      Tangle(t, data, zr, zi, scale);
      if (m == 1) {
        data[0] = zr[0], data[1] = -zi[0];
      } else {
        data[0] = zr[0] + zr[1], data[1] = -(zi[0] + zi[1]);
        data[2] = zr[0] - zr[1], data[3] = -(zi[0] - zi[1]);
      }
      return;
    }
    const Buf z = Plain(t, work, 0);
    Tangle(t, data, z.re, z.im, scale);
    if (m == 4) {
      Last<4, true>(t, z, Buf{}, data);
      return;
    }
    First<false>(t, nullptr, z, Padded(t, work, 1));
    int cur = 1;
    int32_t n = m / 4, s = 4;
    for (; n > 4; n /= 4, s *= 4, cur ^= 1) MiddleStage(t, n, s, Padded(t, work, cur), Padded(t, work, cur ^ 1));
    if (n == 4) Last<4, true>(t, Padded(t, work, cur), Buf{}, data);
    else Last<2, true>(t, Padded(t, work, cur), Buf{}, data);
  }
};

template <class T>
void Stages<T>::StrideFour(const ZRealFFTTables& t, int32_t n, const Buf& x, const Buf& y) {
  // Generic form (only reached by copies whose vectors are wider than 4, which specialise it).
  Middle(t, n, 4, x, y);
}

} // namespace zfft_detail
