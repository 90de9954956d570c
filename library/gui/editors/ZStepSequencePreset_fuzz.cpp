// Arbitrary bytes as a step-sequence preset element, loaded into an editor with and
// without a generator: a child key without a value stops with a ZException, anything else
// loads; afterwards the count, quantization and shapes lie within what the arrays hold and
// every value is a number in -1..1.
#include "library/core/string/ZException.h"
#include "library/gui/controls/testing/ZControlTestSupport.h"
#include "library/gui/editors/ZStepSequence.h"
#include "library/gui/window/testing/ZHeadlessGUI.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/modulation/ZSignalGenerator.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

void Load(ZTestWindow& window, ZXMLNode& preset, ZSignalGenerator* generator) {
  double values[32] = {};
  int32_t ownCount = 8;
  int32_t* count = generator ? &generator->StepItemCount : &ownCount;
  double* steps = generator ? generator->Settings.StepValues : values;
  ZStepSequence editor(&window, ZString("EnvelopeStepSequencerEditor"), ZString("Step sequencer"), count, steps,
                       generator, nullptr);
  try {
    editor.LoadPreset(preset, nullptr);
  } catch (const ZException&) {
  }
  Check(*count >= 2 && *count <= 32);
  Check(editor.GetQuantization() >= 1 && editor.GetQuantization() <= 100);
  for (int32_t i = 0; i < 32; ++i) Check(std::isfinite(steps[i]) && steps[i] >= -1.0 && steps[i] <= 1.0);
  if (generator)
    for (int32_t i = 0; i < 32; ++i) Check(generator->StepTypes[i] >= 0 && generator->StepTypes[i] <= 36);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZWindowsModule& module = ZHeadlessGUI::Module();
  ZXMLNode preset;
  if (!ZHeadlessGUI::LoadTree(data, size, preset)) return 0;
  ZTestWindow window(module.GetRootControl(), 300, 200);
  Load(window, preset, nullptr);
  static ZSignalGenerator* generator = new ZSignalGenerator;
  for (int32_t& t : generator->StepTypes) t = 0;
  Load(window, preset, generator);
  return 0;
}
