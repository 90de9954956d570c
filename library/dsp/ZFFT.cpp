#include "library/dsp/ZFFT.h"

#include "library/core/string/ZException.h"
#include "library/kernels/ZKernelResolver.h"
#include "library/platform/ZProcessorFeatures.h"
#include "library/platform/ZRealFFT.h"

#include <cstdlib>
#include <new>

ZFFT::~ZFFT() {
  delete Plan;
  std::free(WorkBuffer);
}

void ZFFT::SetSize(int32_t size) {
  if (size == Size) return;
  if (size < 2 || size > kMaxSize || (size & (size - 1)) != 0) {
    throw ZException("FFT size must be a power of two from 2 to 16777216.", ZException::kInvalidArgument);
  }
  int32_t order = 0;
  while ((int32_t(1) << order) < size) ++order;
  ZRealFFTPlan* plan = nullptr;
  try {
    // The copy the kernel dispatch would choose (SORVELIN_SIMD and tests cap it).
    const int32_t level = KernelDispatchLevel() >= kInstructionSetAvx2 ? ZRealFFTPlan::kAvx2 : ZRealFFTPlan::kSse2;
    plan = ZRealFFTPlan::Create(order, level);
  } catch (const std::bad_alloc&) {
  }
  const int32_t bytes = plan ? plan->WorkBufferBytes() : 0;
  float* work = plan ? static_cast<float*>(std::aligned_alloc(64, (size_t(bytes) + 63) & ~size_t(63))) : nullptr;
  if (!work) {
    delete plan;
    throw ZException("Not enough memory for an FFT.", ZException::kGeneral);
  }
  delete Plan;
  std::free(WorkBuffer);
  Plan = plan;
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
