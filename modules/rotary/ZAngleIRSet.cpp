/*
 * Reads a set of impulse responses from a stream and convolves audio with them while the angle
 * turns. Load tries the entry named by the rounded rate, then the 44100 one, and reads the gains
 * last because Read resets them to 1 and ReadGains checks them against the new count. Read and
 * ReadGains build their data in local arrays and move it into the set once it has passed the
 * checks. Simulate changes only the caller's ChannelState, so several channels can run over one
 * loaded set.
 */
#include "modules/rotary/ZAngleIRSet.h"

#include "library/core/string/ZException.h"
#include "library/io/audio/ZSampleBuffer.h"
#include "library/io/resource/ZResourceIndex.h"
#include "library/io/stream/ZStream.h"
#include "library/kernels/ZVectorGainRamp.h"
#include "library/kernels/ZVectorMix.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

[[noreturn]] void ThrowInvalidSet() { throw ZException("Invalid impulse response set."); }

int32_t ReadInt32(ZStream& stream) {
  int32_t value;
  if (ReadFully(stream, &value, 4) != 4) ThrowStreamReadError();
  return value;
}

// `count` floats appended to nothing: the array grows in steps as the data arrives, so
// a count the stream cannot back costs no more than the bytes it has.
void ReadFloats(ZStream& stream, ZAlignedArray<float>& values, int32_t count) {
  // A negative count is reported like a short read, before the array is touched.
  if (count < 0) ThrowStreamReadError();
  values.SetCount(0);
  int32_t have = 0;
  while (have < count) {
    // Each step doubles what has arrived, from at least 16384 floats up to the count: 40000 floats
    // are read as 16384, then up to 32768, then up to 40000.
    const int32_t next = int32_t(std::min<int64_t>(count, std::max<int64_t>(int64_t(have) * 2, 16384)));
    values.SetCount(next);
    const int32_t bytes = (next - have) * int32_t(sizeof(float));
    if (ReadFully(stream, values.Items() + have, bytes) != bytes) ThrowStreamReadError();
    have = next;
  }
}

bool AllFinite(const float* values, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    if (!std::isfinite(values[i])) return false;
  }
  return true;
}

ZString EntryName(const ZString& prefix, int64_t rate) {
  ZString name = prefix;
  name.Append(ZString::Int(rate));
  return name;
}

} // namespace

void ZAngleIRSet::ReadSamples(ZStream& stream, ZAlignedArray<float>& values) {
  ReadFloats(stream, values, ReadInt32(stream));
}

void ZAngleIRSet::Read(ZStream& stream, double targetRate, int32_t quality) {
  int32_t header[4];
  for (int32_t& field : header) field = ReadInt32(stream);
  // The fourth header field is read to move past it and is otherwise ignored.
  const int32_t storedRate = header[0], l = header[1], n = header[2];
  // A set has no responses, or responses of at least one sample.
  if (l < 0 || n < 0 || l > kMaxLength || n > kMaxCount || (n > 0 && l < 1)) ThrowInvalidSet();
  // The product is formed in 64 bits, since 65536 x 65536 would overflow 32. The limit below it
  // keeps the size in bytes within int32.
  const int64_t total = int64_t(n) * l;
  if (total > INT32_MAX / int32_t(sizeof(float))) ThrowInvalidSet();

  ZAlignedArray<float> read;
  int32_t newLength = l;
  // The comparison uses the rounded rate, so a target of 44100.4 takes a 44100 set as it stands.
  if (std::isfinite(targetRate) && storedRate == std::llround(targetRate)) {
    // The entry's total field doubles as the count that ReadSamples expects in front of the
    // values.
    ReadSamples(stream, read);
    if (read.Count() != total) ThrowInvalidSet();
  } else {
    if (ReadInt32(stream) != total) ThrowInvalidSet();
    // 512 samples stored at 44100 become 557.28 at 48000, cut to 557. A stored rate of zero or
    // less gives -1, which the next test rejects; its negated form rejects NaN as well.
    const double scaled = storedRate > 0 ? double(l) * targetRate / double(storedRate) : -1.0;
    if (!(scaled >= 0.0 && scaled < double(kMaxLength) + 1.0)) ThrowInvalidSet();
    newLength = int32_t(scaled);
    if ((n > 0 && newLength < 1) || int64_t(n) * newLength > INT32_MAX / int32_t(sizeof(float))) ThrowInvalidSet();
    ZSampleBuffer buffer;
    ZAlignedArray<float> one;
    for (int32_t k = 0; k < n; ++k) {
      // Read first, so that a response the stream lacks fails before it is resampled.
      ReadFloats(stream, one, l);
      buffer.SetFormat(1, double(storedRate), l, false);
      std::memcpy(buffer.GetChannel(0), one.Items(), size_t(l) * sizeof(float));
      buffer.Resample(newLength, quality != 0, false);
      buffer.SetSampleRate(targetRate);
      // The full array is sized only after the first response has been read and resampled, so an
      // entry with no samples behind its header fails before this allocation.
      if (k == 0) read.SetCount(n * newLength);
      std::memcpy(read.Items() + int64_t(k) * newLength, buffer.GetChannel(0), size_t(newLength) * sizeof(float));
    }
  }
  // Resampled values are checked too, and the members change only after this last test, so a
  // rejected entry leaves the earlier set in place.
  if (!AllFinite(read.Items(), read.Count())) ThrowInvalidSet();
  samples = std::move(read);
  count = n;
  length = newLength;
  gains.SetCount(n);
  std::fill(gains.begin(), gains.end(), 1.0f);
}

