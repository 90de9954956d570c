/*
 * Reads RIFF WAVE audio into a sample buffer. ZSampleBuffer::ReadWAV drives the work: ReadHeader
 * walks the chunks and stops at the first sample byte, ReadWAV checks the format, makes sure the
 * data is there and sizes the channels, and ReadSamples converts the bytes. The ZWAVReader fields
 * carry format, stream and byte count between these steps, so their order matters. A remaining
 * count of 0 after ReadHeader means that no data chunk was met.
 */
#include "library/io/audio/ZWAVReader.h"

#include "library/core/string/ZException.h"
#include "library/io/audio/ZAudioInput.h"
#include "library/io/audio/ZSampleBuffer.h"
#include "library/io/stream/ZMemoryStream.h"
#include "library/kernels/ZVectorConvert.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint16_t kFormatPCM = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;
// Stereo float data goes through a stack block of this many frames.
constexpr int32_t kStereoBlockFrames = 512;

bool IsId(const uint8_t* p, const char* id) { return std::memcmp(p, id, 4) == 0; }

// All accepted depths are whole bytes, so bits / 8 is the exact sample size in the frame
// computations below.
bool IsSupportedDepth(int32_t bits) { return bits == 8 || bits == 16 || bits == 24 || bits == 32 || bits == 64; }

[[noreturn]] void ThrowSamplesMissing() { ThrowInvalidAudio("Could not load WAV samples."); }

} // namespace

void ZWAVReader::ReadRiffHeader(ZStream& s) {
  uint8_t header[12];
  // Bytes 4 to 7 hold the RIFF size, which is not checked; the chunk walk goes by the end of the
  // stream instead.
  if (AudioReadFully(s, header, 12) < 12) ThrowInvalidAudio("No WAVe header found.");
  if (!IsId(header, "RIFF")) ThrowInvalidAudio("The stream is not a RIFF standard file.");
  if (!IsId(header + 8, "WAVE")) ThrowInvalidAudio("Note a WAVe file.");
}

void ZWAVReader::ReadHeader(ZStream& s) {
  conversion.Free();
  stream = nullptr;
  dataLength = 0;
  remaining = 0;
  ReadRiffHeader(s);
  if (s.IsEnd()) return;
  for (;;) {
    uint8_t id[4];
    if (AudioReadFully(s, id, 4) < 4) ThrowInvalidAudio("No chunk identifier found.");
    if (IsId(id, "fmt ")) {
      // Holds the 4-byte chunk length and the 16 fixed format bytes, so payload offset n is at f[4
      // + n].
      uint8_t f[20];
      if (AudioReadFully(s, f, 20) < 20) ThrowInvalidAudio("No format chunk found.");
      const int64_t length = int32_t(ReadLE32(f));
      // A shorter payload would have us read into the next chunk.
      if (length < 16) ThrowInvalidAudio("No format chunk found.");
      const uint16_t tag = ReadLE16(f + 4);
      if (tag != kFormatPCM && tag != kFormatFloat && tag != kFormatExtensible) {
        ThrowInvalidAudio("Invalid WAVe file format tag contents.");
      }
      floatFormat = tag == kFormatFloat;
      channels = int16_t(ReadLE16(f + 6));
      sampleRate = int32_t(ReadLE32(f + 8));
      bitsPerSample = int16_t(ReadLE16(f + 18));
      // Bytes left after the 16 already read, pad included: a length of 19 is stored as 20 and
      // leaves 4.
      int64_t rest = (length + 1) / 2 * 2 - 16;
      // An extensible format names its sample type in the first two bytes of its
      // sub-format; float data must not be read as integers.
      if (tag == kFormatExtensible && length >= 40) {
        uint8_t extension[24];
        AudioReadRequired(s, extension, 24);
        floatFormat = ReadLE16(extension + 8) == kFormatFloat;
        rest -= 24;
      }
      AudioSkip(s, rest);
    } else if (IsId(id, "data")) {
      uint8_t l[4];
      if (AudioReadFully(s, l, 4) < 4) ThrowInvalidAudio("No data chunk length found.");
      const int32_t length = int32_t(ReadLE32(l));
      if (length <= 0) ThrowInvalidAudio("Invalid data chunk length.");
      dataLength = length;
      remaining = length;
      stream = &s;
      return;
    } else {
      uint8_t l[4];
      if (AudioReadFully(s, l, 4) < 4) ThrowInvalidAudio("No unknown chunk length found.");
      const int64_t length = int32_t(ReadLE32(l));
      // The division truncates towards zero, so -1 and -2 skip nothing; from -3 down the step
      // would be negative.
      if (length <= -3) ThrowInvalidAudio("Invalid unknown chunk length.");
      AudioSkip(s, (length + 1) / 2 * 2);
    }
    if (s.IsEnd()) return;
  }
}

