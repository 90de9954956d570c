// The 48 tap kernels with smoothed parameters, Default mode and no offset line.
#include "modules/delay/ZDelayTapKernel.h"

void ZDelayTapGroup_Smoothed_Default_A0B0(ZDelayTapKernel* entries) {
  ZDelayTapKernelDetail::Group<true, ZDelayTapOptions::kDefault, false, false>::Fill(entries);
}
