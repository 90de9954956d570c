// ZStepSequencerWindow.h
//
// The signal generator editor's step sequencer: the step-sequence editor window over the
// editor's generator (its step values, count, shapes, base and quantization edited in
// place), with its own id, caption and help. The editor opens one at a time from the
// step "Edit" button and regenerates whenever the window reports a change.
//
//   auto* window = new ZStepSequencerWindow(editor);
//   window->changeEvent.Subscribe(editor, &ZSignalGeneratorEditor::ApplyChange);
//   window->ShowWindow();
//
// GUI thread.
#pragma once

#include "library/gui/editors/ZStepSequence.h"

class ZSignalGeneratorEditor;

class ZStepSequencerWindow : public ZStepSequence {
public:
  explicit ZStepSequencerWindow(ZSignalGeneratorEditor* editor);
};
