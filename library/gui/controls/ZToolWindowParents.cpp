/*
 * Both lookups accept null. Without a module the parent falls back to the control itself, while
 * the owner falls back to null.
 */
#include "library/gui/controls/ZToolWindowParents.h"

#include "library/gui/controls/ZControl.h"
#include "library/gui/window/ZWindowsModule.h"

ZControl* ZToolWindowParent(ZControl* control) {
  ZWindowsModule* module = control ? control->module : nullptr;
  return module ? module->GetRootControl() : control;
}

ZControl* ZToolWindowOwner(ZControl* control) {
  ZControl* w = control && !control->IsRootPlaceholder() ? control->window : nullptr;
  return w && w->IsRootPlaceholder() ? nullptr : w;
}
