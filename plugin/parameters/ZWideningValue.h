// ZWideningValue.h
//
// A stereo widening -1..2 in percent, where -1 at the bottom collapses to mono and
// shows the zero text "Mono"; drawn from 0 (position 1/3). Typed in percent.
//
//   ZWideningValue width(ZValueStorage(0.0));
#pragma once

#include "plugin/parameters/ZPercentValue.h"
#include "plugin/parameters/ZWordValue.h"

class ZWideningValue : public ZWordValueT<ZPercentValue> {
public:
  explicit ZWideningValue(const ZValueStorage& storage);
};
