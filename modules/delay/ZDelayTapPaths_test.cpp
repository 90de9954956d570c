// The tap kernels' shared routine seen from the test binary, which is linked with
// --wrap for it (CMakeLists.txt): the members' calls of it come here, are counted and go
// on to the routine itself. No test is declared here, so every build of the area's test
// binary takes this file.
#include "modules/delay/testing/ZDelayTapPaths.h"

#include "modules/delay/ZDelayTapKernels.h"

namespace {

thread_local int64_t sharedCalls = 0;

} // namespace

// ZDelayTapKernelDetail::RunShared as the linker names it (also in CMakeLists.txt), with
// the prefix of the wrapper or of the routine itself.
#define SORVELIN_TAP_SHARED(prefix) \
  prefix##_ZN21ZDelayTapKernelDetail9RunSharedERK16ZDelayTapOptionsR6ZDelayR18ZDelayProcessStateddddddddiPKPfS9_PKPKfii

extern "C" void SORVELIN_TAP_SHARED(__real_)(const ZDelayTapOptions& options, ZDelay& core, ZDelayProcessState& state,
                                             double pan, double panStep, double gain, double gainStep,
                                             double saturation, double saturationStep, double feedback,
                                             double feedbackStep, int32_t tap, float* const* inputs,
                                             float* const* outputs, const float* const* bases, int32_t start,
                                             int32_t count);

extern "C" void SORVELIN_TAP_SHARED(__wrap_)(const ZDelayTapOptions& options, ZDelay& core, ZDelayProcessState& state,
                                             double pan, double panStep, double gain, double gainStep,
                                             double saturation, double saturationStep, double feedback,
                                             double feedbackStep, int32_t tap, float* const* inputs,
                                             float* const* outputs, const float* const* bases, int32_t start,
                                             int32_t count) {
  ++sharedCalls;
  SORVELIN_TAP_SHARED(__real_)(options, core, state, pan, panStep, gain, gainStep, saturation, saturationStep, feedback,
                               feedbackStep, tap, inputs, outputs, bases, start, count);
}

#undef SORVELIN_TAP_SHARED

int64_t ZDelayTapPaths::SharedCalls() { return sharedCalls; }
