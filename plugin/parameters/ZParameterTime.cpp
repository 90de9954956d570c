/*
 * Holds the peak time to one second, stepping by 0.25 ms, at most 2.5 ms.
 */
#include "plugin/parameters/ZParameterTime.h"

ZParameterTimePeak::ZParameterTimePeak() : ZValueParameterT<ZTimePeakValue>(0.0, 1.0) {
  value_.SetSteps(0.00025, 0.0025);
}
