// The 48 tap kernels with steady parameters, PingPong mode and the left offset line.
#include "modules/delay/ZDelayTapKernel.h"

void ZDelayTapGroup_Steady_PingPong_A1B0(ZDelayTapKernel* entries) {
  ZDelayTapKernelDetail::Group<false, ZDelayTapOptions::kPingPong, true, false>::Fill(entries);
}
