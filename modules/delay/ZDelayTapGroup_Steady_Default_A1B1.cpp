// The 48 tap kernels with steady parameters, Default mode and both offset lines.
#include "modules/delay/ZDelayTapKernel.h"

void ZDelayTapGroup_Steady_Default_A1B1(ZDelayTapKernel* entries) {
  ZDelayTapKernelDetail::Group<false, ZDelayTapOptions::kDefault, true, true>::Fill(entries);
}
