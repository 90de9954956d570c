#include "plugin/parameters/ZParameterNumber.h"

ZParameterNumber::ZParameterNumber() : ZValueParameterT<ZValue>(-24.0, 24.0) { value_.SetOrigin(0.5); }

ZParameterNumber::ZParameterNumber(PlainValue) : ZValueParameterT<ZValue>(0.0, 1.0) {
  value_.SetId(ZString("value"));
  value_.SetSteps(0.00025, 0.0025);
  value_.SetDefault(0.0);
  value_.SetFormat(ZString("{0.2}"));
  // The own processing record starts at a defined 0 rather than whatever memory held.
  processing_.Write(0.0);
  previous_ = 0.0;
}
