/*
 * Creates the values that the signal generator editor's controls show and edit. Each is bound to
 * the caller's own number, so edits write straight into it and the number has to outlive the
 * value. The caller owns the returned pointer, and gets null when there is no target. Given a
 * shape block, the host can also attach knobs to the block's parameters.
 */
#include "plugin/parameters/ZSignalGeneratorProductHost.h"

#include "library/gui/controls/ZControl.h"
#include "plugin/modulation/ZShapeSelector.h"
#include "plugin/parameters/ZIntValue.h"
#include "plugin/parameters/ZPercentValue.h"
#include "plugin/parameters/ZEnumValue.h"
#include "plugin/parameters/ZPhaseValue.h"
#include "plugin/parameters/ZValueCurves.h"
#include "plugin/parameters/ZShapeValue.h"

#include <memory>

namespace {

// Built on first use and shared by every value made here.
const ZString& ValueId() {
  static const ZString id("value");
  return id;
}

} // namespace

ZSignalGeneratorProductHost::ZSignalGeneratorProductHost(ZSignalGenerator& generator, ZShapeSelector* block)
    : ZSignalGeneratorPresetHost(generator), block_(block) {}

ZValueBase* ZSignalGeneratorProductHost::MakeValue(ValueKind kind, double* target) {
  if (!target) return nullptr;
  if (kind == kShapeValue) {
    auto value = std::make_unique<ZShapeValue>(ZValueStorage::Bind(target, true));
    // The constructor took the bound number as the default; this replaces it with the position of
    // "Sine".
    value->SetDefault(5.0);
    // Snaps the bound number to the 0.01 quantum, which construction leaves out.
    value->Clamp();
    value->SetId(ValueId());
    return value.release();
  }
  // Every kind other than the shape becomes a percentage over 0..1.
  auto value = std::make_unique<ZPercentValue>(ZValueStorage::Bind(target, true), 0.0, 1.0);
  value->SetDefault(0.0);
  value->SetId(ValueId());
  return value.release();
}

ZValueBase* ZSignalGeneratorProductHost::MakeCountValue(int32_t* target) {
  if (!target) return nullptr;
  auto value = std::make_unique<ZIntValue>(ZIntValue::Storage::Bind(target, true));
  // The range limits the count the editor was given (a stored 300 shows 256).
  value->SetRange(1, 256);
  value->SetDefault(32);
  value->SetId(ValueId());
  return value.release();
}

ZValueBase* ZSignalGeneratorProductHost::MakeRangeValue(RangeKind kind, double* target, double minimum, double maximum,
                                                        double defaultValue) {
  // Written as a negation so that a NaN bound is refused along with an empty or reversed range.
  if (!target || !(maximum > minimum)) return nullptr;
  std::unique_ptr<ZValue> value;
  if (kind == kAveragingRange) {
    // The square law gives small numbers more of the travel: the lower half of 1..256 covers just
    // 1..64.75.
    value = std::make_unique<ZSquareRootCurveT<ZValue>>(ZValueStorage::Bind(target, true), minimum, maximum);
    value->SetFormat(ZString("{0.1}x"));
  } else if (kind == kPhaseRange)
    value = std::make_unique<ZPhaseValue>(ZValueStorage::Bind(target, true), minimum, maximum);
  else
    value = std::make_unique<ZPercentValue>(ZValueStorage::Bind(target, true), minimum, maximum);
  value->SetDefault(defaultValue);
  // The origin is the position of 0: a range of -1..3 gives 1 / 4 = 0.25.
  if (minimum < 0.0 && maximum > 0.0) value->SetOrigin(-minimum / (maximum - minimum));
  value->SetId(ValueId());
  return value.release();
}

ZValueBase* ZSignalGeneratorProductHost::MakeChoiceValue(int32_t* target, const char* const* names, int32_t count) {
  if (!target || !names || count <= 0) return nullptr;
  auto value = std::make_unique<ZEnumValue>(ZIntValueStorage::Bind(target, true));
  value->SetOptions(names, count);
  value->SetDefault(0);
  // Has to follow SetOptions, since the names set the limit: with three of them a stored 7 becomes
  // 2.
  value->Clamp();
  value->SetId(ValueId());
  return value.release();
}

void ZSignalGeneratorProductHost::AttachShapeParameter(int32_t index, ZControl* knob) {
  if (!block_ || !knob || index < 0 || index > 3) return;
  // The order here gives the index its meaning, and the guard above has to match the array's
  // length.
  ZParameter* parameters[4] = {&block_->ShapeParameter, &block_->CustomMorph, &block_->StepSequencer,
                               &block_->Smoothness};
  ZParameter* p = parameters[index];
  p->AttachControl(knob);
  // The enabled and visible bits live in different flag sets, so each mask fits only its own
  // getter.
  knob->SetEnabled((p->GetFlags() & ZParameterBase::kControlEnabled) != 0);
  knob->SetVisible((p->GetSecondFlags() & ZParameterBase::kControlVisible) != 0);
}

std::unique_ptr<ZSignalGeneratorEditorHost> ZSignalGeneratorProductHost::Make(ZSignalGenerator& generator) {
  // No block is passed, so AttachShapeParameter does nothing on a host made here.
  return std::make_unique<ZSignalGeneratorProductHost>(generator);
}
