// AIFF and AIFC streams.
#include "library/core/string/ZException.h"
#include "library/io/audio/ZAudioInput.h"
#include "library/io/audio/ZSampleBuffer.h"
#include "library/io/stream/ZMemoryStream.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

bool IsId(const uint8_t* p, const char* id) { return std::memcmp(p, id, 4) == 0; }

[[noreturn]] void ThrowNotAIFF() { ThrowInvalidAudio("The stream is not an AIFF standard file."); }

// The 80-bit extended number of the COMM chunk's sample rate.
double ExtendedToDouble(const uint8_t* b) {
  // Fifteen exponent bits; the sign bit is masked off here and applied at the end.
  const int32_t e = ((b[0] & 0x7F) << 8) | b[1];
  const uint32_t hi = ReadBE32(b + 2);
  const uint32_t lo = ReadBE32(b + 6);
  if (e == 0 && hi == 0 && lo == 0) return 0.0;
  // The high word weighs 2^32 times the low one. For 44100 Hz the exponent is 16398 and hi is
  // 44100 * 65536, so ldexp(hi, -16) gives 44100. An exponent of 32767 with a set mantissa
  // overflows to infinity, which ReadAIFF refuses.
  const double v = std::ldexp(double(hi), e - 16414) + std::ldexp(double(lo), e - 16446);
  return (b[0] & 0x80) ? -v : v;
}

// Big-endian samples to the little-endian order the decoder reads.
void SwapSamples(uint8_t* p, int32_t bytes, int32_t sampleBytes) {
  // Trailing bytes short of a whole sample stay unswapped; DecodePCM ignores a partial frame
  // anyway.
  const int32_t count = bytes / sampleBytes;
  for (int32_t i = 0; i < count; ++i, p += sampleBytes) std::reverse(p, p + sampleBytes);
}

} // namespace

// Walks the chunks until SSND, the loop's one regular exit. A stream that ends without one fails
// in the next header read. COMM must come first, because its fields decide how the sound bytes are
// decoded.
void ZSampleBuffer::ReadAIFF(ZStream& stream) {
  Clear();
  uint8_t form[12];
  AudioReadRequired(stream, form, 4);
  if (!IsId(form, "FORM")) ThrowNotAIFF();
  AudioReadRequired(stream, form + 4, 8);
  if (!IsId(form + 8, "AIFF") && !IsId(form + 8, "AIFC")) ThrowNotAIFF();
  bool swap = true;
  bool floatData = false;
  bool formatSeen = false;
  for (;;) {
    uint8_t header[8];
    AudioReadRequired(stream, header, 8);
    // Held in 64 bits, so a claimed size near 2^32 stays positive and adding the pad byte cannot
    // overflow.
    const int64_t size = ReadBE32(header + 4);
    if (IsId(header, "COMM")) {
      // Shorter than its fixed fields: the chunk cannot be read in full.
      if (size < 18) ThrowStreamReadError();
      uint8_t comm[18];
      AudioReadRequired(stream, comm, 18);
      // Values from 0x8000 up turn negative and are refused at SSND. The chunk's frame count is
      // not used; the length follows from the sound bytes.
      channelCount_ = int16_t(ReadBE16(comm));
      bitsPerSample_ = int16_t(ReadBE16(comm + 6));
      floatSource_ = false;
      const double rate = ExtendedToDouble(comm + 8);
      if (!std::isfinite(rate)) ThrowInvalidAudio("Invalid sample rate.");
      sampleRate_ = std::nearbyint(rate);
      int64_t rest = size - 18;
      if (rest >= 4) {
        uint8_t compression[4];
        AudioReadRequired(stream, compression, 4);
        rest -= 4;
        if (IsId(compression, "sowt")) swap = false;
        // Float data is declared by its compression type; every other AIFF sample is an
        // integer.
        floatData = IsId(compression, "fl32") || IsId(compression, "FL32") || IsId(compression, "fl64") ||
                    IsId(compression, "FL64");
      }
      // The pad byte depends on the parity of the whole chunk size, not of the rest.
      AudioSkip(stream, rest + (size & 1));
      formatSeen = true;
    } else if (IsId(header, "SSND")) {
      uint8_t ssnd[8];
      AudioReadRequired(stream, ssnd, 8);
      if (!formatSeen || channelCount_ < 1) ThrowInvalidAudio("No usable format chunk found.");
      const int32_t bits = bitsPerSample_;
      if (bits != 8 && bits != 16 && bits != 24 && bits != 32 && bits != 64) {
        throw ZException("Invalid source bitrate.");
      }
      const int64_t offset = ReadBE32(ssnd);
      // The size includes the 8 bytes just read and the offset gap: size 15 with offset 3 leaves 4
      // sample bytes. An offset beyond the chunk gives a negative length.
      const int64_t length = size - offset - 8;
      if (length < 0 || length > INT32_MAX) ThrowInvalidAudio("Could not load AIFF samples.");
      AudioSkip(stream, offset);
      ZMemoryStream spill;
      ZStream& in = AudioRequireBytes(stream, length, spill, "Could not load AIFF samples.");
      ZBuffer block;
      block.Resize(int32_t(length));
      if (AudioReadFully(in, block.GetData(), int32_t(length)) < length) ThrowInvalidAudio("Could not load AIFF samples.");
      uint8_t* data = block.GetData();
      const int32_t sampleBytes = bits / 8;
      // Both -128 and -127 become 0, while 0 becomes 127.
      if (sampleBytes == 1) {
        // AIFF stores 8-bit samples signed; the decoder reads them unsigned around 127.
        for (int32_t i = 0; i < length; ++i) data[i] = uint8_t(std::max<int32_t>(int8_t(data[i]), -127) + 127);
      } else if (swap) {
        SwapSamples(data, int32_t(length), sampleBytes);
      }
      DecodePCM(data, int32_t(length), bits, channelCount_, floatData, 0, 0);
      return;
    } else {
      AudioSkip(stream, size + (size & 1));
    }
  }
}
