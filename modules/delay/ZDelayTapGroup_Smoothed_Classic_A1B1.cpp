// The 48 tap kernels with smoothed parameters, Classic mode and both offset lines.
#include "modules/delay/ZDelayTapKernel.h"

void ZDelayTapGroup_Smoothed_Classic_A1B1(ZDelayTapKernel* entries) {
  ZDelayTapKernelDetail::Group<true, ZDelayTapOptions::kClassic, true, true>::Fill(entries);
}
