// Random and truncated settings elements loaded into the reverb module through its state
// store (odd and non-finite values, unknown mode indices, malformed legacy "Position"
// texts, equaliser keys), then a set-up and blocks with NaN and infinite samples: no
// crash, a failed load keeps the previous state, and the output is finite from the block
// after them.
#include "library/io/xml/ZXMLNode.h"
#include "modules/modulation/testing/ZFuzzElement.h"
#include "modules/modulation/testing/ZFuzzModule.h"
#include "modules/reverb/ZReverb.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

const char* const kKeys[] = {
    "#", "#ReverbDepth", "#Reverbation", "#Widening", "#Predelay", "#Size", "#Width", "#Diffusion",
    "#ReverbTime", "#ReverbDiffusion", "#ReverbMode", "#LowDamp", "#LowFreq", "#HighDamp", "#HighFreq",
    "#Modulation", "#ModulationFrequency", "#Gate", "#threshold1", "#gatesize", "#attack", "#release", "#Gain",
    "#Depth", "#saturation", "#saturationmode", "#EqPre", "#PositionX", "#PositionY", "Position", "Graph",
    "Areas", "AutoListenEnabled", "HighPassF", "HighPassType", "LowPassF", "LowPassType", "Analyzer"};
constexpr size_t kKeyCount = sizeof(kKeys) / sizeof(kKeys[0]);

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ZFuzzModule<ZReverb>* fixture = new ZFuzzModule<ZReverb>(1, 44100.0);
  ZReverb& module = fixture->module;
  if (size < 1) return 0;
  ZXMLNode node(ZString("PluginSettings"));
  ZFuzzElement::Fill(node, kKeys, kKeyCount, data + 1, size - 1);

  fixture->Load(node);
  module.Setup();
  ZFuzzCheck(module.PositionX.Value().Get() >= 0.0 && module.PositionX.Value().Get() <= 1.0);
  ZFuzzCheck(module.PositionY.Value().Get() >= 0.0 && module.PositionY.Value().Get() <= 1.0);

  constexpr int32_t n = 512;
  std::vector<float> buffers[4];
  for (auto& b : buffers) b.assign(n, 0.0f);
  for (int32_t k = 0; k < n; ++k) {
    buffers[0][size_t(k)] = float(std::sin(0.05 * k));
    buffers[1][size_t(k)] = float(std::cos(0.03 * k));
  }
  if (data[0] & 1) buffers[0][10] = std::numeric_limits<float>::quiet_NaN();
  if (data[0] & 2) buffers[1][20] = std::numeric_limits<float>::infinity();
  float* ins[2] = {buffers[0].data(), buffers[1].data()};
  float* outs[2] = {buffers[2].data(), buffers[3].data()};
  // In place or apart, as the first byte says.
  float** out = (data[0] & 4) ? ins : outs;
  module.ProcessBasicPlugin(ins, out, n);
  for (int32_t k = 0; k < n; ++k) {
    buffers[0][size_t(k)] = float(std::sin(0.05 * k));
    buffers[1][size_t(k)] = float(std::cos(0.03 * k));
  }
  for (int32_t b = 0; b < 4; ++b) {
    module.ProcessBasicPlugin(ins, outs, n);
    for (int32_t k = 0; k < n; ++k) ZFuzzCheck(std::isfinite(outs[0][k]) && std::isfinite(outs[1][k]));
  }
  return 0;
}
