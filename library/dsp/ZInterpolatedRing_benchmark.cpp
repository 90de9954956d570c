// The windowed-sinc ring read against a naive 37-tap dot product from the same table (each
// tap's weight interpolated from its own distance, every index wrapped). Goal: at least
// 1.5 x faster.
#include "library/dsp/ZInterpolatedRing.h"
#include "library/io/audio/ZResampleSincTable.h"
#include "library/kernels/testing/ZKernelBenchmark.h"

#include <cmath>

namespace {

constexpr int32_t kReads = 512;

struct Line {
  Line() {
    ring.ring.SetSize(1024);
    // Must follow SetSize, because the read offset is derived from the ring's length: 1024 - 20 =
    // 1004.
    ring.SetPoints(true);
    for (int32_t i = 0; i < 1024; ++i) ring.ring.Samples()[i] = float(std::sin(0.05 * i));
    ring.ring.SetPosition(300);
  }
  ZInterpolatedRing ring;
};

void BM_ReadSincInterpolated(benchmark::State& state) {
  Line line;
  float sum = 0.0f;
  RunTimed(state, kReads, [&] {
    // With the write index at 300 the centre index moves from 279 down to 90, so each read stays
    // at least 18 samples from both ends and takes the in-place path, not the gathering one.
    for (int32_t i = 0; i < kReads; ++i) sum += ReadSincInterpolated(line.ring, -0.37 * i - 0.13);
    benchmark::DoNotOptimize(sum);
  });
}
BENCHMARK(BM_ReadSincInterpolated);

void BM_ReadSincNaive(benchmark::State& state) {
  Line line;
  const double* T = ResampleSincTable();
  float sum = 0.0f;
  RunTimed(state, kReads, [&] {
    const ZRingBuffer& r = line.ring.ring;
    const float* s = r.Samples();
    const int32_t mask = r.GetLength() - 1;
    for (int32_t i = 0; i < kReads; ++i) {
      const double p = -0.37 * i - 0.13 + line.ring.readOffset;
      const double whole = std::floor(p);
      const double f = p - whole;
      const int32_t j = int32_t(whole) + r.GetPosition();
      double acc = 0.0;
      for (int32_t k = -18; k <= 18; ++k) {
        // The distance from tap k to the read point, in table steps of 1/128 sample. For k = 2 and
        // f = 0.25 it is 1.75 x 128 = 224.
        const double t = std::fabs(double(k) - f) * 128.0;
        const int32_t e = int32_t(t);
        acc += (T[e] + (T[e + 1] - T[e]) * (t - e)) * double(s[(j + k) & mask]);
      }
      sum += float(acc);
    }
    // Keeps the compiler from dropping the reads as unused work.
    benchmark::DoNotOptimize(sum);
  });
}
BENCHMARK(BM_ReadSincNaive);

} // namespace
