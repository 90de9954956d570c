// The 48 tap kernels with smoothed parameters, Default mode and the left offset line.
#include "modules/delay/ZDelayTapKernel.h"

void ZDelayTapGroup_Smoothed_Default_A1B0(ZDelayTapKernel* entries) {
  ZDelayTapKernelDetail::Group<true, ZDelayTapOptions::kDefault, true, false>::Fill(entries);
}
