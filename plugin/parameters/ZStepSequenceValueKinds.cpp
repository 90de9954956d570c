/*
 * Builds the editor's two knob values on the caller's integers; the caller owns the returned
 * objects.
 */
#include "plugin/parameters/ZStepSequenceValueKinds.h"

#include "plugin/parameters/ZIntValue.h"
#include "plugin/parameters/ZSpecialIntValue.h"

ZValueBase* ZStepSequenceValueKinds::MakeCount(int32_t* count) {
  auto* value = new ZIntValue(ZIntValueStorage::Bind(count));
  value->SetDefault(*count);
  value->SetRange(2, 32);
  // Has to follow SetRange, which derives steps from the range and would replace these.
  value->SetSteps(1, 10);
  return value;
}

ZValueBase* ZStepSequenceValueKinds::MakeQuantization(int32_t* levels) {
  return new ZSpecialIntValue(ZIntValueStorage::Bind(levels), 1, ZString("Off"), 1, 100);
}

ZStepSequenceValueKinds& ZStepSequenceValueKinds::Get() {
  static ZStepSequenceValueKinds kinds;
  return kinds;
}
