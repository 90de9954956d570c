// ZStepSequenceValueKinds.h
//
// The step-sequence editor's knob values, made from this layer's integer kinds: the step
// count (2..32, a list) and the quantization (1..100, 1 reading "Off"). ZGUIValueKinds
// installs them with the other value kinds.
//
//   ZStepSequenceValues::Install(&ZStepSequenceValueKinds::Get());
//
// GUI thread.
#pragma once

#include "library/gui/editors/ZStepSequence.h"

class ZStepSequenceValueKinds final : public ZStepSequenceValues {
public:
  ZValueBase* MakeCount(int32_t* count) override;
  ZValueBase* MakeQuantization(int32_t* levels) override;

  static ZStepSequenceValueKinds& Get();
};
