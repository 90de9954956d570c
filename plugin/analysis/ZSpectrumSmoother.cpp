/*
 * Smooths a curve with a bank of kernels whose widths run from narrow to wide, picking the width
 * for each point from an envelope. SetWidths builds the bank, and until it has done so Process
 * leaves the curve alone. With several kernels, Process first has UpdateLevels turn the envelope
 * into one level per point, then runs the whole curve through each kernel and mixes the two
 * results around that level.
 */
#include "plugin/analysis/ZSpectrumSmoother.h"

#include <algorithm>
#include <cmath>

ZSpectrumSmoother::ZSpectrumSmoother() {
  SmoothnessEnv.MinX = 0.0;
  SmoothnessEnv.MaxX = 1.0;
  SmoothnessEnv.MinY = 0.0;
  SmoothnessEnv.MaxY = 1.0;
  SmoothnessEnv.SetLine(1.0, 0.0);
}

void ZSpectrumSmoother::SetWidths(double minimum, double maximum) {
  if (!std::isfinite(minimum)) minimum = 1.0;
  if (!std::isfinite(maximum)) maximum = minimum;
  const double a = std::max(minimum, 1.0);
  const double b = std::max(maximum, a);
  if (std::fabs(a - minWidth_) < 1e-10 && std::fabs(b - maxWidth_) < 1e-10) return;
  minWidth_ = a;
  maxWidth_ = b;
  const int32_t k = int32_t(std::ceil(std::log2(b / a)));
  // Equal widths above 1 need a single kernel; both at 1 need none, which switches smoothing off.
  const int32_t count = k > 0 ? k + 1 : a > 1.0 ? 1 : 0;
  kernels_.resize(size_t(count));
  for (int32_t i = 0; i < count; ++i) {
    if (!kernels_[size_t(i)]) kernels_[size_t(i)] = std::make_unique<ZSmoothingKernel>();
    // For 10.24 and 51.2, k is 3 and the widths are 10.24, 14.79, 28.44 and 51.2: finer steps at
    // the narrow end.
    const double width = k > 0 ? a + (b - a) * double(i * i) / double(k * k) : a;
    kernels_[size_t(i)]->SetWidth(width, 0.0);
  }
}

void ZSpectrumSmoother::UpdateLevels(int32_t count) {
  // Evaluated on every use: the envelope's editors do not always step its stamp.
  const int32_t k = GetKernelCount() - 1;
  if (levels_.Count() != count) levels_.SetCount(count);
  evaluator_.Build(SmoothnessEnv, true, true);
  evaluator_.ResetCursor();
  float* l = levels_.Items();
  const double step = count > 1 ? 1.0 / double(count - 1) : 0.0;
  for (int32_t p = 0; p < count; ++p) {
    const double v = evaluator_.GetValue(double(p) * step);
    l[p] = float(v * v * double(k));
  }
}

void ZSpectrumSmoother::Process(float* curve, int32_t count, bool maximized) {
  const int32_t kernels = GetKernelCount();
  if (kernels == 0 || count <= 0 || !curve) return;
  if (kernels == 1) {
    if (maximized) kernels_[0]->ApplyMaximized(curve, curve, count);
    else kernels_[0]->Apply(curve, curve, count, true);
    return;
  }
  UpdateLevels(count);
  // Each kernel must read the unsmoothed curve, so the results wait here until all have run.
  if (outputs_.Count() < kernels * count) outputs_.SetCount(kernels * count);
  float* outputs = outputs_.Items();
  for (int32_t i = 0; i < kernels; ++i) {
    float* out = outputs + i * count;
    if (maximized) kernels_[size_t(i)]->ApplyMaximized(curve, out, count);
    else kernels_[size_t(i)]->Apply(curve, out, count, true);
  }
  const int32_t k = kernels - 1;
  const float* l = levels_.Items();
  for (int32_t p = 0; p < count; ++p) {
    const float level = l[p];
    // With k = 3, an envelope value of 0.5 gives level 0.75: a quarter of kernel 0 plus three
    // quarters of kernel 1.
    const int32_t m = int32_t(level);
    if (level < 0.0f || m < 0) {
      curve[p] = outputs[p];
    } else if (m < k) {
      const float f = level - float(m);
      curve[p] = outputs[m * count + p] * (1.0f - f) + outputs[(m + 1) * count + p] * f;
    } else {
      // At level k there is no wider kernel to mix in.
      curve[p] = outputs[k * count + p];
    }
  }
}
