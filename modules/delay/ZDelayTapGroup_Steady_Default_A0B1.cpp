// The 48 tap kernels with steady parameters, Default mode and the right offset line.
#include "modules/delay/ZDelayTapKernel.h"

void ZDelayTapGroup_Steady_Default_A0B1(ZDelayTapKernel* entries) {
  ZDelayTapKernelDetail::Group<false, ZDelayTapOptions::kDefault, false, true>::Fill(entries);
}
