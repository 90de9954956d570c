/*
 * Fills a table with one of nine window shapes and records the sum of its points and of their
 * squares. Update is the cheap entry for repeated calls and hands over to Generate, which builds
 * the shape, optionally rewrites its first half, and only then takes the sums.
 */
#include "library/dsp/ZSignalWindow.h"

#include "library/core/math/ZBessel.h"
#include "library/core/string/ZException.h"

#include <cmath>

namespace {

constexpr double kPi = 3.141592653589793;

} // namespace

// Keeps the table and its sums while size and type match the stored ones.
void ZSignalWindow::Update(int32_t size, int32_t type, bool complementary) {
  if (size == Size && type == Type) return;
  Generate(size, type, complementary);
}

void ZSignalWindow::Generate(int32_t size, int32_t type, bool complementary) {
  Sum = 0.0f;
  SumOfSquares = 0.0f;
  Type = type;
  Size = size;
  Data.SetCount(size < 0 ? 0 : size);
  // A size below 1 leaves an empty table with zero sums and returns before the type is checked.
  if (size < 1) return;
  if (type < 0 || type >= kTypeCount) throw ZException("Unknown signal window type.", 0);

  float* w = Data.Items();
  const int32_t n = size;
  const double last = double(n - 1);
  if (n == 1) {
    // Every formula with N - 1 in a denominator is undefined here: one point passes.
    w[0] = 1.0f;
  } else {
    switch (type) {
      case 0:
        for (int32_t i = 0; i < n; ++i) w[i] = 1.0f;
        break;
      case 1: {
        const double step = 2 * kPi / last;
        for (int32_t i = 0; i < n; ++i) w[i] = float(0.53836 - 0.46164 * std::cos(step * i));
        break;
      }
      case 2:
      case 3:
      case 6:
        // These shapes need three points; fewer stay all ones.
        for (int32_t i = 0; i < n; ++i) w[i] = 1.0f;
        // With two points all three formulas are zero at both ends and the window would erase its
        // signal.
        if (n < 3) break;
        for (int32_t i = 0; i < n; ++i) {
          const double x = 2 * kPi * i / last;
          if (type == 2) w[i] = float(0.5 - 0.5 * std::cos(x));
          else if (type == 3) w[i] = float(0.42 - 0.5 * std::cos(x) + 0.08 * std::cos(2 * x));
          else w[i] = float(2.0 * i <= last ? 2.0 * i / last : 2.0 - 2.0 * i / last);
        }
        break;
      case 4: {
        const double step = kPi / last;
        for (int32_t i = 0; i < n; ++i) w[i] = float(std::sin(step * i));
        break;
      }
      case 5:
        for (int32_t i = 0; i < n; ++i) {
          const double x = 2.0 * i / last - 1.0;
          // The middle point of an odd size has x = 0, where sin(x) / x is 0 / 0 and its limit is
          // 1.
          w[i] = std::fabs(x) < 1e-10 ? 1.0f : float(std::sin(x) / x);
        }
        break;
      case 7:
        for (int32_t i = 0; i < n; ++i) {
          // x runs from -2.5 to 2.5, so the ends fall to exp(-3.125), about 0.044.
          const double x = 5.0 * (i - last / 2) / last;
          w[i] = float(std::exp(-0.5 * x * x));
        }
        break;
      case 8: {
        const double a = KaiserAttenuation;
        // Below 20 beta is 0 and every point becomes 1; an attenuation of 60 gives about 5.65.
        const double beta = a >= 20.0 ? 0.1102 * a - 0.95874 : 0.0;
        const double scale = 1.0 / BesselI0(beta);
        for (int32_t i = 0; i < n; ++i) {
          const double d = double(i) - n / 2.0;
          const double r = 1.0 - 4.0 * d * d / (double(n) * double(n));
          // Rounding could push r just below zero at the edge, where the root would be NaN.
          w[i] = float(BesselI0(beta * std::sqrt(r > 0.0 ? r : 0.0)) * scale);
        }
        break;
      }
    }
  }
  if (complementary && n > 1) {
    const int32_t h = n / 2;
    // Makes the halves add up to 1 when overlapped by h. The loop reads only from h upwards and
    // writes below it, so no changed point is read back.
    for (int32_t i = 0; i < h; ++i) w[i] = 1.0f - w[h + i];
  }
  // Summed in double to limit rounding over long windows, and after the rewrite so the totals
  // match the final table.
  double sum = 0.0, squares = 0.0;
  for (int32_t i = 0; i < n; ++i) {
    sum += w[i];
    squares += double(w[i]) * w[i];
  }
  Sum = float(sum);
  SumOfSquares = float(squares);
}
