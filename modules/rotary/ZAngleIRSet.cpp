#include "modules/rotary/ZAngleIRSet.h"

#include "library/core/string/ZException.h"
#include "library/io/audio/ZSampleBuffer.h"
#include "library/io/resource/ZResourceIndex.h"
#include "library/io/stream/ZStream.h"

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
  if (count < 0) ThrowStreamReadError();
  values.SetCount(0);
  int32_t have = 0;
  while (have < count) {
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
  const int32_t storedRate = header[0], l = header[1], n = header[2];
  // A set has no responses, or responses of at least one sample.
  if (l < 0 || n < 0 || l > kMaxLength || n > kMaxCount || (n > 0 && l < 1)) ThrowInvalidSet();
  const int64_t total = int64_t(n) * l;
  if (total > INT32_MAX / int32_t(sizeof(float))) ThrowInvalidSet();

  ZAlignedArray<float> read;
  int32_t newLength = l;
  if (std::isfinite(targetRate) && storedRate == std::llround(targetRate)) {
    ReadSamples(stream, read);
    if (read.Count() != total) ThrowInvalidSet();
  } else {
    if (ReadInt32(stream) != total) ThrowInvalidSet();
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
      if (k == 0) read.SetCount(n * newLength);
      std::memcpy(read.Items() + int64_t(k) * newLength, buffer.GetChannel(0), size_t(newLength) * sizeof(float));
    }
  }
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
  if (n >= 1) {
    if (read.Count() < n || !AllFinite(read.Items(), n)) ThrowInvalidSet();
    const auto [lowest, highest] = std::minmax_element(read.begin(), read.begin() + n);
    const double middle = double(*lowest) + double(*highest);
    if (!(middle > 0.0)) ThrowInvalidSet();
    const float scale = float(2.0 / middle);
    for (int32_t i = 0; i < n; ++i) read[i] *= scale;
  }
  gains = std::move(read);
}

void ZAngleIRSet::Load(ZResourceIndex& library, const ZString& prefix, double targetRate) {
  rate = targetRate;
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
