// Arbitrary bytes as a ZIMG picture read into a bitmap (every type). Damaged input may only
// end in a ZException; a picture that loads has pixels for its whole size, and the frame
// delta decoding stays inside it.
#include "library/core/string/ZException.h"
#include "library/gui/graphics/ZBitmap.h"
#include "library/gui/pictures/ZFrameDeltas.h"
#include "library/io/stream/ZMemoryStream.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZMemoryStream in;
  in.Attach(data, int32_t(size));
  ZBitmap b;
  try {
    b.LoadZIMG(in);
  } catch (const ZException&) {
    return 0;
  }
  if (b.Width > 0 && b.Height > 0 && !b.Pixels) __builtin_trap();
  uint32_t sum = 0;
  for (int64_t i = 0; b.Pixels && i < int64_t(b.Width) * b.Height; ++i) sum += b.Pixels[i];
  DecodeFrameDeltas(b, size > 4 ? data[4] : 1);
  return sum == 0xFFFFFFFFu ? 1 : 0;
}
