// Host-driven sizes into the delay's set-up: each pair of bytes re-sizes the delay for a
// channel count (1 to 16) at one of a few low rates (the lines are reserved for seconds,
// and the rate does not change how the arrays are sized), with or without a full set-up,
// then runs a short block over every channel. The line arrays must hold exactly the live
// lines after every step (AddressSanitizer sees a line freed twice or used after it was
// destroyed).
#include "modules/delay/ZDelay.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

constexpr double kRates[] = {1000.0, 4000.0, 8000.0, 22050.0};
constexpr int32_t kMaxChannels = 16;
constexpr int32_t kFrames = 16;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 64) return 0;  // every step reserves seconds of lines: keep a run short
  auto delay = std::make_unique<ZDelay>();
  delay->PrepareParameters();
  delay->SetSampleRate(8000.0);
  delay->Setup();
  std::vector<float> samples(size_t(kMaxChannels) * kFrames);
  std::vector<float*> io(kMaxChannels);
  for (size_t i = 0; i + 2 <= size; i += 2) {
    const int32_t channels = 1 + data[i] % kMaxChannels;
    const uint8_t how = data[i + 1];
    delay->SetChannelCount(channels);
    if (how & 4) delay->SetSampleRate(kRates[how & 3]);
    if (how & 8) {
      delay->Setup();
    } else {
      delay->ResetProcessing();
      delay->ParametersChanged();
    }
    delay->Taps[1].Panel.SetOn((how & 16) != 0);
    // A full set-up takes the channel count from the layout again.
    const int32_t n = delay->GetChannelCount();
    Check(n >= 1 && n <= kMaxChannels && (n == channels || (how & 8)));
    ZDelay::ZProcessState& s = delay->ProcessState;
    Check(s.GetChannelCount() == n);
    for (int32_t t = 0; t < ZDelay::kTaps; ++t) Check(s.Lines[t].Count() == n && s.ShuffleLines[t].Count() == n);
    s.SetTapLength(*delay, (how & 32) ? ZDelay::kModern : ZDelay::kTape, 0, 1 + (how >> 6) * 50);
    for (int32_t c = 0; c < n; ++c) io[size_t(c)] = samples.data() + size_t(c) * kFrames;
    delay->ProcessBasicPlugin(io.data(), io.data(), kFrames);
  }
  return 0;
}
