// The 48 tap kernels with steady parameters, Classic mode and the left offset line.
#include "modules/delay/ZDelayTapKernel.h"

void ZDelayTapGroup_Steady_Classic_A1B0(ZDelayTapKernel* entries) {
  ZDelayTapKernelDetail::Group<false, ZDelayTapOptions::kClassic, true, false>::Fill(entries);
}
