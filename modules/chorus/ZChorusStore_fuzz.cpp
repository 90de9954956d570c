// Random and truncated settings elements loaded into the chorus or the multiband chorus
// (first byte), with 1 to 8 channels, the "Sinc" option and a sample rate from the second
// byte, then a set-up and host blocks of up to 65,536 frames in buffers of exactly that
// size: no crash, no read outside the delay lines or buffers (the sanitizer's job), finite
// output for finite input.
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "modules/chorus/ZChorus.h"
#include "modules/chorus/ZMultiBandChorus.h"
#include "modules/modulation/testing/ZFuzzBlock.h"
#include "modules/modulation/testing/ZFuzzElement.h"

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

  ZFuzzBlock(module, channels, rate, sinc, frames);
  return 0;
}
