/*
 * Mixes a stereo pair through a 2 x 2 matrix in plain scalar code, and defines the kernel pointers
 * that name the compiled copies. Kernels with constant parameters form one matrix and hand it to
 * RunFixed, while the ramped ones rebuild it for each element inside a ramp walker. Both routes
 * end in Place, which does the reading, mixing and storing for one element. WithMode picks the
 * accumulate and envelope variant once, before the loop starts.
 */
#include "library/kernels/ZVectorPan.h"

#include "library/kernels/ZRampLanes.h"
#include "library/kernels/ZVectorPanMatrix.h"

#include <cmath>
#include <type_traits>

// The copies are listed in the order SSE2, AVX2, AVX-512. They share one signature, so type
// checking does not catch an exchanged pair.
SORVELIN_KERNEL_POINTER(ZStereoPanFn, StereoPan, StereoPanSse2, StereoPanAvx2, StereoPanAvx512);
SORVELIN_KERNEL_POINTER(ZStereoPanRampFn, StereoPanRamp, StereoPanRampSse2, StereoPanRampAvx2, StereoPanRampAvx512);
SORVELIN_KERNEL_POINTER(ZStereoPanLawFn, StereoPanLaw, StereoPanLawSse2, StereoPanLawAvx2, StereoPanLawAvx512);
SORVELIN_KERNEL_POINTER(ZStereoPanLawRampFn, StereoPanLawRamp, StereoPanLawRampSse2, StereoPanLawRampAvx2,
                        StereoPanLawRampAvx512);
SORVELIN_KERNEL_POINTER(ZStereoPanWidthFn, StereoPanWidth, StereoPanWidthSse2, StereoPanWidthAvx2,
                        StereoPanWidthAvx512);
SORVELIN_KERNEL_POINTER(ZStereoWidthFn, StereoWidth, StereoWidthSse2, StereoWidthAvx2, StereoWidthAvx512);
SORVELIN_KERNEL_POINTER(ZStereoWidthRampFn, StereoWidthRamp, StereoWidthRampSse2, StereoWidthRampAvx2,
                        StereoWidthRampAvx512);

namespace {

using Matrix = ZPanMatrix;

struct Pair {
  float y0, y1;
};

// With gain 1 and pan 0.5 the matrix is {0.5, 0, 0.5, 1}, so the pair (0.8, 0.2) becomes (0.4,
// 0.6): half of the left channel has moved to the right.
Pair Apply(const Matrix& m, float x0, float x1) {
  const float p00 = m.a00 * x0, p01 = m.a01 * x1;
  const float p10 = m.a10 * x0, p11 = m.a11 * x1;
  return {p00 + p01, p10 + p11};
}

// Borrowed pointers only. The envelope may be null as long as Place is instantiated without it.
struct Channels {
  float* out0;
  float* out1;
  const float* in0;
  const float* in1;
  const float* envelope;
};

// One element: both inputs (through the envelope) are read before either output is
// written, which keeps in-place and crossed use exact.
template <bool Accumulate, bool Envelope, class Mix>
inline void Place(const Channels& c, int i, Mix&& mix) {
  float x0 = c.in0[i], x1 = c.in1[i];
  if constexpr (Envelope) {
    const float e = c.envelope[i];
    x0 = x0 * e;
    x1 = x1 * e;
  }
  Pair y = mix(x0, x1);
  if constexpr (Accumulate) {
    // In place, out0[i] still holds the input at this point, so the result is the input plus its
    // mix. Both outputs are read before either store, which matters for crossed arrays.
    y.y0 = c.out0[i] + y.y0;
    y.y1 = c.out1[i] + y.y1;
  }
  c.out0[i] = y.y0;
  c.out1[i] = y.y1;
}

// Runs body(accumulate, envelope) with both as compile-time constants, so each of the
// four modes has its own loop and the common one tests nothing per element.
template <class Body>
void WithMode(bool accumulate, const float* envelope, Body&& body) {
  if (accumulate) {
    // A null envelope selects the variant that contains no envelope read, so the pointer is never
    // dereferenced.
    if (envelope) body(std::true_type{}, std::true_type{});
    else body(std::true_type{}, std::false_type{});
  } else {
    if (envelope) body(std::false_type{}, std::true_type{});
    else body(std::false_type{}, std::false_type{});
  }
}

void RunFixed(const Channels& c, int count, bool accumulate, const Matrix& m) {
  WithMode(accumulate, c.envelope, [&](auto acc, auto env) {
    for (int i = 0; i < count; ++i) {
      // acc and env carry their value in their type; decltype turns it back into a constant that
      // can serve as a template argument.
      Place<decltype(acc)::value, decltype(env)::value>(c, i, [&](float x0, float x1) { return Apply(m, x0, x1); });
    }
  });
}

} // namespace

void StereoPanScalar(float* out0, float* out1, const float* in0, const float* in1, int count, float gain, float pan,
                     bool accumulate, const float* envelope) {
  RunFixed({out0, out1, in0, in1, envelope}, count, accumulate, PanMatrix(gain, pan));
}

