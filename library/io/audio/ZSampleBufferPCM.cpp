// Interleaved sample bytes to float channels.
#include "library/core/string/ZException.h"
#include "library/io/audio/ZAudioInput.h"
#include "library/io/audio/ZSampleBuffer.h"
#include "library/kernels/ZVectorConvert.h"

#include <cstring>

namespace {

// The floats nearest 1/127, 1/32767 and 1/8388607; 8-bit data is centred on 127.
constexpr float k8Bit = 0.007874015718698502f;
// 32767 becomes 1.0, so -32768 lands slightly below -1.0. The 24-bit scale behaves the same way.
constexpr float k16Bit = 3.0518509447574615e-05f;
constexpr float k24Bit = 1.1920930376163597e-07f;
// Kept in double because a float cannot hold all 32-bit integers; the value is rounded once, when
// the product is narrowed.
constexpr double k32Bit = 1.0 / 2147483647.0;
// The divisor is 2^63, so the lowest 64-bit value gives exactly -1.0.
constexpr double k64Bit = 1.0 / 9223372036854775808.0;
// 64-bit float data is bounded to this range.
constexpr float kFloatLimit = 100.0f;

// 0 gives -1.0, 127 gives 0 and 254 gives 1.0; 255 comes out just above 1.0.
struct Unsigned8 {
  static constexpr int kBytes = 1;
  float operator()(const uint8_t* p) const { return float(int32_t(p[0]) - 127) * k8Bit; }
};
// memcpy is used because p may lie at any address, and a direct int16_t read would need alignment.
struct Signed16 {
  static constexpr int kBytes = 2;
  float operator()(const uint8_t* p) const {
    int16_t v; // the host is little-endian like the data
    std::memcpy(&v, p, 2);
    return float(v) * k16Bit;
  }
};
struct Signed24 {
  static constexpr int kBytes = 3;
  float operator()(const uint8_t* p) const {
    // The three bytes fill the top of the word, so the shift back down by 8 spreads the sign.
    // Bytes 00 00 80 make 0x80000000 and then -8388608.
    const int32_t v = int32_t((uint32_t(p[0]) << 8) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 24)) >> 8;
    return float(v) * k24Bit;
  }
};
struct Signed32 {
  static constexpr int kBytes = 4;
  float operator()(const uint8_t* p) const {
    int32_t v;
    std::memcpy(&v, p, 4);
    return float(double(v) * k32Bit);
  }
};
// Taken over unchanged, without a bound, so values beyond 1.0 survive.
struct Float32 {
  static constexpr int kBytes = 4;
  float operator()(const uint8_t* p) const {
    float f;
    std::memcpy(&f, p, 4);
    return f;
  }
};
struct Signed64 {
  static constexpr int kBytes = 8;
  float operator()(const uint8_t* p) const {
    const int64_t v = int64_t(uint64_t(ReadLE32(p)) | (uint64_t(ReadLE32(p + 4)) << 32));
    return float(double(v) * k64Bit);
  }
};
// Only narrows; DecodePCM bounds the range afterwards.
struct Float64 {
  static constexpr int kBytes = 8;
  float operator()(const uint8_t* p) const {
    double d;
    std::memcpy(&d, p, 8);
    return float(d);
  }
};

// 24-bit values read as 4 bytes where a fourth byte follows (all but the last value).
struct Signed24Wide {
  // Still 3: the read is four bytes wide but the values lie three bytes apart.
  static constexpr int kBytes = Signed24::kBytes;
  float operator()(const uint8_t* p) const {
    uint32_t u;
    std::memcpy(&u, p, 4);
    // Shifting left by 8 drops the neighbour's byte, and shifting back restores the sign. Bytes 01
    // 00 00 AB load as 0xAB000001, become 0x00000100 and end as 1.
    return float(int32_t(u << 8) >> 8) * k24Bit;
  }
};

// One pass over packed mono or stereo frames; the fixed frame size lets the compiler
// vectorise the loop.
template <class Convert, int kChannels>
void DecodePacked(const uint8_t* __restrict bytes, int32_t frames, float* const* out, int32_t offset) {
  constexpr size_t kStep = size_t(kChannels) * Convert::kBytes;
  const Convert convert;
  // The __restrict qualifiers promise that input and output do not overlap, which vectorising
  // relies on.
  float* __restrict first = out[0] + offset;
  if constexpr (kChannels == 1) {
    for (int32_t f = 0; f < frames; ++f) first[f] = convert(bytes + size_t(f) * kStep);
  } else {
    float* __restrict second = out[1] + offset;
    for (int32_t f = 0; f < frames; ++f) {
      const uint8_t* p = bytes + size_t(f) * kStep;
      first[f] = convert(p);
      second[f] = convert(p + Convert::kBytes);
    }
  }
}

