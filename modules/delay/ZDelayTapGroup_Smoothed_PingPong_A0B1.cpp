// The 48 tap kernels with smoothed parameters, PingPong mode and the right offset line.
#include "modules/delay/ZDelayTapKernel.h"

void ZDelayTapGroup_Smoothed_PingPong_A0B1(ZDelayTapKernel* entries) {
  ZDelayTapKernelDetail::Group<true, ZDelayTapOptions::kPingPong, false, true>::Fill(entries);
}
