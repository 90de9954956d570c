// The 48 tap kernels with steady parameters, Default mode and no offset line.
#include "modules/delay/ZDelayTapKernel.h"

void ZDelayTapGroup_Steady_Default_A0B0(ZDelayTapKernel* entries) {
  ZDelayTapKernelDetail::Group<false, ZDelayTapOptions::kDefault, false, false>::Fill(entries);
}
