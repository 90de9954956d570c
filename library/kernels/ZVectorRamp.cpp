#include "library/kernels/ZVectorRamp.h"

#include "library/kernels/ZKernelResolver.h"

std::atomic<ZVectorRampFn> g_VectorRamp{ZKernelResolver<ZVectorRampFn>::Resolve<g_VectorRamp, FillRampScalar>};
std::atomic<ZVectorRampDoubleFn> g_VectorRampDouble{
    ZKernelResolver<ZVectorRampDoubleFn>::Resolve<g_VectorRampDouble, FillRampDoubleScalar>};

namespace {

// Lanes running values j * step apart, each advanced by lanes * step per group of
// `lanes` elements, over the first `whole` elements; then one element at a time from
// whole * step + start. The rounding pattern is part of the kernel's result.
template <int Lanes, class T>
double Ramp(T* out, int count, int whole, double start, double step) {
  if (count <= 0) return start;
  double lane[Lanes];
  for (int j = 0; j < Lanes; ++j) lane[j] = start + double(j) * step;
  const double advance = double(Lanes) * step;
  for (int i = 0; i < whole; i += Lanes) {
    for (int j = 0; j < Lanes; ++j) {
      out[i + j] = T(lane[j]);
      lane[j] += advance;
    }
  }
  // Without a lane part the tail starts from start itself (0 * step is NaN for an
  // infinite step).
  double value = whole > 0 ? double(whole) * step + start : start;
  for (int i = whole; i < count; ++i) {
    out[i] = T(value);
    value += step;
  }
  return value;
}

} // namespace

double FillRampScalar(float* out, int count, double start, double step) {
  // Lanes only over whole groups of eight, and only from eight elements on.
  const int whole = count >= 8 ? count & ~7 : 0;
  return Ramp<4>(out, count, whole, start, step);
}

double FillRampDoubleScalar(double* out, int count, double start, double step) {
  const int whole = count >= 2 ? count & ~1 : 0;
  return Ramp<2>(out, count, whole, start, step);
}
