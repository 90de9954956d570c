/*
 * Builds the 0..1 range with its "Off" word, origin halfway.
 */
#include "plugin/parameters/ZParameterGainOff.h"

ZParameterGainOff::ZParameterGainOff() : ZValueParameterT<ZDecibelWordValue>(0.0, 1.0, "Off") {
  value_.SetOrigin(0.5);
}
