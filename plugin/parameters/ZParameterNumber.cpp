/*
 * Gives the default form -24..24 with its origin in the middle, and the plain form 0..1.
 */
#include "plugin/parameters/ZParameterNumber.h"

ZParameterNumber::ZParameterNumber() : ZValueParameterT<ZValue>(-24.0, 24.0) { value_.SetOrigin(0.5); }

ZParameterNumber::ZParameterNumber(PlainValue) : ZValueParameterT<ZValue>(0.0, 1.0) {
  StartPlainNumber(ZString("{0.2}"));
}
