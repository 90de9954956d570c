#include "plugin/parameters/ZParameterNumber.h"

ZParameterNumber::ZParameterNumber() : ZValueParameterT<ZValue>(-24.0, 24.0) { value_.SetOrigin(0.5); }