void ZWAVReader::ReadSamples(ZSampleBuffer& buffer) {
  if (remaining == 0) {
    buffer.Clear();
    return;
  }
  const int64_t frameBytes = int64_t(bitsPerSample / 8) * channels;
  const int32_t bytes = int32_t(std::min<int64_t>(frameBytes * buffer.GetLength(), remaining));
  if (bytes > 0) {
    if (floatFormat && bitsPerSample == 32 && channels == 1) {
      // Mono floats already have the channel's layout, so they are read straight into it.
      if (AudioReadFully(*stream, buffer.GetChannel(0), bytes) < bytes) ThrowSamplesMissing();
    } else if (floatFormat && bitsPerSample == 32 && channels == 2 && buffer.GetChannelCount() == 2) {
      float block[2 * kStereoBlockFrames];
      float* left = buffer.GetChannel(0);
      float* right = buffer.GetChannel(1);
      const int32_t frames = bytes / 8;
      for (int32_t at = 0; at < frames; at += kStereoBlockFrames) {
        // 1300 frames go in blocks of 512, 512 and 276. The count given to DeinterleaveStereo is
        // in floats, two per frame.
        const int32_t n = std::min(kStereoBlockFrames, frames - at);
        if (AudioReadFully(*stream, block, n * 8) < n * 8) ThrowSamplesMissing();
        DeinterleaveStereo(left + at, right + at, block, 2 * n);
      }
    } else {
      // The scratch buffer only grows here, so repeated calls reuse it until ReadHeader frees it.
      if (conversion.GetSize() < bytes) conversion.Resize(bytes);
      if (AudioReadFully(*stream, conversion.GetData(), bytes) < bytes) ThrowSamplesMissing();
      buffer.DecodePCM(conversion.GetData(), bytes, bitsPerSample, buffer.GetChannelCount(), floatFormat,
                       channels - buffer.GetChannelCount(), 0);
    }
  }
  remaining -= bytes;
}

void ZSampleBuffer::ReadWAV(ZStream& stream) {
  Clear();
  ZWAVReader reader;
  reader.ReadHeader(stream);
  bitsPerSample_ = reader.bitsPerSample;
  floatSource_ = reader.floatFormat;
  if (reader.remaining == 0) {
    reader.ReadSamples(*this);
    return;
  }
  // A format that gives no frame size cannot be read.
  if (reader.channels < 1) ThrowInvalidAudio("No usable format chunk found.");
  // Together with the channel check this keeps frameBytes above zero for the division below.
  if (!IsSupportedDepth(reader.bitsPerSample)) throw ZException("Invalid source bitrate.");
  const int64_t frameBytes = int64_t(reader.channels) * (reader.bitsPerSample / 8);
  // An incomplete last frame is dropped: 15 bytes of 16-bit stereo give 3 frames.
  const int32_t frames = int32_t(reader.dataLength / frameBytes);
  // The data must be there before anything is sized for it.
  ZMemoryStream spill;
  // The samples may now come from spill instead of the caller's stream, so spill has to live until
  // ReadSamples is done.
  reader.stream = &AudioRequireBytes(stream, frames * frameBytes, spill, "Could not load WAV samples.");
  if (reader.channels != channelCount_ || frames != length_ || double(reader.sampleRate) != sampleRate_) {
    Clear();
    sampleRate_ = reader.sampleRate;
    SetSize(reader.channels, frames);
  }
  reader.ReadSamples(*this);
}
