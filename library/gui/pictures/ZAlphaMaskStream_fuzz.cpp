// Arbitrary bytes as a stored alpha mask, plain and as zlib data: loading may only end in
// a ZException, and a loaded mask holds exactly its coverage bytes and scales.
#include "library/core/string/ZException.h"
#include "library/gui/graphics/ZAlphaMask.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (bool compressed : {false, true}) {
    ZAlphaMask mask;
    try {
      mask.LoadFromMemory(data, int32_t(size), compressed);
    } catch (const ZException&) {
      continue;
    }
    if (mask.Width > 0 && mask.Height > 0 && !mask.Mask) __builtin_trap();
    uint32_t sum = 0;
    for (int64_t i = 0; mask.Mask && i < int64_t(mask.Width) * mask.Height; ++i) sum += mask.Mask[i];
    if (int64_t(mask.Width) * mask.Height <= 65536) mask.Resize(ZPoint(mask.Width / 2 + 3, mask.Height + 1), 1);
    if (sum == 0xFFFFFFFFu) __builtin_trap();
  }
  return 0;
}
