// The sample analyzer over random buffers: 0 to 40000 frames, rates from 0.5 to 384000 Hz,
// any position, averaging and detection mode. No access outside the buffers, and the
// message is one of the three the analyzer gives.
#include "library/core/string/testing/ZStringPrinter.h"
#include "library/modulation/ZSignalGenerator.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

double Unit(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return double(v) / 4294967295.0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 16) return 0;
  static std::unique_ptr<ZSignalGenerator> generator = std::make_unique<ZSignalGenerator>();
  ZSignalGenerator& g = *generator;
  const int32_t frames = int32_t(Unit(data) * 40000.0);
  const double rate = 0.5 * std::pow(768000.0, Unit(data + 4));
  double position, averaging;
  std::memcpy(&position, data + 8, 8);
  averaging = 0.05 + double(data[13]) / 255.0 * 4.0;
  g.SamplePosition = position;
  g.SampleAveraging = averaging;
  g.DetectionMode = int32_t(int8_t(data[12])) % 5;
  g.LoadedSample.SetFormat(1, rate, frames, true);
  float* c = frames > 0 ? g.LoadedSample.GetChannel(0) : nullptr;
  // The rest of the input as 16-bit samples, repeated.
  const uint8_t* body = data + 16;
  const size_t n = (size - 16) / 2;
  for (int32_t i = 0; i < frames && n > 0; ++i) {
    int16_t v;
    std::memcpy(&v, body + 2 * (size_t(i) % n), 2);
    c[i] = float(v) / 32768.0f;
  }
  g.AnalyzeSample();
  const std::string message = Utf8Of(g.AnalysisMessage);
  if (message != "Sample was not loaded or is too short." && message != "Unable to detect the sample pitch." &&
      message.rfind("Sample was analyzed successfully.\nDetected pitch ", 0) != 0)
    std::abort();
  return 0;
}
