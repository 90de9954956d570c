// ZStepSequencePresets.h
//
// The step-sequence editor's preset bar: a preset manager of type "ZStepSequence" for the
// window, with the random-preset button, the bar and the Copy and Paste buttons; the
// window keeps the manager for its lifetime.
//
//   ZStepSequence::InstallPresetBar(&ZStepSequencePresets::Build);    // once, by the product
//
// GUI thread.
#pragma once

#include "library/core/sync/ZEventReceiver.h"

#include <memory>

class ZStepSequence;

class ZStepSequencePresets {
public:
  static std::unique_ptr<ZEventReceiver> Build(ZStepSequence& window);
};
