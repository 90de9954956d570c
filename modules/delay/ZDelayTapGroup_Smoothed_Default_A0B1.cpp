// The 48 tap kernels with smoothed parameters, Default mode and the right offset line.
#include "modules/delay/ZDelayTapKernel.h"

void ZDelayTapGroup_Smoothed_Default_A0B1(ZDelayTapKernel* entries) {
  ZDelayTapKernelDetail::Group<true, ZDelayTapOptions::kDefault, false, true>::Fill(entries);
}
