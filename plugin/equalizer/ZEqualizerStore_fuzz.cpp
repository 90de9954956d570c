// Arbitrary bytes loaded as a settings tree (text XML or binary, any form the tree loader
// takes) and then through the stores of both equaliser variants, followed by a filter
// update and a block: failures only as ZException, and every loaded band inside the
// ranges the store promises (frequency in the graph's range, gain within +-24 dB, width
// 0 .. 1, a type of the variant's table), pass types 0 .. 11, a finite output.
#include "library/core/string/ZException.h"
#include "library/io/stream/ZMemoryStream.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "plugin/equalizer/ZDynamicEqualizer.h"
#include "plugin/parameters/ZParameterGroup.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

void CheckBands(ZEqualizer& eq, int32_t types) {
  ZEqualizerBandList& bands = eq.Bands();
  Check(bands.Count() == eq.BandCount);
  for (int32_t i = 0; i < bands.Count(); ++i) {
    const ZEqualizerBand& b = bands[i];
    Check(b.Frequency >= ZEqualizerBandList::kMinX && b.Frequency <= ZEqualizerBandList::kMaxX);
    Check(b.Gain >= -24.0 && b.Gain <= 24.0);
    Check(b.Width >= 0.0 && b.Width <= 1.0);
    Check(b.Type >= 0 && b.Type < types);
    Check(b.ProcessingFrequency == b.Frequency && b.ProcessingGain == b.Gain);
  }
  for (ZParameterSelector* type : {eq.HighPassTypeParameter.get(), eq.LowPassTypeParameter.get()})
    Check(type->Value().Get() >= 0 && type->Value().Get() <= 11);
}

template <class Engine>
void Load(Engine& eq, ZXMLNode& node, int32_t types) {
  try {
    eq.Store(ZXMLStoreContext{0, &node});
  } catch (const ZException&) {
    return;  // a damaged band: the caller's state load keeps its previous state
  }
  CheckBands(eq, types);
  ZXMLNode saved("Equalizer");
  eq.Store(ZXMLStoreContext{ZXMLStoreContext::kSave, &saved});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ZParameterGroup* owner = new ZParameterGroup();
  static ZBandEqualizer* plain = [] {
    auto* eq = new ZBandEqualizer();
    eq->CreateHighPassParameters(owner, ZString("1"));
    eq->CreateLowPassParameters(owner, ZString("1"));
    eq->BandCount = 6;
    eq->SetupBands(false);
    eq->SetSampleRate(44100.0, 1);
    return eq;
  }();
  static ZDynamicEqualizer* dynamic = [] {
    auto* eq = new ZDynamicEqualizer();
    eq->CreateHighPassParameters(owner, ZString("2"));
    eq->CreateLowPassParameters(owner, ZString("2"));
    eq->BandCount = 5;
    eq->SetupBands(false);
    return eq;
  }();
  ZMemoryStream in;
  in.Attach(data, int32_t(size));
  ZXMLNode node("Equalizer");
  try {
    node.Load(in);
  } catch (const ZException&) {
    return 0;
  }
  Load(*plain, node, 10);
  Load(*dynamic, node, 15);

  static ZEqualizerChannelState* state = [] {
    auto* s = new ZEqualizerChannelState();
    plain->PrepareChannelState(*s);
    return s;
  }();
  plain->Changed = 0;
  plain->UpdateFilters();
  std::vector<float> block(256);
  for (size_t i = 0; i < block.size(); ++i) block[i] = float(std::sin(0.1 * double(i)));
  plain->Process(0, state, block.data(), block.data(), int32_t(block.size()));
  for (float v : block) Check(std::isfinite(v));
  plain->Reset(*state);
  return 0;
}
