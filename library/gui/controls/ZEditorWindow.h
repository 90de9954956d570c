// ZEditorWindow.h
//
// The popup window of the context menus of value controls and graphs: a control made a
// window under the module's root, without caption, not centred and without saved state,
// that activates on any mouse message and ends with result 2 when it loses activation.
//
//   auto* popup = new ZEditorWindow(valueControl, "ValueEditor");
//   popup->ShowModal();
//
// The "editor" element of GUI descriptions builds the same class as an ordinary child
// control of type 6 ("editor"), not as a window:
//
//   ZEditorWindow* panel = ZEditorWindow::MakeChild(parent, "Editor");
//
// GUI thread.
#pragma once

#include "library/gui/controls/ZControl.h"

class ZEditorWindow : public ZControl {
public:
  ZEditorWindow(ZControl* ownerControl, const ZString& id);
  static ZEditorWindow* MakeChild(ZControl* parent, const ZString& id);

private:
  struct ChildTag {};
  ZEditorWindow(ZControl* parent, const ZString& id, ChildTag);
};
