// Random and truncated settings elements loaded into a "DelayMB" through its state
// store: no crash, the band count within its range, and a failed load leaves the state as
// it was.
#include "library/io/variant/ZVariant.h"
#include "library/io/variant/testing/ZFuzzValue.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "modules/delay/ZMultiBandDelay.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// Input bytes pick a name from this list instead of spelling one, so short inputs already reach
// the store's keys.
const char* const kKeys[] = {
    "CrossoverMode", "CrossoverType", "DryWetAffectsInputGain", "DryWetAffectsInputPan", "MBDryWetAffectsInputGain",
    "MBDryWetAffectsOutputGain", "FilterSideChain", "CollapsedBandEditor", "CollapsedMultiBandMeters",
    "CrossoverLevelSlope", "CrossoverLevelValue", "CSSpectralResolution", "CSSlope", "CSSmoothing",
    "CSTransientResolution", "CSTransientRelease", "Link", "BandCount", "Limit0", "Limit1", "Limit4", "Gain0", "Pan1",
    "Mute2", "Bypass0", "DryWet", "DryWet0", "DryWet100", "DryWet2", "DryWet20", "DryWet2100", "InputGain",
    "OutputGain", "MasterEnabled", "LinearPhaseCrossover", "LinearPhaseCrossoverFixedQ", "CrossoverDisabled",
    "CrossoverLevel", "#", "#Dry", "#delay", "#tap1", "#mode", "Version"};
constexpr size_t kKeyCount = sizeof(kKeys) / sizeof(kKeys[0]);
// "band9" lies beyond the six band cores, so the load also meets a child with no core to take it.
const char* const kChildren[] = {"band0", "band1", "band2", "band5", "band9", "CrossoverAnalyzer2"};
constexpr size_t kChildCount = sizeof(kChildren) / sizeof(kChildren[0]);

// One module serves every input of the process, so its state carries over from run to run and a
// failure can depend on earlier inputs. Setup is done once, before the first block.
ZMultiBandDelay& Module() {
  static std::unique_ptr<ZMultiBandDelay> module = [] {
    auto made = std::make_unique<ZMultiBandDelay>();
    made->PrepareParameters();
    made->SetSampleRate(44100.0);
    made->Setup();
    return made;
  }();
  return *module;
}

// Aborts rather than asserts, so the checks also work in builds with NDEBUG.
void Check(bool ok) {
  if (!ok) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZMultiBandDelay& mb = Module();
  ZXMLNode root(ZString("DelayMB"));
  ZXMLNode* node = &root;
  size_t i = 0;
  while (i + 2 <= size) {
    const uint8_t pick = data[i], kind = data[i + 1];
    i += 2;
    // Low three bits of 7 switch the node. With six children, pick % 7 gives 0 to 5 for a child
    // and 6 for the root: pick 9 selects "band2", pick 13 the root.
    if ((kind & 7) == 7) {
      // Attributes that follow go into a child (or back to the root).
      node = pick % (kChildCount + 1) == kChildCount ? &root : root.GetOrAddSubItem(ZString(kChildren[pick % (kChildCount + 1)]));
      continue;
    }
    const ZVariant value = ZFuzzReadValue(data, size, i, kind, 3);
    node->SetAttribute(ZHashedString(kKeys[pick % kKeyCount]), value);
  }

  // Saved before the load, since the shared module holds whatever the previous input left in it.
  ZXMLNode before(ZString("DelayMB"));
  Check(mb.StoreLock({ZXMLStoreContext::kSave, &before}));
  const bool loaded = mb.StoreLock({0, &root});
  Check(mb.GetBandCount() >= 1 && mb.GetBandCount() <= mb.GetBandPluginCount());
  Check(mb.crossoverType.Value().Get() >= 0 && mb.crossoverType.Value().Get() < ZAudioPluginMB::kCrossoverTypes);
  // Only a refused load must leave the state alone; an accepted one may change it, within the two
  // ranges checked above.
  if (!loaded) {
    ZXMLNode after(ZString("DelayMB"));
    Check(mb.StoreLock({ZXMLStoreContext::kSave, &after}));
    Check(before.Compare(after) == 0);
  }
  // A block after the load runs whatever was loaded.
  float left[64] = {}, right[64] = {}, outL[64], outR[64];
  // A single impulse on the left, with the right channel silent.
  left[0] = 1.0f;
  float* in[2] = {left, right};
  float* out[2] = {outL, outR};
  mb.ProcessBasicPlugin(in, out, 64);
  return 0;
}
