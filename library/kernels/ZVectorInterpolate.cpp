#include "library/kernels/ZVectorInterpolate.h"

#include "library/kernels/ZVectorInterpolateStep.h"

#include <cstddef>
#include <cstring>
#include <memory>
#include <new>

namespace {

constexpr double kFixedOne = 4294967296.0;
// Positions held on the stack; a longer block allocates its positions.
constexpr int kPositionsPerPass = 1024;

// x * 2^32 truncated toward zero; saturates where the product leaves the 64-bit range
// (NaN gives the lowest value).
int64_t ToFixed(double x) {
  const double v = x * kFixedOne;
  if (v >= 9223372036854775807.0) return INT64_MAX;
  if (!(v > -9223372036854775808.0)) return INT64_MIN;
  return int64_t(v);
}

} // namespace

SORVELIN_KERNEL_POINTER(ZResampleCubicFn, ResampleCubic, ResampleCubicSse2, ResampleCubicAvx2, ResampleCubicAvx512);

SORVELIN_KERNEL_POINTER(ZFillResamplePositionsFn, FillResamplePositions, FillResamplePositionsSse2);

int64_t FillResamplePositionsSse2(ResamplePosition* positions, int count, int64_t start, int64_t step, int64_t end,
                                  int* usable) {
  if (count <= 0) {
    *usable = count;
    return start;
  }
  // Position i counts while position i + 1 = start + (i + 1) step is at or below end, up
  // to the first that fails; the positions are monotonic, so that count has a closed
  // form. Exact 128-bit arithmetic: a position past the 64-bit range fails (or, below
  // it, passes) the end test instead of wrapping around.
  using Wide = __int128;
  int fit;
  if (step > 0) {
    const Wide room = (Wide(end) - Wide(start)) / Wide(step);
    fit = room < 0 ? 0 : room < count ? int(room) : count;
  } else {
    fit = Wide(start) + Wide(step) <= Wide(end) ? count : 0;
  }
  *usable = fit;
  // The usable positions and the first one that fails. With a step of 0 or more every
  // written position lies between start and end; a negative step (which no resampler
  // passes) wraps as two's complement past the 64-bit range.
  const int written = fit < count ? fit + 1 : count;
  // A position's two words are the 64-bit value's halves (fraction low): the running sum,
  // wrapping as start + i step does, is stored as it is.
  static_assert(sizeof(ResamplePosition) == sizeof(int64_t) && offsetof(ResamplePosition, fraction) == 0);
  uint64_t p = uint64_t(start);
  for (int i = 0; i < written; ++i, p += uint64_t(step)) std::memcpy(positions + i, &p, sizeof p);
  const Wide next = Wide(start) + Wide(written) * Wide(step);
  return next > Wide(INT64_MAX) ? INT64_MAX : next < Wide(INT64_MIN) ? INT64_MIN : int64_t(next);
}

void ResampleCubicAtPositions(CubicSourceRef source, float* out, const ResamplePosition* positions, int count) {
  for (int i = 0; i < count; ++i) out[i] = zkernels_detail::ResampleAt(source.samples, positions[i]);
}

void ResampleCubicWith(ZResampleCubicAtPositionsFn at, float* out, int count, const float* source, int length,
                       double start, double step) {
  if (count <= 0) return;
  // A negative or NaN start or step would read before the guard sample: silence instead.
  if (!(start >= 0.0 && step >= 0.0)) {
    std::memset(out, 0, size_t(count) * sizeof(float));
    return;
  }
  // Up to 1024 positions live on the stack; more are one heap array, made before anything
  // is written and freed on every way out.
  alignas(32) ResamplePosition stackPositions[kPositionsPerPass];
  std::unique_ptr<ResamplePosition[]> heapPositions;
  ResamplePosition* positions = stackPositions;
  if (count > kPositionsPerPass) {
    // 2^29 positions or more would need 4 GiB: the allocator's failure, without trying.
    if (count >= (1 << 29)) throw std::bad_alloc();
    heapPositions.reset(new ResamplePosition[size_t(count)]);
    positions = heapPositions.get();
  }
  const int64_t d = ToFixed(step);
  // A position counts while the next one is at or below the length, so with any positive
  // step its index stays below the length and the reads end at source[length + 1]. A
  // zero step never moves on: it must stay below the length itself.
  const int64_t end = ToFixed(double(length)) - (d == 0 ? 1 : 0);
  int usable = 0;
  FillResamplePositions(positions, count, ToFixed(start), d, end, &usable);
  at(CubicSourceRef{source - 1, 1}, out, positions, usable);
  const int done = usable;
  if (done < count) std::memset(out + done, 0, size_t(count - done) * sizeof(float));
}

void ResampleCubicScalar(float* out, int count, const float* source, int length, double start, double step) {
  ResampleCubicWith(ResampleCubicAtPositions, out, count, source, length, start, step);
}
