// Random and truncated settings elements loaded into the flanger, the phaser or one of
// their multiband forms (chosen by the first byte), with the "Sinc" option and a sample
// rate from the second byte, then a set-up and one host block of up to 65,536 frames in
// buffers of exactly that size: no crash, no access outside the buffers (the sanitizer's
// job), finite output for finite input.
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "modules/flanger/ZFlanger.h"
#include "modules/flanger/ZFlangerMB.h"
#include "modules/modulation/testing/ZFuzzBlock.h"
#include "modules/modulation/testing/ZFuzzElement.h"
#include "modules/phaser/ZPhaser.h"
#include "modules/phaser/ZPhaserMB.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

const char* const kKeys[] = {
    "#",          "#Mode",         "#Depth",          "#Range2",       "#MinRange",      "#rate",
    "#Feedback",  "#feedback",     "#phasediff",      "#LFOOverride",  "#Delay",         "#MinFreq",
    "#MaxFreq",   "#TremoloDepth", "#TremoloPhase",   "#Saturation",   "#delays",        "#ShapeMode",
    "#InvertFeedback", "#VoicePhase", "#sync",        "#synclength",   "#syncphase",     "parameterRange",
    "shape",      "ShapeCollapsed", "MIDIReset",      "Enabled",       "SingleShot",     "Phase",
    "Sinc",       "Bypass",        "BandCount",       "#Shape"};
constexpr size_t kKeyCount = sizeof(kKeys) / sizeof(kKeys[0]);
constexpr int32_t kModules = 4;
constexpr double kRates[] = {8000.0, 22050.0, 44100.0, 48000.0, 96000.0, 192000.0, 384000.0, 1.0};

std::unique_ptr<ZAudioPlugin> Make(int32_t which) {
  switch (which) {
    case 0: return std::make_unique<ZFlanger>();
    case 1: return std::make_unique<ZPhaser>();
    case 2: return std::make_unique<ZFlangerMB>();
    default: return std::make_unique<ZPhaserMB>();
  }
}

// One prepared module of each kind, kept across runs.
ZAudioPlugin& Module(int32_t which) {
  static std::unique_ptr<ZAudioPlugin> host;
  static std::unique_ptr<ZAudioPlugin> modules[kModules];
  if (!host) host = std::make_unique<ZAudioPlugin>(ZString("FuzzHost"));
  std::unique_ptr<ZAudioPlugin>& module = modules[which];
  if (!module) {
    module = Make(which);
    const bool band = which >= 2;
    if (!band) {
      module->SetParent(host.get());
      module->SetChannelMode(ZAudioPlugin::kModeSurround);
    }
    module->SetPluginFlag(ZAudioPlugin::kHostedModuleFlag, !band);
    module->optionSmartBypass = false;
    module->PrepareParameters();
  }
  return *module;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  const int32_t which = data[0] % kModules;
  const int32_t channels = 1 + data[1] % 3;
  const bool sinc = (data[1] >> 2) & 1;
  const double rate = kRates[(data[1] >> 3) % 8];
  const int32_t frames = 1 + int32_t((uint32_t(data[2]) << 8 | data[3]) % 65536);
  ZAudioPlugin& module = Module(which);

  ZXMLNode node(ZString("PluginSettings"));
  ZFuzzElement::Fill(node, kKeys, kKeyCount, data + 4, size - 4);
  module.StoreLock(ZXMLStoreContext{0, &node});

  ZFuzzBlock(module, channels, rate, sinc, frames);
  return 0;
}
