// The 48 tap kernels with steady parameters, Default mode and the left offset line.
#include "modules/delay/ZDelayTapKernel.h"

void ZDelayTapGroup_Steady_Default_A1B0(ZDelayTapKernel* entries) {
  ZDelayTapKernelDetail::Group<false, ZDelayTapOptions::kDefault, true, false>::Fill(entries);
}
