// ZRangedParameterStore.h
//
// The typed store of one numeric parameter under a key with a caller's default: saving
// writes the value's stored form as a double unless it is within 1e-10 of the default;
// loading takes the attribute (the default when it is missing or unreadable), limited to
// the range, as value and processing number.
//
//   StoreRangedParameterValue(speed, context, ZString("Speed"), 0.2);
#pragma once

#include "plugin/parameters/ZValueParameter.h"

inline void StoreRangedParameterValue(ZValueParameter& parameter, const ZXMLStoreContext& context,
                                      const ZString& key, double fallback) {
  parameter.StoreValue(context, key, fallback);
}
