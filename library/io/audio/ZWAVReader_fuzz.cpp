// Reads arbitrary bytes as a WAV file, samples and extra chunks: damaged input must end
// in a ZException, never a crash, a hang or an allocation beyond what the bytes back.
#include "library/core/string/ZException.h"
#include "library/io/audio/ZSampleBuffer.h"
#include "library/io/audio/ZWAVChunkList.h"
#include "library/io/stream/ZMemoryStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZMemoryStream stream;
  stream.Attach(data, int32_t(size));
  ZSampleBuffer buffer;
  try {
    buffer.ReadWAV(stream);
  } catch (const ZException&) {
  }
  stream.Seek(0, ZStream::kBegin);
  ZWAVChunkList chunks;
  try {
    chunks.Read(stream);
  } catch (const ZException&) {
  }
  return 0;
}
