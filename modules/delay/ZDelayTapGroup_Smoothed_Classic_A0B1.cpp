// The 48 tap kernels with smoothed parameters, Classic mode and the right offset line.
#include "modules/delay/ZDelayTapKernel.h"

void ZDelayTapGroup_Smoothed_Classic_A0B1(ZDelayTapKernel* entries) {
  ZDelayTapKernelDetail::Group<true, ZDelayTapOptions::kClassic, false, true>::Fill(entries);
}
