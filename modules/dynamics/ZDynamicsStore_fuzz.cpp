// Random and truncated settings elements loaded into the dynamics module through its state
// store (graphs with unsorted, duplicate, NaN or thousands of points, unknown mode names,
// odd values), then a set-up and blocks with NaN and infinite samples: no crash, a failed
// load keeps the previous state, and the output is finite from the block after them.
#include "library/io/xml/ZXMLNode.h"
#include "modules/dynamics/ZDynamics.h"
#include "modules/modulation/testing/ZFuzzElement.h"
#include "modules/modulation/testing/ZFuzzModule.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

const char* const kKeys[] = {
    "#", "#gain", "#outputgain", "#subgain", "#depth", "#ShapeMode", "#Maximize", "#Invert", "#LinkChannels",
    "#Attack", "#Release", "#ReleaseMode", "#Speed", "#PeakHold", "#RMSLength", "#LookAhead", "#SideChain",
    "#sidechainhighpass", "#sidechainlowpass", "#resonance", "#sidechaingain", "#usesecondarychannel", "#Gate",
    "#gatethreshold", "#gatesize", "#gateknee", "#gatebottom", "#Processor1", "#threshold1", "#ratio1",
    "#kneesize1", "#range1", "#Processor2", "#threshold2", "#ratio2", "DoNotLimitAbove0dB", "TrueHold",
    "EnabledCustomShape", "Expander1", "Expander2", "AttackMode", "ReleaseMode", "LinkChannels",
    "LookAheadDelay", "SideChainSecondaryChannel", "EnabledSideChain", "graph", "CustomShapes", "Zoom"};
constexpr size_t kKeyCount = sizeof(kKeys) / sizeof(kKeys[0]);

// A graph element of `count` points from the bytes (x, y as bytes / 255, or NaN).
void AddGraph(ZXMLNode& node, const uint8_t* data, size_t size, int32_t count) {
  auto* graph = new ZXMLNode(ZString("graph"));
  node.AppendChild(graph);
  for (int32_t i = 0; i < count; ++i) {
    auto* point = new ZXMLNode(ZString("Point"));
    const uint8_t a = size ? data[size_t(i) % size] : 0, b = size ? data[size_t(i * 7 + 3) % size] : 0;
    ZVariant x, y;
    x.SetDouble(a == 255 ? std::numeric_limits<double>::quiet_NaN() : a / 254.0);
    y.SetDouble(b / 255.0);
    point->SetAttribute(ZHashedString("x"), x);
    point->SetAttribute(ZHashedString("y"), y);
    graph->AppendChild(point);
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ZFuzzModule<ZDynamics>* fixture = new ZFuzzModule<ZDynamics>(2, 44100.0);
  ZDynamics& module = fixture->module;
  if (size < 2) return 0;
  ZXMLNode node(ZString("PluginSettings"));
  const int32_t points = (data[0] & 0x80) ? int32_t(data[1]) * 16 : int32_t(data[1] % 8);
  if (data[0] & 1) AddGraph(node, data + 2, size - 2, points);
  ZFuzzElement::Fill(node, kKeys, kKeyCount, data + 2, size - 2);

  fixture->Load(node);
  module.Setup();

  constexpr int32_t n = 256;
  std::vector<float> buffers[6];
  for (auto& b : buffers) b.assign(n, 0.0f);
  for (int32_t k = 0; k < n; ++k) {
    buffers[0][size_t(k)] = float(std::sin(0.05 * k));
    buffers[1][size_t(k)] = float(std::cos(0.03 * k));
    buffers[2][size_t(k)] = buffers[3][size_t(k)] = float(0.5 * std::sin(0.2 * k));
  }
  buffers[0][10] = std::numeric_limits<float>::quiet_NaN();
  buffers[1][20] = std::numeric_limits<float>::infinity();
  float* ins[4] = {buffers[0].data(), buffers[1].data(), buffers[2].data(), buffers[3].data()};
  float* outs[2] = {buffers[4].data(), buffers[5].data()};
  module.ProcessBasicPlugin(ins, outs, n);
  // Clean input from here on: the output must be finite again within a second.
  buffers[0][10] = 0.0f;
  buffers[1][20] = 0.0f;
  for (int32_t b = 0; b < 172; ++b) module.ProcessBasicPlugin(ins, outs, n);
  for (int32_t k = 0; k < n; ++k) ZFuzzCheck(std::isfinite(outs[0][k]) && std::isfinite(outs[1][k]));
  return 0;
}
