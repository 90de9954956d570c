// Random and truncated generator elements (text XML and ZBX): binary spectrum values,
// FLAC custom samples, out-of-range counts, step types, Skew, Halve and phases, current-
// preset records. A load either throws a ZException or leaves a generator whose values
// lie in their ranges; then it renders in both modes and saves, and the saved current
// preset loads back to the same id.
#include "library/core/string/ZException.h"
#include "library/io/stream/ZMemoryStream.h"
#include "library/io/xml/ZCurrentPreset.h"
#include "library/io/xml/ZPresetComponent.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "library/modulation/ZSignalGenerator.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

void CheckRanges(const ZSignalGenerator& g) {
  Check(g.StepItemCount >= 1 && g.StepItemCount <= ZSignalGenerator::kSteps);
  for (int32_t t : g.StepTypes) Check(t >= 0 && t < ZSignalGenerator::kStepShapeCount);
  Check(g.Count >= 1 && g.Count <= ZSignalGenerator::kHarmonics);
  const ZSignalGenerator::ShapeSettings& s = g.Settings;
  Check(std::fabs(s.Skew) <= 1.0 && std::fabs(s.FullSkew) <= 1.0 && std::fabs(s.Halve) <= 1.0);
  Check(s.Smoothness >= 0.0 && s.Smoothness <= 1.0);
  for (double p : s.HarmonicPhase) Check(p >= 0.0 && p < 1.0);
  for (int32_t i = 0; i < g.Count; ++i) {
    Check(g.Harmonics.Magnitudes[i] >= 0.0f && g.Harmonics.Magnitudes[i] <= 1.0f);
    Check(g.Harmonics.Phases[i] >= 0.0f && g.Harmonics.Phases[i] < 1.0f);
  }
  Check(g.DetectionMode >= 0 && g.DetectionMode <= 2);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  ZXMLNode node(ZString("Signal"));
  ZMemoryStream stream;
  stream.Attach(data + 1, int32_t(size - 1 > 1 << 20 ? 1 << 20 : size - 1));
  try {
    node.Load(stream);
  } catch (...) {
    return 0;
  }
  static std::unique_ptr<ZSignalGenerator> generator = std::make_unique<ZSignalGenerator>();
  ZSignalGenerator& g = *generator;
  try {
    g.Store(ZXMLStoreContext{0, &node});
  } catch (const ZException&) {
    return 0;
  }
  CheckRanges(g);
  float out[ZSignalGenerator::kTableSize];
  g.RenderPreview(out);
  g.Mode = 1 - (data[0] & 1);
  g.SpectrumDirty = 1;
  g.RenderPreview(out);
  g.CopySettingsBlock();
  g.Regenerate();
  for (int32_t i = -1; i < ZSignalGenerator::kTableSize + 2; ++i) (void)g.Table()[i];
  ZXMLNode saved(ZString("Signal"));
  g.Store(ZXMLStoreContext{ZXMLStoreContext::kSave, &saved});
  // The current preset travels by its id alone and names itself after the id's last part.
  Check(saved.GetAttributes().Find("CurrentPresetName") == nullptr);
  Check((saved.GetAttributes().Find("CurrentPresetID") != nullptr) == !g.Presets.CurrentPresetID.IsEmpty());
  ZPresetComponent reloaded;
  reloaded.StoreCurrentPreset(ZXMLStoreContext{0, &saved});
  Check(reloaded.CurrentPresetID == g.Presets.CurrentPresetID);
  Check(reloaded.CurrentPresetName == ZCurrentPreset::NameOfId(g.Presets.CurrentPresetID));
  return 0;
}
