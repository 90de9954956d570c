// ZWAVReader.h
//
// The reading state of a RIFF WAVE stream: ReadHeader walks the chunks up to the sample
// data and takes the format on the way; ReadSamples converts the data into a sample
// buffer that ZSampleBuffer::ReadWAV has sized.
//
//   ZWAVReader r;
//   r.ReadHeader(stream);
//   buffer.SetSize(r.channels, frames);
//   r.ReadSamples(buffer);
//
// One thread at a time; failures throw ZException "Invalid file contents. ..." (256).
#pragma once

#include "library/core/variant/ZBuffer.h"

#include <cstdint>

class ZSampleBuffer;
class ZStream;

class ZWAVReader {
public:
  // Reads and checks the 12-byte "RIFF" ... "WAVE" header.
  static void ReadRiffHeader(ZStream& stream);

  // Leaves the stream at the first sample byte; a stream that ends before any "data"
  // chunk leaves `stream` null and remaining 0.
  void ReadHeader(ZStream& stream);
  // Reads min(remaining, the buffer's frames) into the buffer; with nothing remaining the
  // buffer is cleared.
  void ReadSamples(ZSampleBuffer& buffer);

  bool floatFormat = false;
  ZStream* stream = nullptr;
  int32_t channels = 0;
  int32_t bitsPerSample = 0;
  int32_t dataLength = 0;
  int32_t remaining = 0;
  int32_t sampleRate = 0;
  ZBuffer conversion;
};
