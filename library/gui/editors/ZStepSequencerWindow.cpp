/*
 * Binds the step sequence editor to the generator of a signal generator editor, so that edits go
 * straight into that generator's count and step values.
 */
#include "library/gui/editors/ZStepSequencerWindow.h"

#include "library/gui/editors/ZSignalGeneratorEditor.h"

namespace {

const char kHelp[] =
    "<name>Signal generator step sequencer editor</name> controls the step sequencer shape. Each step has its own "
    "value and shape. Classic rectangular steps give a rough output, so you may want to use the <name>Smooth</name> "
    "parameter to smooth it out; that costs a little more CPU, which matters only when signal generator parameters "
    "are modulated.";

} // namespace

// The editor passed in is both parent control and owner; its generator must outlive this window,
// because the base class keeps pointers into it.
ZStepSequencerWindow::ZStepSequencerWindow(ZSignalGeneratorEditor* editor)
    : ZStepSequence(editor, ZString("SignalGenerator_StepSequencer"), ZString("Step sequencer"),
                    &editor->GetGenerator().StepItemCount, editor->GetGenerator().Settings.StepValues,
                    &editor->GetGenerator(), editor) {
  SetHelp(ZString(kHelp));
}
