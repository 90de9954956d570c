/*
 * Sets the range first, then makes the byte read afterwards the default.
 */
#include "plugin/editor/ZInt8Value.h"

ZInt8Value::ZInt8Value(const ZByteValueStorage& storage, int8_t minimum, int8_t maximum) : ZByteValue(storage) {
  SetId(ZString("value"));
  SetRange(minimum, maximum);
  SetDefault(Get());
  discrete_ = int32_t(maximum) - int32_t(minimum) <= 32;
}
