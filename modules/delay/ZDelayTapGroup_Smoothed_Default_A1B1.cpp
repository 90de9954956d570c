// The 48 tap kernels with smoothed parameters, Default mode and both offset lines.
#include "modules/delay/ZDelayTapKernel.h"

void ZDelayTapGroup_Smoothed_Default_A1B1(ZDelayTapKernel* entries) {
  ZDelayTapKernelDetail::Group<true, ZDelayTapOptions::kDefault, true, true>::Fill(entries);
}