void StereoPanRampScalar(float* out0, float* out1, const float* in0, const float* in1, int count, float gain,
                         float gainStep, float pan, float panStep, bool accumulate, const float* envelope) {
  const Channels c{out0, out1, in0, in1, envelope};
  WithMode(accumulate, envelope, [&](auto acc, auto env) {
    // count & ~3 is the part made of whole groups of four: for a count of 10 it is 8, and elements
    // 8 and 9 are stepped singly.
    WalkRamps<4>(count, count & ~3, std::array<float, 2>{gain, pan}, std::array<float, 2>{gainStep, panStep},
                 [&](int i, const std::array<float, 2>& v) {
                   // Rebuilt for each element because the pan may change sign within the block,
                   // which switches PanMatrix to its other branch.
                   const Matrix m = PanMatrix(v[0], v[1]);
                   Place<decltype(acc)::value, decltype(env)::value>(
                       c, i, [&](float x0, float x1) { return Apply(m, x0, x1); });
                 });
  });
}

void StereoPanLawScalar(float* out0, float* out1, const float* in0, const float* in1, int count, float gain,
                        float pan, float sideLevel, bool accumulate, const float* envelope) {
  // The side scale goes into the coefficients once: a side level of 0.5 at pan 0.5 gives (0.5 - 1)
  // * 0.5 + 1 = 0.75.
  RunFixed({out0, out1, in0, in1, envelope}, count, accumulate,
           ScaledMatrix(PanMatrix(gain, pan), SideScale(sideLevel, pan)));
}

void StereoPanLawRampScalar(float* out0, float* out1, const float* in0, const float* in1, int count, float gain,
                            float gainStep, float pan, float panStep, float sideLevel, float sideLevelStep,
                            bool accumulate, const float* envelope) {
  const Channels c{out0, out1, in0, in1, envelope};
  WithMode(accumulate, envelope, [&](auto acc, auto env) {
    // The array order fixes the indices used below: v[0] is the gain, v[1] the pan and v[2] the
    // side level.
    WalkRamps<4>(count, count & ~3, std::array<float, 3>{gain, pan, sideLevel},
                 std::array<float, 3>{gainStep, panStep, sideLevelStep}, [&](int i, const std::array<float, 3>& v) {
                   const Matrix m = PanMatrix(v[0], v[1]);
                   const float s = SideScale(v[2], v[1]);
                   Place<decltype(acc)::value, decltype(env)::value>(c, i, [&](float x0, float x1) {
                     const Pair y = Apply(m, x0, x1);
                     // Scaling the sums can round differently from scaling the coefficients, so a
                     // ramp with zero steps need not equal StereoPanLawScalar bit for bit.
                     return Pair{s * y.y0, s * y.y1};
                   });
                 });
  });
}

void StereoPanWidthScalar(float* out0, float* out1, const float* in0, const float* in1, int count, float gain,
                          float pan, float width, bool accumulate, const float* envelope) {
  // Width 1 needs no shortcut here: k is 0.5, so u = 1 and v = 0, which leaves the pan matrix.
  RunFixed({out0, out1, in0, in1, envelope}, count, accumulate, PanWidthMatrix(gain, pan, width));
}

void StereoWidthScalar(float* out0, float* out1, const float* in0, const float* in1, int count, float width,
                       bool normalise) {
  // The difference is taken in float, and the floats next to 1 are about 6e-8 or more away, so
  // only a width of exactly 1 passes.
  if (UnityWidth(width)) {
    // Both channels must be in place; if only one is, the loop below still has to copy the other.
    if (out0 == in0 && out1 == in1) return;
    // A copy, but element by element with both inputs read first: with crossed arrays
    // (out0 = in1, out1 = in0) two plain copies would lose one channel.
    for (int i = 0; i < count; ++i) {
      const float x0 = in0[i], x1 = in1[i];
      out0[i] = x0;
      out1[i] = x1;
    }
    return;
  }
  RunFixed({out0, out1, in0, in1, nullptr}, count, false, WidthMatrix(width, normalise));
}

void StereoWidthRampScalar(float* out0, float* out1, const float* in0, const float* in1, int count, double width,
                           double widthStep, bool normalise) {
  const Channels c{out0, out1, in0, in1, nullptr};
  WalkRamp<4>(count, count & ~3, width, widthStep, [&](int i, double w) {
    float u, v;
    if (normalise) {
      // k is rounded to float before it multiplies in double, and u and v are rounded again
      // afterwards. Moving a rounding step could change the last bits that the SSE2 copy has to
      // reproduce. At w = 0, u and v are both about 0.7071.
      const double k = float(0.5 / std::sqrt(w * w * 0.5 + 0.5));
      u = float((w + 1.0) * k);
      v = float((1.0 - w) * k);
    } else {
      // Width 1 gives u = 1 and v = 0, width 0 gives 0.5 for both, and width -1 exchanges the
      // channels.
      u = float(w * 0.5 + 0.5);
      v = float(0.5 - w * 0.5);
    }
    const Matrix m{u, v, v, u};
    Place<false, false>(c, i, [&](float x0, float x1) { return Apply(m, x0, x1); });
  });
}
