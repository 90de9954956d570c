// ZVST3Text.h
//
// Texts into the host's fixed UTF-16 fields (names, menu items): cut to the field's
// units less the terminating zero.
//
//   String128 name;
//   ZCopyToUnits(title, name, 128);
#pragma once

#include "library/core/string/ZString.h"

#include <algorithm>
#include <cstdint>

inline void ZCopyToUnits(const ZString& text, char16_t* dst, int32_t units) {
  if (units <= 0) return;
  const int32_t n = std::max(0, std::min(text.GetLength(), units - 1));
  for (int32_t i = 0; i < n; ++i) dst[i] = char16_t(text.At(i));
  dst[n] = 0;
}
