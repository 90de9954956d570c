// The 48 tap kernels with steady parameters, Classic mode and no offset line.
#include "modules/delay/ZDelayTapKernel.h"

void ZDelayTapGroup_Steady_Classic_A0B0(ZDelayTapKernel* entries) {
  ZDelayTapKernelDetail::Group<false, ZDelayTapOptions::kClassic, false, false>::Fill(entries);
}
