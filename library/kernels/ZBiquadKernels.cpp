/*
 * Defines the filter kernel pointers, the sequential reference kernels and the upkeep of the state
 * two neighbouring stages share. Derived data is refreshed in two steps driven by flags. A set
 * Changed flag, or a missing block matrix, makes Recombine rebuild that stage's matrix, and the
 * combine step then multiplies the coefficients out and sets the pair's Stale flag. The pair's own
 * matrix is rebuilt later, by RefreshPairMatrix or directly in PrepareFilterPairs. Both matrix
 * builders publish with release stores and clear their flag last, which the acquire loads
 * elsewhere rely on.
 */
#include "library/kernels/ZBiquadKernels.h"

#include "library/core/sync/ZSRWLockGuard.h"
#include "library/dsp/ZBiquadFilter.h"
#include "library/kernels/ZBiquadStep.h"
#include "library/kernels/ZFilterCascadeKernels.h"

#include <atomic>
#include <cassert>

SORVELIN_KERNEL_POINTER(ZBiquadFloatFn, BiquadFloat, BiquadFloatSse2, BiquadFloatAvx2, BiquadFloatAvx512);
SORVELIN_KERNEL_POINTER(ZBiquadDoubleFn, BiquadDouble, BiquadDoubleSse2, BiquadDoubleAvx2, BiquadDoubleAvx512);
SORVELIN_KERNEL_POINTER(ZBiquadFloatSaturatedFn, BiquadFloatSaturated, BiquadFloatSaturatedScalar,
                        BiquadFloatSaturatedAvx2, BiquadFloatSaturatedAvx512);
// The lowest level gets the two-sample recursion here, not the one-sample reference.
SORVELIN_KERNEL_POINTER(ZOnePoleFloatFn, OnePoleFloat, OnePoleFloatPairs, OnePoleFloatAvx2, OnePoleFloatAvx512);
SORVELIN_KERNEL_POINTER(ZBiquadPairDoubleFn, BiquadPairDouble, BiquadPairDoubleSse2, BiquadPairDoubleAvx2,
                        BiquadPairDoubleAvx512);
SORVELIN_KERNEL_POINTER(ZFilterCascadeFn, ProcessFilterCascade, ProcessFilterCascadeSse2, ProcessFilterCascadeAvx2,
                        ProcessFilterCascadeAvx512);
SORVELIN_KERNEL_POINTER(ZFilterCascadeIndirectFn, ProcessFilterCascadeIndirect, ProcessFilterCascadeIndirectSse2,
                        ProcessFilterCascadeIndirectAvx2, ProcessFilterCascadeIndirectAvx512);
SORVELIN_KERNEL_POINTER(ZFilterCascadeGroupFn, ProcessFilterCascadeGroup, ProcessFilterCascadeGroupSse2,
                        ProcessFilterCascadeGroupAvx2, ProcessFilterCascadeGroupAvx512);
SORVELIN_KERNEL_POINTER(ZCombineBiquadPairFn, CombineBiquadPair, CombineBiquadPairScalar, CombineBiquadPairAvx2,
                        CombineBiquadPairAvx512);
SORVELIN_KERNEL_POINTER(ZBuildBiquadBlockMatrixFn, BuildBiquadBlockMatrix, BuildBiquadBlockMatrixScalar,
                        BuildBiquadBlockMatrixAvx2, BuildBiquadBlockMatrixAvx512);
SORVELIN_KERNEL_POINTER(ZBuildBiquadPairBlockMatrixFn, BuildBiquadPairBlockMatrix, BuildBiquadPairBlockMatrixScalar,
                        BuildBiquadPairBlockMatrixAvx2, BuildBiquadPairBlockMatrixAvx512);

using namespace zbiquad;

