// Reads arbitrary bytes as FLAC through libFLAC: damaged input must end in a ZException,
// never a crash or a hang.
#include "library/core/string/ZException.h"
#include "library/io/audio/ZSampleBuffer.h"
#include "library/io/stream/ZMemoryStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZMemoryStream stream;
  stream.Attach(data, int32_t(size));
  ZSampleBuffer buffer;
  try {
    buffer.ReadFLAC(stream, INT32_MAX);
  } catch (const ZException&) {
  }
  return 0;
}
