// The 48 tap kernels with smoothed parameters, PingPong mode and the left offset line.
#include "modules/delay/ZDelayTapKernel.h"

void ZDelayTapGroup_Smoothed_PingPong_A1B0(ZDelayTapKernel* entries) {
  ZDelayTapKernelDetail::Group<true, ZDelayTapOptions::kPingPong, true, false>::Fill(entries);
}