bool RefreshPairMatrix(ZFilterPairState* pair, ZBuildBiquadPairBlockMatrixFn build) {
  // The acquire pairs with the builder's release store of 0, so a caller that sees 0 also sees the
  // finished matrix.
  if (std::atomic_ref<uint8_t>(pair->Stale).load(std::memory_order_acquire) == 0) return true;
  if (!pair->Lock.try_lock()) return false;
  ZSRWLockGuard release(&pair->Lock);
  // Another channel may have rebuilt it since the first look.
  if (std::atomic_ref<uint8_t>(pair->Stale).load(std::memory_order_relaxed) != 0) build(pair);
  return true;
}

// Coefficients and history are worked on as local copies, so the caller's state changes only once,
// after the loop. The early return leaves it untouched.
void BiquadFloatScalar(ZBiquadFilter* stage, BiquadState* state, const float* in, float* out, int count) {
  if (count <= 0) return;
  const Coefficients c = Coefficients::Of(*stage);
  History h = History::Of(*state);
  for (int i = 0; i < count; ++i) out[i] = float(c.Step(h, double(in[i])));
  h.Store(*state);
}

void BiquadDoubleScalar(ZBiquadFilter* stage, BiquadState* state, const double* in, double* out, int count) {
  assert(count >= 0 && "a negative count is outside the double section's contract");
  if (count <= 0) return;
  const Coefficients c = Coefficients::Of(*stage);
  History h = History::Of(*state);
  for (int i = 0; i < count; ++i) out[i] = c.Step(h, in[i]);
  h.Store(*state);
}

int BiquadFloatSaturatedScalar(const ZBiquadFilter* stage, BiquadState* state, const float* in, float* out, int count,
                               double amount) {
  if (count <= 0) return count;
  const Coefficients c = Coefficients::Of(*stage);
  History h = History::Of(*state);
  for (int i = 0; i < count; ++i) {
    const double x = double(in[i]);
    // The limited y is what gets written. The soft clip below touches only the value that is fed
    // back.
    const double y = LimitSection(c.b0 * x + c.b1 * h.x1 + c.b2 * h.x2 + c.a1 * h.y1 + c.a2 * h.y2);
    out[i] = float(y);
    // SoftClipCurve is defined for t >= 0 only, so a negative y is mirrored through it.
    const double s = y < 0.0 ? -SoftClipCurve(-y) : SoftClipCurve(y);
    // Older values move down before x1 and y1 are overwritten; the other order would lose the
    // previous sample.
    h.y2 = h.y1;
    h.x2 = h.x1;
    h.x1 = x;
    // Blends between plain and clipped feedback. With y = 1 and amount 0.5, s is about 0.762, so
    // out gets 1 while the history gets about 0.881.
    h.y1 = y + amount * (s - y);
  }
  h.Store(*state);
  return count;
}

// The running y stays in double; only the written copy is rounded to float, so passing the result
// into the next block loses no precision.
double OnePoleFloatScalar(float* out, const float* in, int count, double a, double b, double y) {
  for (int i = 0; i < count; ++i) {
    y = b * y + a * double(in[i]);
    out[i] = float(y);
  }
  return y;
}

double OnePoleFloatPairs(float* out, const float* in, int count, double a, double b, double y) {
  // The second sample of a pair straight from y: b^2 y + a b x0 + a x1.
  const double bb = b * b, ab = a * b;
  int i = 0;
  for (; i + 2 <= count; i += 2) {
    // Both inputs are read before either output is written, which keeps in == out working. With a
    // = b = 0.5, y = 0 and inputs 1, 1, y0 is 0.5 and y is 0.25 * 0 + 0.25 * 1 + 0.5 * 1 = 0.75,
    // as two single steps give.
    const double x0 = double(in[i]), x1 = double(in[i + 1]);
    const double y0 = b * y + a * x0;
    y = bb * y + (ab * x0 + a * x1);
    out[i] = float(y0);
    out[i + 1] = float(y);
  }
  // An odd count leaves one sample for the plain recursion.
  if (i < count) {
    y = b * y + a * double(in[i]);
    out[i] = float(y);
  }
  return y;
}

