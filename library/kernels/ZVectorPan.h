// ZVectorPan.h
//
// Stereo placement kernels: each mixes an input pair (channel 0 left, channel 1 right)
// into an output pair through a 2 x 2 matrix built from a gain, a pan position and, in
// some of them, a pan-law side level or a stereo width; constant or moving linearly
// across the block. Each kernel is called through its kernel pointer (ZKernelResolver.h);
// the scalar references below define the results (single precision unless said
// otherwise, no fused multiply-add). The SSE2 copies equal them bit for bit; the AVX
// copies fuse each element's first product into its sum and run one ramp lane per
// vector element, so a ramped pan may drift from the reference by a few units in the
// last place over a long block.
//
//   StereoPan(left, right, left, right, n, 1.0f, pan, false, nullptr);     // in place
//   StereoWidth(left, right, left, right, n, widening + 1.0f, true);
//
// Pan matrix for gain g and pan p (-1 all left, +1 all right; not clamped here). The pan
// moves the far channel into the near one rather than only attenuating it:
//   p >= 0: out0 = (1 - p)g * x0,            out1 = p g * x0 + g * x1
//   p <  0: out0 = g * x0 + (-g)p * x1,      out1 = (1 + p)g * x1
// Width matrix for width w (1 unchanged, 0 mono, -1 exchanged, above 1 wider):
//   out0 = u * x0 + v * x1, out1 = v * x0 + u * x1, u = k(1 + w), v = k(1 - w),
//   k = 0.5 / sqrt((1 + w^2) / 2) normalised (constant power), 0.5 otherwise (mid/side).
//
// An envelope (null for none) multiplies both inputs per sample before the matrix;
// `accumulate` adds the results to the outputs instead of storing them. Every output may
// be the same array as an input, crossed pairs included: each element's inputs are read
// before its outputs are written. Arrays that overlap at an offset are not supported. A
// count of 0 or less writes nothing. Real-time safe: no allocation, no lock, any thread.
#pragma once

#include "library/kernels/ZKernelResolver.h"

using ZStereoPanFn = void (*)(float* out0, float* out1, const float* in0, const float* in1, int count, float gain,
                              float pan, bool accumulate, const float* envelope);
using ZStereoPanRampFn = void (*)(float* out0, float* out1, const float* in0, const float* in1, int count, float gain,
                                  float gainStep, float pan, float panStep, bool accumulate, const float* envelope);
using ZStereoPanLawFn = void (*)(float* out0, float* out1, const float* in0, const float* in1, int count, float gain,
                                 float pan, float sideLevel, bool accumulate, const float* envelope);
using ZStereoPanLawRampFn = void (*)(float* out0, float* out1, const float* in0, const float* in1, int count,
                                     float gain, float gainStep, float pan, float panStep, float sideLevel,
                                     float sideLevelStep, bool accumulate, const float* envelope);
using ZStereoPanWidthFn = void (*)(float* out0, float* out1, const float* in0, const float* in1, int count,
                                   float gain, float pan, float width, bool accumulate, const float* envelope);
using ZStereoWidthFn = void (*)(float* out0, float* out1, const float* in0, const float* in1, int count, float width,
                                bool normalise);
using ZStereoWidthRampFn = void (*)(float* out0, float* out1, const float* in0, const float* in1, int count,
                                    double width, double widthStep, bool normalise);

extern ZKernelPointer<ZStereoPanFn> g_StereoPan;
extern ZKernelPointer<ZStereoPanRampFn> g_StereoPanRamp;
extern ZKernelPointer<ZStereoPanLawFn> g_StereoPanLaw;
extern ZKernelPointer<ZStereoPanLawRampFn> g_StereoPanLawRamp;
extern ZKernelPointer<ZStereoPanWidthFn> g_StereoPanWidth;
extern ZKernelPointer<ZStereoWidthFn> g_StereoWidth;
extern ZKernelPointer<ZStereoWidthRampFn> g_StereoWidthRamp;

// The pan matrix with constant gain and pan, formed once per call.
inline void StereoPan(float* out0, float* out1, const float* in0, const float* in1, int count, float gain, float pan,
                      bool accumulate, const float* envelope) {
  g_StereoPan(out0, out1, in0, in1, count, gain, pan, accumulate, envelope);
}

// The pan matrix with gain + i * gainStep and pan + i * panStep (carried in float: four
// lanes over whole groups of four, then one element at a time); the side of the matrix
// follows each element's pan.
inline void StereoPanRamp(float* out0, float* out1, const float* in0, const float* in1, int count, float gain,
                          float gainStep, float pan, float panStep, bool accumulate, const float* envelope) {
  g_StereoPanRamp(out0, out1, in0, in1, count, gain, gainStep, pan, panStep,
                                                  accumulate, envelope);
}

