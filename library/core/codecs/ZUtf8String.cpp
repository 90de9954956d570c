#include "library/core/codecs/ZUtf8String.h"

#include "library/core/codecs/ZUtf8Encoding.h"

#include <cstdint>
#include <cstdlib>
#include <new>

ZUtf8String::ZUtf8String(const ZString& text, bool terminate) {
  // Widened: three bytes a unit overflow int32 for texts above about 715 million units.
  const int64_t worst = int64_t(text.Length()) * kUtf8BytesPerUnit + 1;
  if (worst > INT32_MAX) throw std::bad_alloc();
  auto* block = static_cast<uint8_t*>(std::malloc(size_t(worst)));
  if (!block) throw std::bad_alloc();
  int32_t size = EncodeUtf8(text, block);
  if (terminate) block[size++] = 0;
  Adopt(block, size, false);
  Resize(size);
}
