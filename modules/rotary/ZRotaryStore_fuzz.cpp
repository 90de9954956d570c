// Random and truncated rotary settings elements: attributes of the module and its
// equaliser, "SpeedShape" children with point arrays and the panels' current-preset
// records, loaded through the state store
// (a refused load must keep the state it had), then a set-up at a rate from the first
// byte and one block: no crash, bounded time, no access outside the buffers (the
// sanitizer's), finite output for finite input.
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "modules/modulation/testing/ZFuzzElement.h"
#include "modules/modulation/testing/ZFuzzModule.h"
#include "modules/rotary/ZRotaryPlugin.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

const char* const kRootKeys[] = {
    "#",           "#Algorithm",   "#BandLimit1",   "#BandLimit4",   "#BandGain2",     "#Bands",
    "#CrossoverType", "#CabinetEnabled", "#CabinetMaterial", "#CabinetMorph", "#CabinetAmbience", "#AmpEnabled",
    "#AmpType",    "#AmpDrive",    "#Oversampling", "#Economy",      "#RateSlow",      "#RateFast2",
    "#SyncSlow",   "#SyncAcceleration", "#Acceleration", "#Fast",   "#Distance",      "#Width",
    "#TimeMode",   "#ZipperProtectionMode", "#Dampening3", "#Reflections1", "#Reverse2", "#Depth",
    "#Shift",      "#High-pass",   "#Low-pass",     "HighPassType",  "LowPassType",    "HighPassF",
    "LowPassF",    "AutoListenEnabled", "Graph",    "Areas",         "EditorCollapsed", "Bypass"};
const char* const kShapeKeys[] = {"ENVPRESET",  "Assignable", "DrawingMode", "SnapToGridX",
                                  "SnapToGridY", "OverrideUnitsX", "MinX", "MaxY"};
const char* const kPointKeys[] = {"x", "y", "c", "cx", "Type", "SmoothingType", "FlagsB"};
// The panels' own preset managers keep their current preset in these children.
const char* const kPresetChildren[] = {"#RatePresetManager", "#CabinetEnabledPresetManager", "#AmpEnabledPresetManager",
                                       "#GeometryPresetManager", "#Band1PresetManager", "#Band6PresetManager"};
const char* const kPresetKeys[] = {"CurrentPresetID", "CurrentPresetName"};
constexpr double kRates[] = {44100.0, 48000.0, 96000.0, 22050.0};

template <size_t N>
constexpr size_t Count(const char* const (&)[N]) {
  return N;
}

// "SpeedShape0" .. "SpeedShape5" (and a seventh that nothing reads) from records of a
// selector byte, a length byte and that many bytes: shape attributes or one point; with
// selector bit 6, the current-preset record of a panel's preset manager instead.
void FillShapes(ZXMLNode& node, const uint8_t* at, const uint8_t* end) {
  while (end - at >= 2) {
    const uint8_t selector = at[0];
    const size_t length = std::min<size_t>(at[1], size_t(end - at - 2));
    at += 2;
    if (selector & 0x40) {
      ZXMLNode* presets = node.GetOrAddSubItem(ZString(kPresetChildren[selector % Count(kPresetChildren)]));
      ZFuzzElement::Fill(*presets, kPresetKeys, Count(kPresetKeys), at, length);
      at += length;
      continue;
    }
    ZString name("SpeedShape");
    name.Append(ZString::Int(selector % 7));
    ZXMLNode* shape = node.GetOrAddSubItem(name);
    if (selector & 0x80) {
      ZFuzzElement::Fill(*shape, kShapeKeys, Count(kShapeKeys), at, length);
    } else {
      auto* point = new ZXMLNode(ZString("Point"));
      shape->AppendChild(point);
      ZFuzzElement::Fill(*point, kPointKeys, Count(kPointKeys), at, length);
    }
    at += length;
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  static ZFuzzModule<ZRotaryPlugin>* fixture = new ZFuzzModule<ZRotaryPlugin>(1, 48000.0);
  ZRotaryPlugin& module = fixture->module;
  const double rate = kRates[data[0] % 4];
  const int32_t channels = 1 + (data[0] >> 2) % 2;
  const int32_t frames = 1 + int32_t(data[1]) * 16;
  const size_t split = std::min<size_t>(size - 3, size_t(data[2]) * 4);

  ZXMLNode node(ZString("PluginSettings"));
  ZFuzzElement::Fill(node, kRootKeys, Count(kRootKeys), data + 3, split);
  FillShapes(node, data + 3 + split, data + size);
  fixture->Load(node);

  module.SetHostChannelsPerBus(channels);
  module.SetSampleRate(rate);
  module.Setup();
  const int32_t stride = module.GetChannelStride();
  std::vector<std::vector<float>> in(static_cast<size_t>(stride)), out(static_cast<size_t>(stride));
  std::vector<float*> ins, outs;
  for (size_t c = 0; c < in.size(); ++c) {
    in[c].resize(size_t(frames));
    for (int32_t k = 0; k < frames; ++k) in[c][size_t(k)] = float(std::sin(0.01 * double(k) * double(c + 1)));
    ins.push_back(in[c].data());
    out[c].assign(size_t(frames), 0.0f);
    outs.push_back(out[c].data());
  }
  module.ProcessBasicPlugin(ins.data(), outs.data(), frames);
  for (const auto& buffer : out)
    for (int32_t k = 0; k < frames; k += 31) ZFuzzCheck(std::isfinite(buffer[size_t(k)]));
  return 0;
}
