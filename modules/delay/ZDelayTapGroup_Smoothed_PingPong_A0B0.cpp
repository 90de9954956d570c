// The 48 tap kernels with smoothed parameters, PingPong mode and no offset line.
#include "modules/delay/ZDelayTapKernel.h"

void ZDelayTapGroup_Smoothed_PingPong_A0B0(ZDelayTapKernel* entries) {
  ZDelayTapKernelDetail::Group<true, ZDelayTapOptions::kPingPong, false, false>::Fill(entries);
}
