// ZInt64Value.h
//
// The 64-bit member of the integer values (the "int64" values of GUI descriptions).
//
//   ZInt64Value position;
//   position.SetRange(0, 1LL << 40);
//
// Not synchronised (see ZValueBase).
#pragma once

#include "plugin/parameters/ZIntegerValue.h"

class ZInt64Value : public ZIntegerValue<int64_t> {
public:
  using ZIntegerValue<int64_t>::ZIntegerValue;
};
