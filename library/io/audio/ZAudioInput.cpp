/*
 * Reads audio data from streams that may deliver short counts or be unable to tell their size. The
 * helpers build on a loop that gathers partial reads and a size query that turns an exception into
 * -1. Length checks use the size where it is known and otherwise read the bytes to prove they
 * exist.
 */
#include "library/io/audio/ZAudioInput.h"

#include "library/core/string/ZException.h"
#include "library/io/stream/ZMemoryStream.h"

#include <algorithm>

int32_t AudioReadFully(ZStream& stream, void* buffer, int32_t size) {
  uint8_t* out = static_cast<uint8_t*>(buffer);
  int32_t done = 0;
  while (done < size) {
    const int32_t got = stream.Read(out + done, size - done);
    if (got <= 0) break;
    done += got;
  }
  return done;
}

void AudioReadRequired(ZStream& stream, void* buffer, int32_t size) {
  if (AudioReadFully(stream, buffer, size) < size) ThrowStreamReadError();
}

int64_t AudioBytesLeft(ZStream& stream) {
  try {
    const int64_t left = stream.GetSize() - stream.GetPosition();
    return std::max<int64_t>(left, 0);
  } catch (const ZException&) {
    return -1;
  }
}

void AudioSkip(ZStream& stream, int64_t count) {
  if (count <= 0) return;
  // With 10 bytes left, a count of 50 seeks by 10; at -1 the full count is passed on.
  const int64_t left = AudioBytesLeft(stream);
  // Never hand a stream an offset past its end: some take offsets as 32-bit values.
  if (left >= 0 && count >= left) {
    stream.Seek(left, ZStream::kCurrent);
    return;
  }
  stream.Seek(count, ZStream::kCurrent);
}

ZStream& AudioRequireBytes(ZStream& stream, int64_t count, ZMemoryStream& spill, const char* failure) {
  if (count <= 0) return stream;
  const int64_t left = AudioBytesLeft(stream);
  if (left >= 0) {
    if (left < count) ThrowInvalidAudio(failure);
    return stream;
  }
  if (count > INT32_MAX) ThrowInvalidAudio(failure);
  spill.Clear();
  uint8_t piece[65536];
  int64_t remaining = count;
  while (remaining > 0) {
    // A count of 100000 takes two rounds, 65536 and then 34464 bytes.
    const int32_t want = int32_t(std::min<int64_t>(remaining, sizeof(piece)));
    const int32_t got = AudioReadFully(stream, piece, want);
    spill.Write(piece, got);
    remaining -= got;
    if (got < want) ThrowInvalidAudio(failure);
  }
  // Rewound so the caller starts at the first byte; the source stream has already moved past these
  // bytes.
  spill.Seek(0, ZStream::kBegin);
  return spill;
}

void ThrowInvalidAudio(const char* detail) {
  ZString message("Invalid file contents. ");
  message.Append(ZString(detail));
  throw ZException(message, ZException::kInvalidData);
}
