// Decompresses arbitrary bytes through the bzip2 filter: damaged input must end in a
// ZException, never a crash or a hang.
#include "library/core/string/ZException.h"
#include "library/io/stream/ZBZIP2Stream.h"
#include "library/io/stream/testing/ZBlockStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZBlockStream source(data, size);
  ZBZIP2Stream b;
  b.Open(&source, false, 100);
  b.SetOutputLimit(1 << 22);
  uint8_t buffer[4096];
  try {
    while (b.Read(buffer, sizeof(buffer)) == int32_t(sizeof(buffer))) {
    }
  } catch (const ZException&) {
  }
  return 0;
}
