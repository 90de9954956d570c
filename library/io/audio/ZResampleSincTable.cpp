#include "library/io/audio/ZResampleSincTable.h"

#include "library/core/math/ZBessel.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double kCutoff = 0.8314723729548406;

// The kernel's established rows. No closed window family gives all of them (a Kaiser
// window misses by 3e-5), so the table keeps them as they are: at t = j / 128 either
// the table value itself or the window value. Between them the window is a Kaiser window
// plus the rows' differences from it, interpolated linearly; the last row ends the
// window at the table's end.
struct Row {
  double t;
  double value;
  bool tableValue;  // value is T[j]; otherwise it is w(t)
};
constexpr Row kRows[] = {
    {0.0, 0.8314723729548406, true},        {0.5, 0.6124609274882937, true},
    {1.0, 0.1586992324220288, true},        {2.0, -0.13174368939679199, true},
    {3.125, 0.88069, false},                {4.0, -0.05514659544968109, true},
    {6.25, 0.59551, false},                 {8.0, 0.014894145069194628, true},
    {9.375, 0.29865, false},                {12.5, 0.10257, false},
    {15.625, 0.019874, false},              {16.0, -0.0002483677962776488, true},
    {18.75, 0.00089637, false},             {19.0, -5.614079862114045e-06, true},
    {double(kResampleSincTableSize - 1) / kResampleSincPhases, 0.0, false},
};
constexpr int kRowCount = int(sizeof(kRows) / sizeof(kRows[0]));

// The Kaiser window between the rows. Its shape parameter is the one at which a constant
// signal halved in length comes out as 1.0000126 at whole positions (the kernel's sum
// over whole sample distances), as the established kernel gives.
constexpr double kWindowLength = 19.2515;
constexpr double kWindowBeta = 10.064655491635776;

double Sinc(double t) {
  const double x = std::numbers::pi * kCutoff * t;
  return t == 0.0 ? 1.0 : std::sin(x) / x;
}

double Kaiser(double t) {
  const double r = t / kWindowLength;
  if (r >= 1.0) return 0.0;
  return BesselI0(kWindowBeta * std::sqrt(1.0 - r * r)) / BesselI0(kWindowBeta);
}

struct Table {
  double values[kResampleSincTableSize];

  Table() {
    // The rows' differences from the Kaiser window.
    double residual[kRowCount];
    for (int k = 0; k < kRowCount; ++k) {
      const Row& row = kRows[k];
      const double w = row.tableValue ? row.value / (kCutoff * Sinc(row.t)) : row.value;
      residual[k] = w - Kaiser(row.t);
    }
    int k = 0;
    for (int j = 0; j < kResampleSincTableSize; ++j) {
      const double t = double(j) / kResampleSincPhases;
      while (k + 2 < kRowCount && t >= kRows[k + 1].t) ++k;
      const double f = (t - kRows[k].t) / (kRows[k + 1].t - kRows[k].t);
      const double w = Kaiser(t) + residual[k] + (residual[k + 1] - residual[k]) * f;
      values[j] = kCutoff * Sinc(t) * w;
    }
    values[kResampleSincTableSize - 1] = 0.0;
  }
};

} // namespace

const double* ResampleSincTable() {
  static const Table table;
  return table.values;
}