// `StereoPan` with every coefficient scaled by s = (sideLevel - 1)|pan| + 1: the level
// is sideLevel at either extreme and 1 at the centre.
inline void StereoPanLaw(float* out0, float* out1, const float* in0, const float* in1, int count, float gain,
                         float pan, float sideLevel, bool accumulate, const float* envelope) {
  g_StereoPanLaw(out0, out1, in0, in1, count, gain, pan, sideLevel, accumulate,
                                                 envelope);
}

// `StereoPanRamp` with a moving side level; here each element's two sums are scaled by
// s_i, not the coefficients.
inline void StereoPanLawRamp(float* out0, float* out1, const float* in0, const float* in1, int count, float gain,
                             float gainStep, float pan, float panStep, float sideLevel, float sideLevelStep,
                             bool accumulate, const float* envelope) {
  g_StereoPanLawRamp(out0, out1, in0, in1, count, gain, gainStep, pan, panStep,
                                                     sideLevel, sideLevelStep, accumulate, envelope);
}

// The normalised width matrix followed by the pan matrix, combined once per call.
inline void StereoPanWidth(float* out0, float* out1, const float* in0, const float* in1, int count, float gain,
                           float pan, float width, bool accumulate, const float* envelope) {
  g_StereoPanWidth(out0, out1, in0, in1, count, gain, pan, width, accumulate,
                                                   envelope);
}

// The width matrix alone, always stored. A width within 1e-10 of 1 copies the pair
// (nothing at all in place).
inline void StereoWidth(float* out0, float* out1, const float* in0, const float* in1, int count, float width,
                        bool normalise) {
  g_StereoWidth(out0, out1, in0, in1, count, width, normalise);
}

// The width matrix with width + i * widthStep carried in double (four lanes over whole
// groups of four, then one element at a time), u and v formed per element in double and
// rounded to float; always stored, no shortcut for width 1.
inline void StereoWidthRamp(float* out0, float* out1, const float* in0, const float* in1, int count, double width,
                            double widthStep, bool normalise) {
  g_StereoWidthRamp(out0, out1, in0, in1, count, width, widthStep, normalise);
}

// The written-out references.
void StereoPanScalar(float* out0, float* out1, const float* in0, const float* in1, int count, float gain, float pan,
                     bool accumulate, const float* envelope);
void StereoPanRampScalar(float* out0, float* out1, const float* in0, const float* in1, int count, float gain,
                         float gainStep, float pan, float panStep, bool accumulate, const float* envelope);
void StereoPanLawScalar(float* out0, float* out1, const float* in0, const float* in1, int count, float gain,
                        float pan, float sideLevel, bool accumulate, const float* envelope);
void StereoPanLawRampScalar(float* out0, float* out1, const float* in0, const float* in1, int count, float gain,
                            float gainStep, float pan, float panStep, float sideLevel, float sideLevelStep,
                            bool accumulate, const float* envelope);
void StereoPanWidthScalar(float* out0, float* out1, const float* in0, const float* in1, int count, float gain,
                          float pan, float width, bool accumulate, const float* envelope);
void StereoWidthScalar(float* out0, float* out1, const float* in0, const float* in1, int count, float width,
                       bool normalise);
void StereoWidthRampScalar(float* out0, float* out1, const float* in0, const float* in1, int count, double width,
                           double widthStep, bool normalise);

// The compiled copies (ZVectorPanSimd.h).
#define ZVECTOR_PAN_COPIES(S)                                                                                      \
  void StereoPan##S(float* out0, float* out1, const float* in0, const float* in1, int count, float gain, float pan, \
                    bool accumulate, const float* envelope);                                                       \
  void StereoPanRamp##S(float* out0, float* out1, const float* in0, const float* in1, int count, float gain,       \
                        float gainStep, float pan, float panStep, bool accumulate, const float* envelope);         \
  void StereoPanLaw##S(float* out0, float* out1, const float* in0, const float* in1, int count, float gain,        \
                       float pan, float sideLevel, bool accumulate, const float* envelope);                        \
  void StereoPanLawRamp##S(float* out0, float* out1, const float* in0, const float* in1, int count, float gain,    \
                           float gainStep, float pan, float panStep, float sideLevel, float sideLevelStep,         \
                           bool accumulate, const float* envelope);                                                \
  void StereoPanWidth##S(float* out0, float* out1, const float* in0, const float* in1, int count, float gain,      \
                         float pan, float width, bool accumulate, const float* envelope);                          \
  void StereoWidth##S(float* out0, float* out1, const float* in0, const float* in1, int count, float width,         \
                      bool normalise);                                                                             \
  void StereoWidthRamp##S(float* out0, float* out1, const float* in0, const float* in1, int count, double width,   \
                          double widthStep, bool normalise);
ZVECTOR_PAN_COPIES(Sse2)
ZVECTOR_PAN_COPIES(Avx2)
ZVECTOR_PAN_COPIES(Avx512)
// (The macro stays defined: tests declare the AVX-512 body built on 256-bit halves with it.)
