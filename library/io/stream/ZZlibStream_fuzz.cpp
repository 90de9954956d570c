// Decompresses arbitrary bytes through the zlib filter (plain and scrambled): damaged
// input must end in a ZException, never a crash or a hang.
#include "library/core/string/ZException.h"
#include "library/io/stream/ZZlibStream.h"
#include "library/io/stream/testing/ZBlockStream.h"

namespace {

void Drain(const uint8_t* data, size_t size, bool scramble) {
  ZBlockStream source(data, size);
  ZZlibStream z;
  z.Open(&source, false, 100);
  z.SetScramble(scramble);
  z.SetOutputLimit(1 << 22);
  uint8_t buffer[4096];
  try {
    while (z.Read(buffer, sizeof(buffer)) == int32_t(sizeof(buffer))) {
    }
  } catch (const ZException&) {
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  Drain(data + 1, size - 1, data[0] & 1);
  return 0;
}
