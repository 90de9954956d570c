/*
 * Runs the modal question for a value's text and reports a confirmed answer through an event, at
 * once and on the caller's stack.
 */
#include "library/gui/controls/ZValueEditor.h"

#include "library/gui/window/ZCursorOverrideGuard.h"
#include "library/io/ui/ZDialogHandler.h"
#include "library/io/ui/ZValueBase.h"

ZValueEditor::ZValueEditor(ZControl* ownerControl, const ZString& editorId, const ZString& promptText,
                           const ZString& initialText, ZValueBase* value)
    : ZEditDialog(ownerControl, editorId, promptText, initialText, true), prompt(promptText), text(initialText) {
  if (value) value->AddEditorPanel(this);
}

ZValueEditor::~ZValueEditor() { resultEvent.CancelPending(); }

void ZValueEditor::Show() {
  // The forced cursor and any capture give way to the window for the question.
  ZCursorOverrideGuard normalCursors;
  if (RunModalDialog(this) != 1) return;
  // Stored before the event fires, because receivers read it through the editor in the payload.
  text = GetText();
  resultEvent.ExecuteImmediately({nullptr, this, 0});
}
