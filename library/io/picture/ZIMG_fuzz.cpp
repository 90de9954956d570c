// Arbitrary bytes read as a ZIMG picture. Damaged input may only end in a ZException; a
// picture that loads has pixels for its whole size.
#include "library/core/string/ZException.h"
#include "library/io/picture/ZIMG.h"
#include "library/io/picture/ZPlainPicture.h"
#include "library/io/stream/ZMemoryStream.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZMemoryStream in;
  in.Attach(data, int32_t(size));
  ZPlainPicture picture;
  try {
    ZIMG::Load(picture, in);
  } catch (const ZException&) {
    return 0;
  }
  if (picture.GetPixelCount() > 0 && !picture.HasPixels()) __builtin_trap();
  // Touch every pixel so ASan sees the whole buffer.
  uint32_t sum = 0;
  const uint8_t* bits = picture.GetBits();
  for (int64_t i = 0; i < picture.GetPixelCount() * 4; ++i) sum += bits[i];
  return sum == 0xFFFFFFFFu ? 1 : 0;
}
