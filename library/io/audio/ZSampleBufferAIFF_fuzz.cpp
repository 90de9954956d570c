// Reads arbitrary bytes as an AIFF or AIFC file: damaged input must end in a ZException or
// an empty buffer, never a crash, a hang or an allocation beyond what the bytes back.
#include "library/core/string/ZException.h"
#include "library/io/audio/ZSampleBuffer.h"
#include "library/io/stream/ZMemoryStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZMemoryStream stream;
  stream.Attach(data, int32_t(size));
  ZSampleBuffer buffer;
  try {
    buffer.ReadAIFF(stream);
  } catch (const ZException&) {
  }
  return 0;
}
