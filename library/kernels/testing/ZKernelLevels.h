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

// Forces a level for one scope (SORVELIN_SIMD does not lower it); the destructor returns
// to detection. A test of level L takes L's copy as pointer.Copy(KernelCopyForLevel(L))
// (or the slot's ExpectedSlotCopy) or calls through the pointer inside the scope: Get()
// right after a force is the resolver, which would resolve at whatever level is forced
// when it is called.
class ZForcedKernelLevel {
public:
  explicit ZForcedKernelLevel(int32_t level) { ForceKernelLevelForTesting(level); }
  ~ZForcedKernelLevel() { ForceKernelLevelForTesting(-1); }
  ZForcedKernelLevel(const ZForcedKernelLevel&) = delete;
  ZForcedKernelLevel& operator=(const ZForcedKernelLevel&) = delete;
};

// Stands in for the detected level for one scope (SORVELIN_SIMD still caps it), for tests
// of the cap.
class ZStandInKernelMachine {
public:
  explicit ZStandInKernelMachine(int32_t level) { StandInKernelMachineForTesting(level); }
  ~ZStandInKernelMachine() { StandInKernelMachineForTesting(-1); }
  ZStandInKernelMachine(const ZStandInKernelMachine&) = delete;
  ZStandInKernelMachine& operator=(const ZStandInKernelMachine&) = delete;
};
