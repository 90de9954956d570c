// The 48 tap kernels with steady parameters, PingPong mode and both offset lines.
#include "modules/delay/ZDelayTapKernel.h"

void ZDelayTapGroup_Steady_PingPong_A1B1(ZDelayTapKernel* entries) {
  ZDelayTapKernelDetail::Group<false, ZDelayTapOptions::kPingPong, true, true>::Fill(entries);
}
