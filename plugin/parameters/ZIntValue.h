// ZIntValue.h
//
// The integer value: the double value's interface over an int32 number, without
// quantisation, with integer steps and a damped step count for key steps.
//
//   ZIntValue voices;                      // 0..1, step 1, maximum step 10
//   voices.SetRange(1, 8);
//   voices.IncrementSteps(-9);             // two steps down
//
// Not synchronised (see ZValueBase). The block mappings never allocate.
#pragma once

#include "plugin/parameters/ZIntegerValue.h"

class ZIntValue : public ZIntegerValue<int32_t> {
public:
  static const ZValueTypeTag& kTypeTag;

  using ZIntegerValue<int32_t>::ZIntegerValue;
};
