// The 48 tap kernels with steady parameters, Classic mode and the right offset line.
#include "modules/delay/ZDelayTapKernel.h"

void ZDelayTapGroup_Steady_Classic_A0B1(ZDelayTapKernel* entries) {
  ZDelayTapKernelDetail::Group<false, ZDelayTapOptions::kClassic, false, true>::Fill(entries);
}
