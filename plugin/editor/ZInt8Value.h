// ZInt8Value.h
//
// An 8-bit switch value of the product editor over a byte that lives elsewhere (a lock
// flag, a bypass flag) or over its own byte: the editor's lock and bypass buttons show
// and set it. The stored byte is held in the range at construction; its default is the
// byte found there.
//
//   int8_t flag = 1;
//   ZInt8Value lock(ZByteValueStorage::Bind(&flag), 0, 1);   // reads and writes flag
//   lock.SetNormalized(0.0);                                  // flag == 0
//
// GUI thread (see ZValueBase).
#pragma once

#include "plugin/parameters/ZByteValue.h"

class ZInt8Value : public ZByteValue {
public:
  // Range [minimum, maximum]; step (maximum - minimum) x 0.00025 truncated, at least 1;
  // maximum step ten times that; discrete (few steps) for a range of 32 or less.
  ZInt8Value(const ZByteValueStorage& storage, int8_t minimum, int8_t maximum);
};
