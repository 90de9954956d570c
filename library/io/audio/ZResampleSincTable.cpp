#include "library/io/audio/ZResampleSincTable.h"

#include "library/core/math/ZBessel.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double kCutoff = 0.8314723729548406;
// Kaiser window half-length (in input samples) and shape, fitted so that the table
// keeps its established values to within 3e-6.
constexpr double kWindowLength = 19.288;
constexpr double kWindowBeta = 10.136;

struct Table {
  double values[kResampleSincTableSize];

  Table() {
    const double norm = 1.0 / BesselI0(kWindowBeta);
    for (int j = 0; j < kResampleSincTableSize; ++j) {
      const double t = double(j) / kResampleSincPhases;
      const double x = std::numbers::pi * kCutoff * t;
      const double sinc = j == 0 ? 1.0 : std::sin(x) / x;
      const double r = t / kWindowLength;
      const double w = r < 1.0 ? BesselI0(kWindowBeta * std::sqrt(1.0 - r * r)) * norm : 0.0;
      values[j] = kCutoff * sinc * w;
    }
    values[kResampleSincTableSize - 1] = 0.0;
  }
};

} // namespace

const double* ResampleSincTable() {
  static const Table table;
  return table.values;
}
