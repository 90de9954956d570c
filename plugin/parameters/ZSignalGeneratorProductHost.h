// ZSignalGeneratorProductHost.h
//
// The signal generator editor's host in the product: the editor's knobs and harmonic
// count button edit the generator through this layer's value kinds (the shape position
// naming its mix, percentages, the integer count), and its preset buttons come from the
// generator's preset manager. With a modulator's shape block the four Normal-page knobs
// follow the block's parameters (attached, their enabled and visible states applied).
// ZGUIValueKinds::Install installs the factory with the other value kinds.
//
//   ZSignalGeneratorEditorHost::SetFactory(&ZSignalGeneratorProductHost::Make);
//   auto* editor = new ZSignalGeneratorEditor(parent, ZString("Shape"));   // knobs, presets
//
// GUI thread.
#pragma once

#include "library/presets/ZSignalGeneratorPresetHost.h"

#include <memory>

class ZShapeSelector;

class ZSignalGeneratorProductHost : public ZSignalGeneratorPresetHost {
public:
  // `block` (may be null) is the shape block whose parameters the knobs follow.
  explicit ZSignalGeneratorProductHost(ZSignalGenerator& generator, ZShapeSelector* block = nullptr);

  ZValueBase* MakeValue(ValueKind kind, double* target) override;
  ZValueBase* MakeCountValue(int32_t* target) override;
  // Percent or phase values (a range across 0 draws its bar from 0), or the averaging.
  ZValueBase* MakeRangeValue(RangeKind kind, double* target, double minimum, double maximum,
                             double defaultValue) override;
  // An enumeration of the names, its default the first.
  ZValueBase* MakeChoiceValue(int32_t* target, const char* const* names, int32_t count) override;
  void AttachShapeParameter(int32_t index, ZControl* knob) override;

  static std::unique_ptr<ZSignalGeneratorEditorHost> Make(ZSignalGenerator& generator);

private:
  ZShapeSelector* block_;
};
