// Random and truncated settings elements loaded into the chorus or the multiband chorus
// (first byte), with 1 to 8 channels, the "Sinc" option and a sample rate from the second
// byte, then a set-up and host blocks of up to 65,536 frames in buffers of exactly that
// size: no crash, no read outside the delay lines or buffers (the sanitizer's job), finite
// output for finite input.
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "modules/chorus/ZChorus.h"
#include "modules/chorus/ZMultiBandChorus.h"
#include "modules/modulation/testing/ZFuzzElement.h"
#include "modules/modulation/testing/ZFuzzModule.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

const char* const kKeys[] = {"#",           "#Depth",         "#rate",           "#Range",
                             "#Delay",      "#Voices",        "#Saturation",     "#Spread",
                             "#spreadmode", "#Feedback",      "#FeedbackDelay",  "#gain",
                             "#DepthVariability", "#RateVariability", "#RangeVariability", "#DelayVariability",
                             "#MinFreq",    "#MaxFreq",       "#Tremolo",        "#VoiceTremolo",
                             "#TremoloPhase", "#LFOOverride", "#sync",           "#synclength",
                             "shape",       "ShapeCollapsed", "MIDIReset",       "SingleShot",
                             "Sinc",        "Bypass",         "BandCount",       "#TempGain"};
constexpr size_t kKeyCount = sizeof(kKeys) / sizeof(kKeys[0]);
constexpr double kRates[] = {8000.0, 22050.0, 44100.0, 48000.0, 96000.0, 192000.0, 384000.0, 1.0};

ZAudioPlugin& Module(bool multiband) {
  static ZFuzzModule<ZChorus>* chorus = new ZFuzzModule<ZChorus>(1, 44100.0);
  static ZMultiBandChorus* mb = [] {
    auto* m = new ZMultiBandChorus();
    m->optionSmartBypass = false;
    m->PrepareParameters();
    return m;
  }();
  return multiband ? static_cast<ZAudioPlugin&>(*mb) : chorus->module;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  const bool multiband = data[0] & 1;
  const int32_t channels = multiband ? 1 + (data[0] >> 1) % 2 : 1 + (data[0] >> 1) % 8;
  const bool sinc = data[1] & 1;
  const double rate = kRates[(data[1] >> 1) % 8];
  const int32_t frames = 1 + int32_t((uint32_t(data[2]) << 8 | data[3]) % 65536);
  ZAudioPlugin& module = Module(multiband);

  ZXMLNode node(ZString("PluginSettings"));
  ZFuzzElement::Fill(node, kKeys, kKeyCount, data + 4, size - 4);
  module.StoreLock(ZXMLStoreContext{0, &node});

  module.GetSharedOptions().sinc = sinc;
  module.SetInputCount(1);
  module.SetOutputCount(1);
  module.SetChannelStride(std::max(channels, 2));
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
  }
  for (auto& buffer : out) {
    buffer.assign(size_t(frames), 0.0f);
    outs.push_back(buffer.data());
  }
  ins.shrink_to_fit();
  outs.shrink_to_fit();
  module.ProcessBasicPlugin(ins.data(), outs.data(), frames);
  for (const auto& buffer : out)
    for (int32_t k = 0; k < frames; k += 61) ZFuzzCheck(std::isfinite(buffer[size_t(k)]));
  return 0;
}
