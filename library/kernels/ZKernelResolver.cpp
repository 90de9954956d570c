/*
 * Links the registered kernel pointers into one list, and after a testing call has changed the
 * level or cap, resets them all.
 */
#include "library/kernels/ZKernelResolver.h"

#include "library/platform/ZProcessorFeatures.h"

namespace {

// Constant initialisation makes it null before any dynamic initialiser runs, so registrations made
// there are not overwritten later.
constinit ZKernelPointerBase* g_FirstPointer = nullptr;

void ResetAllPointers() {
  for (ZKernelPointerBase* p = ZKernelPointerBase::First(); p; p = p->Next()) p->Reset();
}

} // namespace

int32_t KernelDispatchLevel() { return DispatchLevel(); }

void ForceKernelLevelForTesting(int32_t level) {
  SetForcedDispatchLevel(level);
  ResetAllPointers();
}

void StandInKernelMachineForTesting(int32_t level) {
  SetStandInMachineLevel(level);
  ResetAllPointers();
}

void ReloadSimdCapForTesting() {
  RereadSimdCap();
  ResetAllPointers();
}

ZKernelPointerBase* ZKernelPointerBase::First() { return g_FirstPointer; }

ZKernelRegistration::ZKernelRegistration(ZKernelPointerBase& pointer) {
  pointer.next_ = g_FirstPointer;
  g_FirstPointer = &pointer;
}
