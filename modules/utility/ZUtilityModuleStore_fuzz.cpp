// Random and truncated settings elements loaded into each utility module (chosen by the
// first byte), a layout with as few buses as the second byte says, then a set-up and one
// host block of up to 65,536 frames in buffers of exactly that size: no crash, no access
// outside the buffers (the sanitizer's job), finite output for finite input.
#include "library/core/string/ZException.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "modules/modulation/testing/ZFuzzElement.h"
#include "modules/utility/ZCrossover.h"
#include "modules/utility/ZLR2LandR.h"
#include "modules/utility/ZLR2MS.h"
#include "modules/utility/ZLandR2LR.h"
#include "modules/utility/ZMS2LR.h"
#include "modules/utility/ZMixer.h"
#include "modules/utility/ZRatio.h"
#include "modules/utility/ZRatioMB.h"
#include "modules/utility/ZSFVolumePanorama.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

const char* const kKeys[] = {
    "#", "#Crossover", "#Slope", "#LevelValue", "#LevelSlope", "#TransientRelease", "#TransientResolution",
    "#Smoothing", "#SpectralResolution", "#Tone", "#BandLimit1", "#BandLimit2", "#BandLimit3", "#BandLimit5",
    "#BandGain1", "#BandGain6", "Mute0", "Mute1", "Mute2", "Mute5", "Mute7", "#Volume", "#Gain", "#Panorama",
    "#PanoramaLaw", "#GainLeft", "#GainRight", "#Widening", "#Ratio", "#panorama", "#Mode", "#Input1", "#Mute1",
    "#Solo2", "#Volume1", "#Volume2", "#Gain3", "#Panorama2", "#DryWet2", "#Depth2", "#Mode2", "#Mode3",
    "#Mode6", "parameterRatio", "parameterVolume1", "BandCount", "Bypass"};
constexpr size_t kKeyCount = sizeof(kKeys) / sizeof(kKeys[0]);

constexpr int32_t kModules = 9;

std::unique_ptr<ZAudioPlugin> Make(int32_t which) {
  switch (which) {
    case 0: return std::make_unique<ZCrossover>();
    case 1: return std::make_unique<ZSFVolumePanorama>();
    case 2: return std::make_unique<ZRatio>();
    case 3: return std::make_unique<ZRatioMB>();
    case 4: return std::make_unique<ZLR2MS>();
    case 5: return std::make_unique<ZMS2LR>();
    case 6: return std::make_unique<ZLR2LandR>();
    case 7: return std::make_unique<ZLandR2LR>();
    default: return std::make_unique<ZMixer>();
  }
}

// One prepared module of each kind, kept across runs (their set-up is the costly part).
ZAudioPlugin& Module(int32_t which) {
  static std::unique_ptr<ZAudioPlugin> host;
  static std::unique_ptr<ZAudioPlugin> modules[kModules];
  if (!host) host = std::make_unique<ZAudioPlugin>(ZString("FuzzHost"));
  std::unique_ptr<ZAudioPlugin>& module = modules[which];
  if (!module) {
    module = Make(which);
    if (which != 3) {
      module->SetParent(host.get());
      module->SetChannelMode(ZAudioPlugin::kModeSurround);
    }
    module->SetPluginFlag(ZAudioPlugin::kHostedModuleFlag, which != 3);
    module->optionSmartBypass = false;
    module->PrepareParameters();
  }
  return *module;
}

void Check(bool ok) {
  if (!ok) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  const int32_t which = data[0] % kModules;
  const int32_t channels = 1 + data[1] % 3;
  const int32_t inputBuses = (data[1] >> 2) % 4;
  const int32_t outputBuses = 1 + (data[1] >> 4) % 6;
  const int32_t frames = 1 + int32_t((uint32_t(data[2]) << 8 | data[3]) % 65536);
  ZAudioPlugin& module = Module(which);

  ZXMLNode node(ZString("PluginSettings"));
  ZFuzzElement::Fill(node, kKeys, kKeyCount, data + 4, size - 4);
  // The state store itself: a failed load restores the previous state.
  module.StoreLock(ZXMLStoreContext{0, &node});

  module.SetInputCount(inputBuses);
  module.SetOutputCount(outputBuses);
  module.SetChannelStride(std::max(channels, 2));
  module.SetHostChannelsPerBus(channels);
  module.SetSampleRate(44100.0);
  module.Setup();

  const int32_t stride = module.GetChannelStride();
  std::vector<std::vector<float>> in(size_t(std::max(inputBuses, 1) * stride)), out(size_t(outputBuses * stride));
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
  // Exactly as many entries as there are buses: a module reading past them is caught.
  ins.shrink_to_fit();
  outs.shrink_to_fit();
  module.ProcessBasicPlugin(ins.data(), outs.data(), frames);
  for (const auto& buffer : out)
    for (int32_t k = 0; k < frames; k += 61) Check(std::isfinite(buffer[size_t(k)]));
  return 0;
}
