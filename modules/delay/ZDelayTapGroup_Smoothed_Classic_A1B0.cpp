// The 48 tap kernels with smoothed parameters, Classic mode and the left offset line.
#include "modules/delay/ZDelayTapKernel.h"

void ZDelayTapGroup_Smoothed_Classic_A1B0(ZDelayTapKernel* entries) {
  ZDelayTapKernelDetail::Group<true, ZDelayTapOptions::kClassic, true, false>::Fill(entries);
}
