/*
 * Fixes the range, bottom word and drawing origin: (0 + 1) / 3 = 1/3.
 */
#include "plugin/parameters/ZWideningValue.h"

ZWideningValue::ZWideningValue(const ZValueStorage& storage)
    : ZWordValueT<ZPercentValue>(storage, -1.0, 2.0, "Mono", false) {
  origin_ = 1.0 / 3.0;
}
