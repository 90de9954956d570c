/*
 * Clamps the length to 0..maxChars, so `dst` needs room for maxChars + 1 bytes; a null `dst` is
 * left alone.
 */
#include "library/vst2/ZVST2Text.h"

#include "library/core/variant/ZBuffer.h"

#include <algorithm>
#include <cstring>

void CopyHostText(const ZString& text, char* dst, int32_t maxChars) {
  if (!dst) return;
  const int32_t n = std::clamp(text.Length(), 0, std::max(maxChars, 0));
  if (n > 0) {
    const ZBuffer bytes = text.ToAnsiBuffer(false);
    std::memcpy(dst, bytes.GetData(), size_t(n));
  }
  dst[n] = 0;
}
