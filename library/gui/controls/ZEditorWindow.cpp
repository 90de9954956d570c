/*
 * One class, two forms: the public constructor turns the control into a window and sets its flags,
 * while the tagged one behind MakeChild leaves it a plain child.
 */
#include "library/gui/controls/ZEditorWindow.h"

#include "library/gui/window/ZWindowsModule.h"

namespace {

// Yields null for a null control or module, and the base constructor then gets a null parent.
ZControl* RootOf(ZControl* c) {
  ZWindowsModule* module = c ? c->module : nullptr;
  return module ? module->GetRootControl() : nullptr;
}

} // namespace

ZEditorWindow::ZEditorWindow(ZControl* ownerControl, const ZString& windowId) : ZControl(RootOf(ownerControl), windowId) {
  // A root placeholder is not taken as owner; the window then gets none.
  ZControl* ownerWindow = ownerControl && !ownerControl->IsRootPlaceholder() ? ownerControl : nullptr;
  CreateAsWindow(ownerWindow, ZString(), true, ZPoint(0, 0), ZPoint(1, 1), false);
  SetFlag(kFlagMoveToScreenCenter, false);
  SetFlag(kFlagAutoSaveState, false);
  SetFlag(kFlagActivateOnAnyMouse, true);
  SetFlag(kFlagDeactivationEndsModal, true);
  SetFlag(kFlagLeftPressHandled, false);
  captionType = 0;
  Refresh();
  controlType = 23;
}

ZEditorWindow::ZEditorWindow(ZControl* parent, const ZString& id, ChildTag) : ZControl(parent, id) { controlType = 6; }

ZEditorWindow* ZEditorWindow::MakeChild(ZControl* parent, const ZString& id) {
  return new ZEditorWindow(parent, id, ChildTag{});
}