void BiquadPairDoubleScalar(ZFilterPairState* pair, double* history8, double* signal, int count) {
  if (count <= 0) return;
  const PairCoefficients c = PairCoefficients::Of(*pair);
  PairHistory h = PairHistory::Of(history8);
  for (int i = 0; i < count; ++i) signal[i] = c.Step(h, signal[i]);
  h.Store(history8);
}

// Polynomial product of the two sections. Feedback weights are added in the equation, so the
// factors are 1 - a1 z - a2 z^2 and 1 - e1 z - e2 z^2 (z being one sample of delay), which gives
// the minus signs in A2 to A4. With a1 = 0.5, e1 = 0.25 and a2 = e2 = 0, A1 is 0.75 and A2 is
// -0.125.
ZFilterPairState* CombineBiquadPairScalar(ZFilterPairState* pair, const ZBiquadFilter* first,
                                          const ZBiquadFilter* second) {
  const double b0 = first->B0, a1 = first->C1, b1 = first->B1, a2 = first->C2, b2 = first->B2;
  const double c0 = second->B0, e1 = second->C1, c1 = second->B1, e2 = second->C2, c2 = second->B2;
  pair->B0 = b0 * c0;
  pair->B1 = b0 * c1 + c0 * b1;
  pair->B2 = b0 * c2 + c0 * b2 + b1 * c1;
  pair->B3 = c1 * b2 + b1 * c2;
  pair->B4 = c2 * b2;
  pair->A1 = e1 + a1;
  pair->A2 = e2 + a2 - e1 * a1;
  pair->A3 = -a1 * e2 - e1 * a2;
  pair->A4 = -a2 * e2;
  // Set after the coefficients, so whoever reads the 1 with acquire rebuilds from the new ones.
  std::atomic_ref<uint8_t>(pair->Stale).store(1, std::memory_order_release);
  return pair;
}

void BuildBiquadBlockMatrixScalar(ZBiquadFilter* stage) {
  // h: the feedback part's impulse response.
  const double a1 = stage->C1, a2 = stage->C2;
  // h4 is needed because the y1 column is h moved on by one sample. With a1 = 0.5 and a2 = 0.25,
  // h1 to h4 are 0.5, 0.5, 0.375 and 0.3125.
  const double h0 = 1.0, h1 = a1, h2 = a1 * a1 + a2, h3 = a1 * h2 + a2 * h1, h4 = a1 * h3 + a2 * h2;
  const double columns[24] = {a2 * h0, a2 * h1, a2 * h2, a2 * h3,  // y2
                              h1,      h2,      h3,      h4,       // y1
                              h0,      h1,      h2,      h3,       // u[n]
                              0.0,     h0,      h1,      h2,       // u[n+1]
                              0.0,     0.0,     h0,      h1,       // u[n+2]
                              0.0,     0.0,     0.0,     h0};      // u[n+3]
  double* m = stage->MatrixRoom();
  for (int i = 0; i < 24; ++i) m[i] = columns[i];
  // Filled first, published last: a channel that sees the flag clear reads a whole matrix.
  std::atomic_ref<double*>(stage->BlockMatrices).store(m, std::memory_order_release);
  std::atomic_ref<uint8_t>(stage->Changed).store(0, std::memory_order_release);
}