void ZAngleIRSet::ReadGains(ZStream& stream) {
  ZAlignedArray<float> read;
  ReadSamples(stream, read);
  const int32_t n = count;
  // An empty set has nothing to normalise against, so its gains are stored as read.
  if (n >= 1) {
    if (read.Count() < n || !AllFinite(read.Items(), n)) ThrowInvalidSet();
    const auto [lowest, highest] = std::minmax_element(read.begin(), read.begin() + n);
    // This is twice the middle of the range, hence the 2 in the scale: gains 1, 3, 2 give 4 and a
    // scale of 0.5, so they become 0.5, 1.5, 1. A sum of zero or less cannot be normalised.
    const double middle = double(*lowest) + double(*highest);
    if (!(middle > 0.0)) ThrowInvalidSet();
    const float scale = float(2.0 / middle);
    for (int32_t i = 0; i < n; ++i) read[i] *= scale;
  }
  gains = std::move(read);
}

void ZAngleIRSet::Load(ZResourceIndex& library, const ZString& prefix, double targetRate) {
  rate = targetRate;
  // The range test comes before llround, whose result is unspecified for values that do not fit.
  // Such rates look for the entry ending in 0.
  const int64_t rounded = std::isfinite(targetRate) && std::fabs(targetRate) < 1e9 ? std::llround(targetRate) : 0;
  try {
    Read(*library.Open(EntryName(prefix, rounded)), targetRate, 1);
    library.Close();
  } catch (const ZException&) {
    library.Close();
    // No set for this rate (or a damaged one): the 44.1 kHz set, resampled.
    ZString fallback = prefix;
    fallback.Append(ZString("44100"));
    try {
      Read(*library.Open(fallback), targetRate, 1);
    } catch (...) {
      library.Close();
      throw;
    }
    library.Close();
  }
  ZString gainName = prefix;
  gainName.Append(ZString("Gain"));
  try {
    ReadGains(*library.Open(gainName));
  } catch (const ZException&) {
    gains.SetCount(count);
    std::fill(gains.begin(), gains.end(), 1.0f);
  }
  library.Close();
}

void ZAngleIRSet::ChannelState::Reset() {
  accumulation.Free();
  length = 0;
  position = 0;
  phase = 0.0;
  increment = 0.0;
  responseLimit = INT32_MAX;
}

// Rounds up to a power of two, 557 to 1024, and leaves state.length alone, so Simulate still
// notices a longer response and clears the ring itself.
void ZAngleIRSet::ChannelState::Reserve(int32_t samples) {
  if (samples <= accumulation.Capacity()) return;
  int32_t capacity = 1;
  while (capacity < samples && capacity < (1 << 30)) capacity <<= 1;
  accumulation.SetCapacity(capacity);
}

