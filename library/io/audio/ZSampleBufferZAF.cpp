// The framework's own audio format.
#include "library/io/audio/ZAudioInput.h"
#include "library/io/audio/ZSampleBuffer.h"
#include "library/io/stream/ZMemoryStream.h"

#include <algorithm>
#include <cstring>

namespace {

// The magic is at 0, rate at 36, channels at 40, frames at 44 and scale at 48. The other bytes are
// read but not examined.
constexpr int32_t kHeaderBytes = 60;
constexpr double kIntegerScale = 4.656612875245797e-10; // 1 / 2147483647

} // namespace

// The buffer is cleared first, so a refused header or a stream that is too short leaves it empty.
void ZSampleBuffer::ReadZAF(ZStream& stream) {
  Clear();
  uint8_t header[kHeaderBytes];
  if (AudioReadFully(stream, header, kHeaderBytes) < kHeaderBytes) ThrowInvalidAudio("No ZAF header found.");
  const int32_t rate = int32_t(ReadLE32(header + 36));
  const int32_t channels = int32_t(ReadLE32(header + 40));
  const int32_t frames = int32_t(ReadLE32(header + 44));
  if (std::memcmp(header, "ZAF1", 4) != 0 || rate <= 0 || channels <= 0 || frames <= 0) {
    ThrowInvalidAudio("Invalid ZAF header.");
  }
  const uint32_t scaleBits = ReadLE32(header + 48);
  float scale;
  std::memcpy(&scale, &scaleBits, 4);
  // The samples must be there before anything is sized for them.
  ZMemoryStream spill;
  const uint64_t bytes = uint64_t(channels) * uint64_t(frames) * 4; // below 2^64 for any header
  // The largest header values ask for more than INT64_MAX bytes, so the count is capped before the
  // signed cast. Unchecked, it would turn negative.
  ZStream& in = AudioRequireBytes(stream, int64_t(std::min<uint64_t>(bytes, INT64_MAX)), spill, "Could not load samples.");
  sampleRate_ = rate;
  scale_ = scale;
  bitsPerSample_ = 32;
  SetSize(channels, frames);
  const double factor = double(scale) * kIntegerScale;
  for (int32_t c = 0; c < channels; ++c) {
    // The integers are read into the channel itself and converted in place.
    float* samples = samples_[c];
    const int64_t channelBytes = int64_t(frames) * 4;
    int64_t done = 0;
    while (done < channelBytes) {
      // The reader takes a 32-bit count, but a channel can exceed 8 GB, so it is read in pieces of
      // at most 1 GiB.
      const int32_t piece = int32_t(std::min<int64_t>(channelBytes - done, 1 << 30));
      const int32_t got = AudioReadFully(in, reinterpret_cast<uint8_t*>(samples) + done, piece);
      done += got;
      if (got < piece) break;
    }
    // Only complete integers are converted: 7 bytes received give one sample.
    const int32_t whole = int32_t(done / 4);
    for (int32_t f = 0; f < whole; ++f) {
      int32_t v;
      std::memcpy(&v, samples + f, 4);
      samples[f] = float(double(v) * factor);
    }
    // After a short read the rest of the channel is zeroed before the throw, so leftover integer
    // bytes are not exposed as floats.
    if (done < channelBytes) {
      std::memset(samples + whole, 0, size_t(frames - whole) * 4);
      ThrowInvalidAudio("Could not load samples.");
    }
  }
}