void BuildBiquadPairBlockMatrixScalar(ZFilterPairState* pair) {
  // Each column is the response of y[n..n+3] to a 1 in its quantity, everything else 0.
  const PairCoefficients c = PairCoefficients::Of(*pair);
  double* m = pair->MatrixArea;
  for (int column = 0; column < 12; ++column) {
    double xs[8] = {};  // x[n-4] .. x[n+3]
    double ys[8] = {};  // y[n-4] .. y[n+3]
    // Newest history comes first: column 0 sets x[n-1] at xs[3], column 4 sets x[n] at xs[4], and
    // column 11 sets y[n-4] at ys[0].
    if (column < 4) xs[3 - column] = 1.0;
    else if (column < 8) xs[column] = 1.0;
    else ys[3 - (column - 8)] = 1.0;
    // Rows must run upwards, since each output feeds the following ones through ys.
    for (int r = 4; r < 8; ++r) {
      ys[r] = c.b[0] * xs[r] + c.b[1] * xs[r - 1] + c.b[2] * xs[r - 2] + c.b[3] * xs[r - 3] + c.b[4] * xs[r - 4] +
              c.a[0] * ys[r - 1] + c.a[1] * ys[r - 2] + c.a[2] * ys[r - 3] + c.a[3] * ys[r - 4];
      m[4 * column + (r - 4)] = ys[r];
    }
  }
  std::atomic_ref<double*>(pair->Matrix).store(m, std::memory_order_release);
  std::atomic_ref<uint8_t>(pair->Stale).store(0, std::memory_order_release);
}

void DestroyFilterPairState(ZFilterPairState* pair) noexcept { delete pair; }

namespace {

// The null test catches a stage whose matrix was never built, whatever its flag says.
bool NeedsMatrix(ZBiquadFilter& stage) {
  return std::atomic_ref<uint8_t>(stage.Changed).load(std::memory_order_acquire) != 0 ||
         std::atomic_ref<double*>(stage.BlockMatrices).load(std::memory_order_acquire) == nullptr;
}

// Building the stage matrices clears Changed, which keeps GetBlockMatrices from recombining on
// every call. The pair's matrix is left stale here.
void Recombine(ZFilterPairState* pair, ZBiquadFilter& first, ZBiquadFilter& second) {
  if (NeedsMatrix(first)) BuildBiquadBlockMatrix(&first);
  if (NeedsMatrix(second)) BuildBiquadBlockMatrix(&second);
  CombineBiquadPair(pair, &first, &second);
}

} // namespace

// Returns null until a pair state exists, and next is not touched in that case. The returned pair
// may still have a stale matrix.
ZFilterPairState* ZBiquadFilter::GetBlockMatrices(ZBiquadFilter* next) {
  ZFilterPairState* pair = std::atomic_ref<ZFilterPairState*>(PairState).load(std::memory_order_acquire);
  if (!pair) return nullptr;
  const bool changed = std::atomic_ref<uint8_t>(Changed).load(std::memory_order_acquire) != 0 ||
                       std::atomic_ref<uint8_t>(next->Changed).load(std::memory_order_acquire) != 0;
  if (changed) Recombine(pair, *this, *next);
  return pair;
}

// An existing pair keeps its histories. A new one zeroes both records, because in a pair they hold
// the pair's eight values with a different meaning. They are cleared after the allocation, so a
// throwing new leaves them as they were.
ZFilterPairState* ZBiquadFilter::ReservePairState(ZBiquadFilter* next, BiquadState* firstHistory,
                                                  BiquadState* nextHistory) {
  if (PairState) return GetBlockMatrices(next);
  auto* pair = new ZFilterPairState();
  if (firstHistory) *firstHistory = BiquadState{};
  if (nextHistory) *nextHistory = BiquadState{};
  Recombine(pair, *this, *next);
  // Published only once combined, so a reader of PairState never meets default coefficients.
  std::atomic_ref<ZFilterPairState*>(PairState).store(pair, std::memory_order_release);
  return pair;
}

void PrepareFilterPairs(ZBiquadFilter* stages, int stageCount) {
  // A last stage without a partner is skipped: 5 stages give the pairs (0, 1) and (2, 3).
  for (int s = 0; s + 1 < stageCount; s += 2) {
    ZBiquadFilter& first = stages[s];
    if (!first.PairState) {
      ZFilterPairState* pair = new ZFilterPairState();
      Recombine(pair, first, stages[s + 1]);
      BuildBiquadPairBlockMatrix(pair);
      first.PairState = pair;
    } else {
      // Recombines only if a stage changed; the matrix rebuild then waits for RefreshPairMatrix.
      first.GetBlockMatrices(&stages[s + 1]);
    }
  }
}
