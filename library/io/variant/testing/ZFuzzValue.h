// ZFuzzValue.h
//
// The settings fuzz targets' way of reading one attribute value from their input: the
// kind byte picks a double (kind & 3 == 0, 8 bytes), an int32 (1, 4 bytes) or a text of up
// to kind >> lengthShift UTF-16 units made of the following bytes (also when too few
// bytes are left for a number).
//
//   ZVariant value = ZFuzzReadValue(data, size, i, kind, 3);   // i moves past the value
#pragma once

#include "library/core/string/ZString.h"
#include "library/io/variant/ZVariant.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

inline ZVariant ZFuzzReadValue(const uint8_t* data, size_t size, size_t& i, uint8_t kind, int lengthShift) {
  ZVariant value;
  if ((kind & 3) == 0 && i + 8 <= size) {
    double x;
    __builtin_memcpy(&x, data + i, 8);
    value.SetDouble(x);
    i += 8;
  } else if ((kind & 3) == 1 && i + 4 <= size) {
    int32_t x;
    __builtin_memcpy(&x, data + i, 4);
    value.SetInt32(x);
    i += 4;
  } else {
    const size_t length = std::min<size_t>(kind >> lengthShift, size - i);
    const std::u16string units(data + i, data + i + length);
    value = ZVariant::FromString(ZString(units.data(), int32_t(length)));
    i += length;
  }
  return value;
}
