/*
 * Builds a captioned window whose parent is the root control of the owner's module, or null when
 * the owner or its module is null.
 */
#include "library/gui/editors/ZEnvelopeToolWindow.h"

#include "library/gui/window/ZWindowsModule.h"

namespace {

ZControl* RootOf(ZControl* c) {
  ZWindowsModule* module = c ? c->module : nullptr;
  return module ? module->GetRootControl() : nullptr;
}

} // namespace

ZEnvelopeToolWindow::ZEnvelopeToolWindow(ZControl* owner, const ZString& id, const ZString& caption)
    : ZControl(RootOf(owner), id) {
  // A root placeholder counts like a null owner: the window is created without one.
  CreateAsWindow(owner && !owner->IsRootPlaceholder() ? owner : nullptr, caption, false, ZPoint(0, 0), ZPoint(1, 1),
                 false);
  SetCaption(caption, 2);
}
