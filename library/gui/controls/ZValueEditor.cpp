#include "library/gui/controls/ZValueEditor.h"

#include "library/gui/window/ZCursorOverrideGuard.h"
#include "library/io/ui/ZDialogHandler.h"

ZValueEditor::ZValueEditor(ZControl* ownerControl, const ZString& editorId, const ZString& promptText,
                           const ZString& initialText)
    : ZEditorWindow(ownerControl, editorId), prompt(promptText), text(initialText) {}

ZValueEditor::~ZValueEditor() { resultEvent.CancelPending(); }

void ZValueEditor::Show() {
  // The forced cursor and any capture give way to the window for the question.
  ZCursorOverrideGuard normalCursors;
  if (RunModalDialog(this) == 1) resultEvent.ExecuteImmediately({nullptr, this, 0});
}
