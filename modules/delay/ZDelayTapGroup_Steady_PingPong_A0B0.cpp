// The 48 tap kernels with steady parameters, PingPong mode and no offset line.
#include "modules/delay/ZDelayTapKernel.h"

void ZDelayTapGroup_Steady_PingPong_A0B0(ZDelayTapKernel* entries) {
  ZDelayTapKernelDetail::Group<false, ZDelayTapOptions::kPingPong, false, false>::Fill(entries);
}
