// Random modulation elements loaded into a block that already holds settings: huge,
// negative and unreadable counts, unknown source and operation names, NaN and huge
// amounts, curves with many or damaged points, deep nesting. A load either throws a
// ZException or leaves every number within its meaning (counts 0..4, amounts, Depth and
// drift in their ranges, every counted source a source of the list, no curve beyond a
// chain); what it saves loads into a second block that saves the same again, and both
// evaluate to finite values.
#include "library/core/string/ZException.h"
#include "library/io/stream/ZMemoryStream.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "library/modulation/ZModulationSourceList.h"
#include "library/modulation/ZModulationVoice.h"
#include "library/modulation/ZParameterModulation.h"
#include "library/modulation/ZPointArray.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

struct Sources : ZModulationSourceList {
  int32_t GetSourceCount() const override { return 4; }
  ZString GetSourceName(int32_t i) const override {
    static const char* const names[] = {"LFO 1", "Env 1", "Velocity", "LFO 2"};
    return i >= 0 && i < 4 ? ZString(names[i]) : ZString();
  }
  bool IsSourceActive(int32_t) const override { return true; }
  bool IsDriftAllowed() const override { return true; }
  bool IsDriftSuppressed() const override { return false; }
  double GetValue(int32_t index, ZModulationVoice&, void*, const ZParameterBase*, int32_t position,
                  int32_t) const override {
    return 0.25 * index + 0.001 * position;
  }
};

bool InRange(double x, double lo, double hi) { return x >= lo && x <= hi; }

// `loaded`: the load passed, so the counted entries name sources and the others are reset.
void CheckBounds(const ZParameterModulation& block, const Sources& sources, bool loaded) {
  Check(block.GetSlotCount() >= 0 && block.GetSlotCount() <= 4);
  Check(block.GetDomain() == 0 || block.GetDomain() == 1);
  Check(InRange(block.GetDepth(), -1.0, 1.0));
  Check(InRange(block.GetDrift(), 0.0, 1.0));
  for (int32_t s = 0; s < 4; ++s) {
    const int32_t length = block.GetChainLength(s);
    Check(length >= 0 && length <= 4);
    if (loaded && s >= block.GetSlotCount()) Check(length == 0);
    for (int32_t k = 0; k < 4; ++k) {
      const ZModulationSource& e = block.GetSource(s, k);
      Check(InRange(e.amount, ZParameterModulation::AmountMinimum(k), 1.0));
      Check(e.operation >= 0 && e.operation <= 4);
      Check(e.sourceIndex >= -1 && e.sourceIndex < sources.GetSourceCount());
      if (!loaded) continue;
      if (k < length) {
        Check(e.sourceIndex >= 0);
      } else {
        Check(e.sourceIndex == -1 && e.curve == nullptr && !e.transformationEnabled);
      }
    }
  }
}

std::vector<uint8_t> Saved(ZParameterModulation& block) {
  ZXMLNode node(ZString("MOD#Gain"));
  block.Store(ZXMLStoreContext{ZXMLStoreContext::kSave, &node});
  ZMemoryStream out;
  node.WriteZBX(out, false);
  return std::vector<uint8_t>(out.GetData(), out.GetData() + out.GetLength());
}

void Evaluate(ZParameterModulation& block) {
  ZModulationVoice voice;
  voice.Prepare(4, 64, 4);
  float values[64];
  for (int32_t i = 0; i < 64; ++i) values[i] = float(i) / 63.0f;
  block.ApplyToFloatBlock(&voice, values, 64);
  for (float v : values) Check(v >= 0.0f && v <= 1.0f);
  Check(std::isfinite(block.GetModulation(&voice, 3)));
}

// Settings a failed load could leave half overwritten.
void Fill(ZParameterModulation& block) {
  block.SetSlotCount(2);
  block.SetChainLength(0, 2);
  block.GetSource(0, 0).sourceIndex = 1;
  block.GetSource(0, 1).sourceIndex = 2;
  block.GetSource(0, 1).operation = ZModulationSource::kMax;
  block.GetSource(0, 1).CreateTransformation();
  block.GetSource(0, 1).transformationEnabled = true;
  block.SetChainLength(1, 1);
  block.GetSource(1, 0).sourceIndex = 3;
  block.SetDepth(0.5);
  block.SetTransformationEnabled(true);
  block.PrepareCurves();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  ZXMLNode node(ZString("MOD#Gain"));
  {
    ZMemoryStream stream;
    stream.Attach(data + 1, int32_t(size - 1 > 1 << 20 ? 1 << 20 : size - 1));
    try {
      node.Load(stream);
    } catch (const ZException&) {
      return 0;
    }
  }
  node.SetFlags(uint8_t(data[0] & ZXMLNode::kPresetTree));
  static Sources sources;
  ZParameterModulation block(&sources);
  if (data[0] & 2) Fill(block);
  try {
    block.Store(ZXMLStoreContext{0, &node});
  } catch (const ZException&) {
    // What was read before the failure stays (the plug-in's store puts its whole state
    // back); it is within bounds and evaluates.
    CheckBounds(block, sources, false);
    Evaluate(block);
    return 0;
  }
  CheckBounds(block, sources, true);
  Evaluate(block);

  const std::vector<uint8_t> first = Saved(block);
  ZXMLNode again(ZString("MOD#Gain"));
  {
    ZMemoryStream in;
    in.Attach(first.data(), int32_t(first.size()));
    again.Load(in);
  }
  ZParameterModulation second(&sources);
  second.Store(ZXMLStoreContext{0, &again});
  CheckBounds(second, sources, true);
  Evaluate(second);
  Check(Saved(second) == first);
  return 0;
}
