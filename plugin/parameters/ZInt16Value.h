// ZInt16Value.h
//
// The 16-bit member of the integer values (the "int16" values of GUI descriptions).
//
//   ZInt16Value transpose;
//   transpose.SetRange(-48, 48);
//
// Not synchronised (see ZValueBase).
#pragma once

#include "plugin/parameters/ZIntegerValue.h"

class ZInt16Value : public ZIntegerValue<int16_t> {
public:
  using ZIntegerValue<int16_t>::ZIntegerValue;
};