// Channel by channel, so that every channel is written front to back.
template <class Convert>
void DecodeFrames(const uint8_t* bytes, int32_t frames, int32_t channels, int32_t stride, float* const* out,
                  int32_t offset) {
  // A stride of 1 implies a single channel with nothing skipped. One channel plus one skipped
  // value also has a stride of 2, but it must take the general loop because there is no second
  // output.
  if (stride == 1) return DecodePacked<Convert, 1>(bytes, frames, out, offset);
  if (stride == 2 && channels == 2) return DecodePacked<Convert, 2>(bytes, frames, out, offset);
  constexpr int kBytes = Convert::kBytes;
  const Convert convert;
  // The stride includes skipped values: two 24-bit channels with one skipped are 9 bytes apart.
  const size_t step = size_t(stride) * kBytes;
  for (int32_t c = 0; c < channels; ++c) {
    float* d = out[c] + offset;
    const uint8_t* p = bytes + c * kBytes;
    for (int32_t f = 0; f < frames; ++f) d[f] = convert(p + size_t(f) * step);
  }
}

// The general case only forwards; it exists so that 24-bit data can be specialised.
template <class Convert>
void Decode(const uint8_t* bytes, int32_t frames, int32_t channels, int32_t stride, float* const* out, int32_t offset) {
  DecodeFrames<Convert>(bytes, frames, channels, stride, out, offset);
}

// Every frame but the last may read one byte past its values.
template <>
void Decode<Signed24>(const uint8_t* bytes, int32_t frames, int32_t channels, int32_t stride, float* const* out,
                      int32_t offset) {
  // Needs at least one frame, which DecodePCM ensures by returning early on zero. With a single
  // frame this call does nothing.
  DecodeFrames<Signed24Wide>(bytes, frames - 1, channels, stride, out, offset);
  const uint8_t* last = bytes + size_t(frames - 1) * size_t(stride) * 3;
  // The exact three-byte read keeps inside the input. Three mono frames are 9 bytes, and a
  // four-byte read at offset 6 would touch byte 9.
  for (int32_t c = 0; c < channels; ++c) out[c][offset + frames - 1] = Signed24()(last + size_t(c) * 3);
}

} // namespace

// Decodes interleaved data whose frames hold the wanted channels followed by skip unused values.
// An offset of zero or less resizes the buffer to fit; a positive one writes into the existing
// frames. isFloat matters only for 32 and 64 bits.
void ZSampleBuffer::DecodePCM(const uint8_t* bytes, int32_t byteCount, int32_t bits, int32_t channels, bool isFloat,
                              int32_t skip, int32_t frameOffset) {
  if (bits != 8 && bits != 16 && bits != 24 && bits != 32 && bits != 64) throw ZException("Invalid source bitrate.");
  if (channels < 1 || skip < 0) throw ZException("Invalid channel count.", ZException::kInvalidArgument);
  // Worked out in 64 bits so that a large channel or skip count cannot overflow.
  const int64_t frameBytes = int64_t(channels + int64_t(skip)) * (bits / 8);
  // An incomplete frame at the end is dropped: 10 bytes of 16-bit stereo make two frames of 4
  // bytes.
  const int32_t frames = byteCount > 0 ? int32_t(byteCount / frameBytes) : 0;
  if (frameOffset <= 0) {
    frameOffset = 0;
    SetSize(channels, frames);
  } else if (channels > samples_.Count() || int64_t(frameOffset) + frames > length_) {
    // Thrown before any sample is written, so a block that does not fit leaves the buffer as it
    // was.
    throw ZException("Index out of range.", ZException::kInvalidArgument);
  }
  // Comes after SetSize, so empty input still gives the buffer its channel count.
  if (frames == 0) return;
  float* const* out = samples_.Items();
  const int32_t stride = channels + skip;
  switch (bits) {
  case 8:
    Decode<Unsigned8>(bytes, frames, channels, stride, out, frameOffset);
    break;
  case 16:
    Decode<Signed16>(bytes, frames, channels, stride, out, frameOffset);
    break;
  case 24:
    Decode<Signed24>(bytes, frames, channels, stride, out, frameOffset);
    break;
  case 32:
    if (!isFloat) {
      Decode<Signed32>(bytes, frames, channels, stride, out, frameOffset);
    } else if (stride == 1) {
      // Mono float data already has the layout of the channel, so one copy is enough.
      std::memcpy(out[0] + frameOffset, bytes, size_t(frames) * 4);
    } else if (stride == 2 && channels == 2 && reinterpret_cast<uintptr_t>(bytes) % alignof(float) == 0) {
      // Reading through a float pointer needs aligned bytes; unaligned input takes the bytewise
      // path below. The last argument counts values, not frames.
      DeinterleaveStereo(out[0] + frameOffset, out[1] + frameOffset, reinterpret_cast<const float*>(bytes), 2 * frames);
    } else {
      Decode<Float32>(bytes, frames, channels, stride, out, frameOffset);
    }
    break;
  // Only 64 bits can arrive here, as the check at the top refuses other depths.
  default:
    if (!isFloat) {
      Decode<Signed64>(bytes, frames, channels, stride, out, frameOffset);
      break;
    }
    Decode<Float64>(bytes, frames, channels, stride, out, frameOffset);
    for (int32_t c = 0; c < channels; ++c) {
      float* d = out[c] + frameOffset;
      // Works in place and only on the frames just decoded, so samples before the offset stay
      // untouched.
      Clamp(d, d, frames, -kFloatLimit, kFloatLimit);
    }
    break;
  }
}
