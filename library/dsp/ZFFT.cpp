#include "library/dsp/ZFFT.h"

#include "library/core/string/ZException.h"
#include "library/kernels/ZKernelResolver.h"
#include "library/platform/ZMutex.h"
#include "library/platform/ZProcessorFeatures.h"
#include "library/platform/ZRealFFT.h"

#include <cstdlib>
#include <mutex>
#include <new>

namespace {

// The plans in use, by copy and order: a plan lives while an owner holds it.
struct PlanRegistry {
  ZMutex lock;
  std::weak_ptr<ZRealFFTPlan> plans[2][ZRealFFTPlan::kMaxOrder + 1];
};

PlanRegistry& Registry() {
  // Never destroyed: owners with static storage may set up or end after it would be.
  static PlanRegistry* registry = new PlanRegistry;
  return *registry;
}

// The shared plan of `order` for `level`; made when none is in use. Throws std::bad_alloc.
std::shared_ptr<ZRealFFTPlan> SharedPlan(int32_t order, int32_t level) {
  PlanRegistry& registry = Registry();
  std::lock_guard<ZMutex> hold(registry.lock);
  std::weak_ptr<ZRealFFTPlan>& slot = registry.plans[level == ZRealFFTPlan::kAvx2 ? 1 : 0][order];
  if (std::shared_ptr<ZRealFFTPlan> plan = slot.lock()) return plan;
  std::shared_ptr<ZRealFFTPlan> plan(ZRealFFTPlan::Create(order, level));
  if (plan) slot = plan;
  return plan;
}

} // namespace

ZFFT::~ZFFT() { std::free(WorkBuffer); }

void ZFFT::SetSize(int32_t size) {
  if (size == Size) return;
  if (size < 2 || size > kMaxSize || (size & (size - 1)) != 0) {
    throw ZException("FFT size must be a power of two from 2 to 16777216.", ZException::kInvalidArgument);
  }
  int32_t order = 0;
  while ((int32_t(1) << order) < size) ++order;
  std::shared_ptr<ZRealFFTPlan> plan;
  try {
    // The copy the kernel dispatch would choose (SORVELIN_SIMD and tests cap it).
    const int32_t level = KernelDispatchLevel() >= kInstructionSetAvx2 ? ZRealFFTPlan::kAvx2 : ZRealFFTPlan::kSse2;
    plan = SharedPlan(order, level);
  } catch (const std::bad_alloc&) {
  }
  const int32_t bytes = plan ? plan->WorkBufferBytes() : 0;
  float* work = plan ? static_cast<float*>(std::aligned_alloc(64, (size_t(bytes) + 63) & ~size_t(63))) : nullptr;
  if (!work) throw ZException("Not enough memory for an FFT.", ZException::kGeneral);
  std::free(WorkBuffer);
  plan_ = std::move(plan);
  Plan = plan_.get();
  WorkBuffer = work;
  WorkBufferSize = bytes;
  Size = size;
  Order = order;
}

void ZFFT::Forward(float* data) const {
  if (Plan) Plan->Forward(data, WorkBuffer);
}

void ZFFT::Inverse(float* data) const {
  if (Plan) Plan->Inverse(data, WorkBuffer, NormalizeInverse ? 1.0f / float(Size) : 1.0f);
}
