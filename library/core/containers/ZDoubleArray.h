// ZDoubleArray.h
//
// An aligned array of doubles with the framework's tolerant stable sort: values within
// 1e-10 of each other count as equal and keep their order.
//
//   ZDoubleArray values;
//   values.Append(1.0); values.Append(0.5);
//   values.Sort();                    // 0.5, 1.0
#pragma once

#include "library/core/containers/ZInlineArray.h"

class ZDoubleArray : public ZAlignedArray<double> {
public:
  // Ascending, stable; sorts of fewer than 25,600 values do not allocate.
  void Sort();
};
