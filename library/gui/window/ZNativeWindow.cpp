/*
 * Sets up a window record with free touch slots and its own back buffer as drawing target, and
 * deletes its two kept device contexts.
 */
#include "library/gui/window/ZNativeWindow.h"

#include "library/gui/graphics/ZDeviceContext.h"

ZNativeWindow::ZNativeWindow() {
  savedRect = ZRect(0, 0, -1, -1);
  for (int32_t i = 0; i < kTouchSlots; ++i) {
    touchIds[i] = -1;
    touchTargets[i] = nullptr;
  }
  windowDrawer.Target = &backBuffer;
}

ZNativeWindow::~ZNativeWindow() {
  delete memoryContext;
  delete windowContext;
}
