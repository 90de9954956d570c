// The 48 tap kernels with smoothed parameters, Classic mode and no offset line.
#include "modules/delay/ZDelayTapKernel.h"

void ZDelayTapGroup_Smoothed_Classic_A0B0(ZDelayTapKernel* entries) {
  ZDelayTapKernelDetail::Group<true, ZDelayTapOptions::kClassic, false, false>::Fill(entries);
}
