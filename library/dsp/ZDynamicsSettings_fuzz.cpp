// Random attribute sets for the detector settings, the side-chain filter and the dynamics
// block's options: each record is a key byte, a length byte and that many bytes of text.
// All load them, the filter and the detector are set up from them and run one block, then
// the dynamics block runs one stereo block in place; every output must stay finite.
#include "library/dsp/ZDynamicsBlock.h"
#include "library/dsp/ZDynamicsDetector.h"
#include "library/dsp/ZDynamicsTransferCurve.h"
#include "library/dsp/ZSideChainFilter.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

const char* const kKeys[] = {"Attack",   "Release",   "ReleaseMin", "AutoReleaseSpeed", "Threshold",
                             "RMSLength", "PeakHold", "TrueRMS",    "TrueHold",         "LimitLevel",
                             "ReleaseTimeMode", "AttackMode", "ReleaseMode", "EnabledSideChain",
                             "SideChainMinF", "SideChainMaxF", "SideChainResonance", "SideChainMaxQ",
                             "SideChainGain", "DynamicsPsychoAcousticPrefiltering",
                             "DynamicsPsychoAcousticPrefilteringITU1770", "ThreePhaseFiltering",
                             "LinkChannels", "SideChainPlay", "SideChainSecondaryChannel",
                             "LookAheadDelay", "SuperFastAttack", "SideChainEqEnabled"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZXMLNode node("Advanced");
  size_t at = 0;
  while (at + 2 <= size) {
    const char* key = kKeys[data[at] % (sizeof(kKeys) / sizeof(kKeys[0]))];
    const size_t length = data[at + 1];
    at += 2;
    if (length > size - at) break;
    char16_t units[256];
    for (size_t i = 0; i < length; ++i) units[i] = char16_t(data[at + i] & 0x7f);
    const ZString text(units, int32_t(length));
    at += length;
    node.SetAttribute(ZHashedString(key), ZVariant::FromString(text));
  }
  ZDynamicsDetectorSettings settings;
  settings.Store({0, &node});
  settings.SampleRate = 44100.0;
  // Keep the windows the settings ask for within what one test run can allocate.
  if (settings.RMSLength > 1.0) settings.RMSLength = 1.0;
  if (settings.PeakHold > 1.0) settings.PeakHold = 1.0;
  ZDynamicsDetector detector;
  detector.Setup(settings);
  ZLevelDetector channel;
  detector.PrepareChannel(channel);
  ZSideChainFilter filter;
  filter.Store({0, &node}, true);
  filter.SetSampleRate(settings.SampleRate);
  ZSideChainChannel sideChain{};
  float block[256];
  for (int i = 0; i < 256; ++i) block[i] = size > 0 ? float(data[size_t(i) % size]) / 64.0f - 2.0f : 0.0f;
  filter.Process(sideChain, 0, block, block, 256, true);
  for (float& v : block) {
    // Unstable range filters (absurd Q values) settle at the cascade's limit: finite.
    if (!std::isfinite(v)) std::abort();
    v *= v;
  }
  detector.Process(channel, block, 256);
  for (float v : block) {
    if (!std::isfinite(v)) std::abort();
  }
  ZXMLNode saved("Advanced");
  settings.Store({ZXMLStoreContext::kSave, &saved});

  ZDynamicsBlock dynamics;
  dynamics.StoreOptions({0, &node});
  dynamics.SetSampleRate(settings.SampleRate);
  ZDetectorChannelArray channels;
  channels.Resize(2);
  for (int32_t c = 0; c < 2; ++c) dynamics.ResetChannel(channels[c]);
  ZDynamicsBlockSettings s;
  static_cast<ZDynamicsDetectorSettings&>(s) = settings;
  s.CurveDomain = size > 0 ? data[0] % 3 : 1;
  ZDynamicsSection section{size > 1 ? double(data[1]) / 255.0 : 0.5, size > 2 ? 1.0 + data[2] / 8.0 : 4.0, 0.0, 96.0,
                           size > 3 ? (data[3] & 1) != 0 : true};
  BuildDynamicsCurve(&section, 1, 0.0, nullptr, s.Curve, true);
  dynamics.KeepLevel = dynamics.KeepGain = true;
  dynamics.ApplySettings(s);
  for (int32_t c = 0; c < 2; ++c) dynamics.ConfigureChannel(channels[c]);
  float left[256], right[256];
  for (int i = 0; i < 256; ++i) {
    left[i] = size > 0 ? float(data[size_t(i) % size]) / 128.0f - 1.0f : 0.0f;
    right[i] = -left[i] * 0.5f;
  }
  float* io[2] = {left, right};
  dynamics.Process(io, io, io, 256, 2, channels.Items(), false);
  for (int i = 0; i < 256; ++i) {
    if (!std::isfinite(left[i]) || !std::isfinite(right[i])) std::abort();
  }
  dynamics.ProcessSilence(256, 2, channels.Items());
  return 0;
}
