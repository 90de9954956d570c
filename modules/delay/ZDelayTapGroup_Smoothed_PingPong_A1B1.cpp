// The 48 tap kernels with smoothed parameters, PingPong mode and both offset lines.
#include "modules/delay/ZDelayTapKernel.h"

void ZDelayTapGroup_Smoothed_PingPong_A1B1(ZDelayTapKernel* entries) {
  ZDelayTapKernelDetail::Group<true, ZDelayTapOptions::kPingPong, true, true>::Fill(entries);
}
