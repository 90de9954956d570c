// ZKernelLevels.h
//
// The instruction-set levels a test or benchmark runs the kernel copies at, and a scope
// that forces one of them.
//
//   for (const int32_t level : KernelLevelsOnThisMachine()) {
//     const ZForcedKernelLevel forced(level);
//     ...
//   }
#pragma once

#include "library/kernels/ZKernelResolver.h"
#include "library/platform/ZProcessorFeatures.h"

#include <cstdint>
#include <vector>

// The levels to run: one per copy, each only when the processor has it.
inline std::vector<int32_t> KernelLevelsOnThisMachine() {
  std::vector<int32_t> levels{kInstructionSetSse2};
  const int32_t machine = DetectInstructionSet();
  if (machine >= kInstructionSetAvx2) levels.push_back(kInstructionSetAvx2);
  if (machine >= kInstructionSetAvx512) levels.push_back(kInstructionSetAvx512);
  return levels;
}

// Forces a level for one scope; the destructor returns to detection.
class ZForcedKernelLevel {
public:
  explicit ZForcedKernelLevel(int32_t level) { ForceKernelLevelForTesting(level); }
  ~ZForcedKernelLevel() { ForceKernelLevelForTesting(-1); }
  ZForcedKernelLevel(const ZForcedKernelLevel&) = delete;
  ZForcedKernelLevel& operator=(const ZForcedKernelLevel&) = delete;
};
