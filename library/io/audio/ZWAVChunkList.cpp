/*
 * Collects the extra chunks of a RIFF WAVE stream in one pass, copying each into its own block and
 * parsing sampler and instrument payloads on the way. Format and data chunks are only stepped
 * over, but the position after the data identifier is remembered, since chunks may follow the
 * samples and the stream must finally return there. A negative length or a cut chunk header
 * throws, while an oversized or cut payload quietly ends the list.
 */
#include "library/io/audio/ZWAVChunkList.h"

#include "library/io/audio/ZAudioInput.h"
#include "library/io/audio/ZWAVReader.h"
#include "library/io/stream/ZStream.h"

#include <algorithm>
#include <cstring>

ZWAVChunkList::ZWAVChunkList() = default;
ZWAVChunkList::~ZWAVChunkList() = default;

void ZWAVChunkList::Read(ZStream& stream) {
  chunks_.Clear();
  ZWAVReader::ReadRiffHeader(stream);
  if (stream.IsEnd()) return;
  int64_t dataPosition = -1;
  while (!stream.IsEnd()) {
    uint8_t id[4];
    if (AudioReadFully(stream, id, 4) < 4) ThrowInvalidAudio("No chunk identifier found.");
    const bool data = std::memcmp(id, "data", 4) == 0;
    if (data) dataPosition = stream.GetPosition();
    uint8_t l[4];
    if (AudioReadFully(stream, l, 4) < 4) ThrowInvalidAudio("No unknown chunk length found.");
    const int32_t length = int32_t(ReadLE32(l));
    if (length < 0) ThrowInvalidAudio("The file format seems to be broken.");
    // Chunks are padded to an even size: 9 gives 10, 10 stays 10. The 64-bit sum keeps INT32_MAX +
    // 1 from overflowing.
    const int64_t padded = (int64_t(length) + 1) & ~int64_t(1);
    if (data || std::memcmp(id, "fmt ", 4) == 0) {
      AudioSkip(stream, padded);
      continue;
    }
    if (padded > kMaximumChunk) break;
    // A chunk the stream cuts short is not kept, and nothing follows it.
    const int64_t left = AudioBytesLeft(stream);
    // A negative count cannot decide this; the short read below then ends the loop.
    if (left >= 0 && left < padded) break;
    ZBuffer block;
    block.Resize(int32_t(padded) + 8);
    uint8_t* bytes = block.GetData();
    std::memcpy(bytes, id, 4);
    const uint32_t stored = uint32_t(padded);
    // The rounded length is stored, so an odd payload of 3 bytes is recorded as 4.
    for (int b = 0; b < 4; ++b) bytes[4 + b] = uint8_t(stored >> (8 * b));
    if (AudioReadFully(stream, bytes + 8, int32_t(padded)) < padded) break;
    chunks_.Add(new ZBuffer(std::move(block)));
    const uint8_t* payload = bytes + 8;
    if (std::memcmp(id, "smpl", 4) == 0) {
      std::memcpy(&sampler_, payload, size_t(std::min<int32_t>(length, sizeof(sampler_))));
      samplerPresent_ = true;
      if (sampler_.sampleLoops != 0) {
        if (length > 36) std::memcpy(&firstLoop_, payload + 36, size_t(std::min<int32_t>(length, 60) - 36));
        loopPresent_ = true;
      }
    } else if (std::memcmp(id, "inst", 4) == 0) {
      std::memcpy(&instrument_, payload, size_t(std::min<int32_t>(length, sizeof(instrument_))));
      instrumentPresent_ = true;
    }
  }
  if (dataPosition >= 0) stream.Seek(dataPosition, ZStream::kBegin);
}
