// Arbitrary bytes as angle response-set and gain entries, read as the rotary module reads
// them: no crash, a set that is either unchanged or consistent, and a clear ZException for
// anything damaged. The first byte picks the entries and the processing rate (so that the
// resampling path is reached too), the second where a gain entry begins.
#include "library/core/string/ZException.h"
#include "library/io/stream/ZMemoryStream.h"
#include "modules/rotary/ZAngleIRSet.h"

#include <cmath>
#include <cstdint>

namespace {

const double kRates[] = {44100.0, 48000.0, 96000.0, 192000.0, 22050.0, 44100.4, 0.0, 8000.0};

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

void CheckSet(const ZAngleIRSet& set) {
  Check(set.count >= 0 && set.length >= 0);
  Check(set.samples.Count() == int64_t(set.count) * set.length || set.count == 0);
  Check(set.gains.Count() >= set.count);
  for (const float v : set.samples) Check(std::isfinite(v));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const uint8_t mode = data[0];
  const size_t split = 2 + size_t(data[1]) * (size - 2) / 255;
  const double rate = kRates[(mode >> 2) & 7];
  ZMemoryStream entry, gains;
  entry.Attach(data + 2, int32_t(split - 2));
  gains.Attach(data + split, int32_t(size - split));
  ZAngleIRSet set;
  if (mode & 1) {
    try {
      set.Read(entry, rate, (mode >> 5) & 1);
    } catch (const ZException&) {
      Check(set.count == 0 && set.samples.Count() == 0);
    }
    CheckSet(set);
  }
  if (mode & 2) {
    try {
      set.ReadGains(gains);
    } catch (const ZException&) {
    }
    CheckSet(set);
  }
  return 0;
}
