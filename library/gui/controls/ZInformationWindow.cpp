/*
 * Builds the window in its constructor: first the window itself, then the content viewer as its
 * client area, then the button row, whose pointers stay null for buttons not made.
 */
#include "library/gui/controls/ZInformationWindow.h"

#include "library/gui/controls/ZButton.h"
#include "library/gui/controls/ZContentViewer.h"
#include "library/gui/window/ZWindowsModule.h"

namespace {

// Falls back to the control itself when it has no module, and to null for a null owner.
ZControl* RootOf(ZControl* c) {
  ZWindowsModule* module = c ? c->module : nullptr;
  return module ? module->GetRootControl() : c;
}

} // namespace

ZInformationWindow::ZInformationWindow(ZControl* owner, const ZString& controlId, const ZContentRef& content,
                                       const ZString& title, bool okCancel)
    : ZControl(RootOf(owner), controlId) {
  // A root placeholder can't own a window, so the new window is then created without an owner.
  ZControl* ownerWindow = owner && !owner->IsRootPlaceholder() ? owner->window : nullptr;
  if (ownerWindow && ownerWindow->IsRootPlaceholder()) ownerWindow = nullptr;
  CreateAsWindow(ownerWindow, title.IsEmpty() ? ZString("Information") : title, false, ZPoint(0, 0), ZPoint(1, 1),
                 false);
  viewer = new ZContentViewer(this, ZString("viewer"), content, true);
  viewer->controlType = 1;
  SetClientControl(viewer);
  if (okCancel)
    cancelButton = AddOkCancelButtons(0, &okButton, nullptr, nullptr);
  else
    closeButton = AddCloseButton(nullptr);
}