void ZAngleIRSet::Simulate(ChannelState& state, const float* input, float* output, int32_t n, double sampleRate,
                           int32_t interpolation, double dynamics) const {
  if (n <= 0) return;
  if (count < 1 || length < 1) {
    if (output != input) std::memmove(output, input, size_t(n) * sizeof(float));
    return;
  }
  // At least one sample stays active even when the limit is zero or negative.
  const int32_t d = std::max(1, std::min(state.responseLimit, length));
  if (d > state.length) {
    state.Reserve(d);
    state.length = d;
    std::memset(state.accumulation.Items(), 0, size_t(d) * sizeof(float));
  }
  float* acc = state.accumulation.Items();
  const int32_t N = count;
  // A response resampled to a higher rate has proportionally more samples to sum, so each is
  // weighted down: at 88200 Hz the factor is 0.5.
  const float scale = float(44100.0 / sampleRate);
  const float m = float(1.0 - dynamics);
  const float* g = gains.Items();
  const bool haveGains = gains.Count() >= N;
  // A gain of 1.5 with dynamics 0.25 becomes 0.5 x 0.75 + 1 = 1.375; with dynamics 1 every gain is
  // 1. Fewer gains than responses means none are applied.
  auto gain = [&](int32_t j, float w) { return haveGains ? ((g[j] - 1.0f) * m + 1.0f) * w : w; };
  if (!std::isfinite(state.phase)) state.phase = 0.0;
  // Whole revolutions added keep h positive while the rotation runs backwards.
  double h = (state.phase + double(n)) * double(N);
  const double step = state.increment * double(N);
  int32_t p = state.position;
  for (int32_t k = 0; k < n; ++k) {
    const double whole = std::floor(h);
    int64_t angle = std::isfinite(whole) ? int64_t(whole) % N : 0;
    if (angle < 0) angle += N;
    const int32_t u = int32_t(angle);
    const float t = float(h - whole);
    const float w = input[k] * scale;
    // The position can equal d after the last increment, or exceed it when the limit has been
    // lowered since the previous block.
    if (p >= d) p %= d;
    // The response is laid into the ring in two parts. With d = 4 and p = 3, its first sample goes
    // to slot 3 and the other three to slots 0 to 2.
    const int32_t first = d - p;
    switch (interpolation) {
      case 1: {
        const int32_t u1 = u + 1 == N ? 0 : u + 1;
        const float* r0 = Response(u);
        const float* r1 = Response(u1);
        const float g0 = gain(u, w) * (1.0f - t), g1 = gain(u1, w) * t;
        AddMixTwo(acc + p, r0, r1, first, g0, g1);
        AddMixTwo(acc, r0 + first, r1 + first, p, g0, g1);
        break;
      }
      case 2: {
        // The four neighbours wrap around the revolution, and the remainders keep the indices
        // valid even for a set of one or two responses.
        const int32_t um = u == 0 ? N - 1 : u - 1;
        const int32_t u1 = (u + 1) % N, u2 = (u + 2) % N;
        const float* r0 = Response(um);
        const float* r1 = Response(u);
        const float* r2 = Response(u1);
        const float* r3 = Response(u2);
        const float g0 = gain(um, w), g1 = gain(u, w), g2 = gain(u1, w), g3 = gain(u2, w);
        AddMixFourCubic(acc + p, r0, r1, r2, r3, first, t, g0, g1, g2, g3);
        AddMixFourCubic(acc, r0 + first, r1 + first, r2 + first, r3 + first, p, t, g0, g1, g2, g3);
        break;
      }
      default: {
        const float* r0 = Response(u);
        const float g0 = gain(u, w);
        AddScaled(acc + p, r0, first, g0);
        AddScaled(acc, r0 + first, p, g0);
        break;
      }
    }
    // The slot already holds the first response sample of this input, so the convolution adds no
    // delay. It is cleared because it next collects the sample d steps ahead.
    output[k] = acc[p];
    acc[p] = 0.0f;
    ++p;
    h += step;
  }
  const double revolutions = h / double(N);
  // Dropping whole revolutions removes the n added at the start and keeps the stored phase from
  // growing.
  state.phase = revolutions - std::floor(revolutions);
  state.position = p;
}
