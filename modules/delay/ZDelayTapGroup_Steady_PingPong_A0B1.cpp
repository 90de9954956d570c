// The 48 tap kernels with steady parameters, PingPong mode and the right offset line.
#include "modules/delay/ZDelayTapKernel.h"

void ZDelayTapGroup_Steady_PingPong_A0B1(ZDelayTapKernel* entries) {
  ZDelayTapKernelDetail::Group<false, ZDelayTapOptions::kPingPong, false, true>::Fill(entries);
}
