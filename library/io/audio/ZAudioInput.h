// ZAudioInput.h
//
// Reading helpers shared by the audio file readers: full reads over streams that may
// deliver less than asked, skips that never move backwards, byte-order decoding, and the
// check that a length taken from a file header is backed by bytes in the stream before
// anything is allocated for it.
//
//   ZMemoryStream spill;
//   ZStream& in = AudioRequireBytes(stream, dataBytes, spill, "Could not load WAV samples.");
//
// Any thread; they allocate only where they say so.
#pragma once

#include <cstdint>

class ZMemoryStream;
class ZStream;

// Reads until `size` bytes came or a read returns 0; the bytes read.
int32_t AudioReadFully(ZStream& stream, void* buffer, int32_t size);
// AudioReadFully, throwing "Could not read the required data from stream." (256) when
// fewer bytes came.
void AudioReadRequired(ZStream& stream, void* buffer, int32_t size);
// Bytes between the position and the end, or -1 when the stream cannot tell.
int64_t AudioBytesLeft(ZStream& stream);
// Moves forward by `count` bytes (0 or more), stopping at the end of the stream.
void AudioSkip(ZStream& stream, int64_t count);
// A stream from which `count` bytes can be read: `stream` when it tells that it holds
// them, else `spill` filled from it (growing only as bytes arrive). Throws
// "Invalid file contents. " + failure (256) when the bytes are not there.
ZStream& AudioRequireBytes(ZStream& stream, int64_t count, ZMemoryStream& spill, const char* failure);
// Throws "Invalid file contents. " + detail with code 256.
[[noreturn]] void ThrowInvalidAudio(const char* detail);

inline uint16_t ReadLE16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
inline uint32_t ReadLE32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline uint16_t ReadBE16(const uint8_t* p) { return uint16_t((p[0] << 8) | p[1]); }
inline uint32_t ReadBE32(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
