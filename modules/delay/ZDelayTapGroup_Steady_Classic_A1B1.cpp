// The 48 tap kernels with steady parameters, Classic mode and both offset lines.
#include "modules/delay/ZDelayTapKernel.h"

void ZDelayTapGroup_Steady_Classic_A1B1(ZDelayTapKernel* entries) {
  ZDelayTapKernelDetail::Group<false, ZDelayTapOptions::kClassic, true, true>::Fill(entries);
}
