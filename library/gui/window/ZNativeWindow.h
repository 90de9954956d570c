// ZNativeWindow.h
//
// The window system's record of one native window: its drawers and back buffer, the
// platform window, the host window it is embedded in, its DPI scale, the rectangle saved
// by maximizing and the touch state. It is owned by the control's tagged-data table
// under ZControl::kNativeWindowTag and dies with its entry.
//
//   ZNativeWindow* record = ZWindowSystem::FindRecord(control);
//   if (record && record->window) ...
//
// GUI thread.
#pragma once

#include "library/gui/controls/ZTaggedData.h"
#include "library/gui/drawer/ZDrawerToZBitmap.h"
#include "library/gui/graphics/ZBitmap.h"
#include "library/gui/graphics/ZRect.h"
#include "library/gui/opengl/ZDrawerOpenGL.h"

#include <cstdint>

class ZControl;
class ZDeviceContext;

class ZNativeWindow : public ZTaggedObject {
public:
  static constexpr int32_t kTouchSlots = 15;

  ZNativeWindow();
  ~ZNativeWindow() override;

  ZDrawerToZBitmap windowDrawer;
  ZDrawerOpenGL openGLDrawer;
  ZBitmap backBuffer;
  ZDeviceContext* paintContext = nullptr;
  uint64_t window = 0;
  uint64_t hostParent = 0;
  double scale = 1.0;
  ZRect savedRect;
  bool maximized = false;
  bool minimized = false;
  bool embedded = false;
  // The window's style and extended style words (the native layer's values).
  uint32_t style = 0;
  uint32_t exStyle = 0;
  bool visible = false;
  int32_t touchIds[kTouchSlots];
  ZControl* touchTargets[kTouchSlots];
  int32_t lastTapX = 0;
  int32_t lastTapY = 0;
  int64_t lastTapTime = 0;
  int32_t lastTapPointer = -1;
  bool rightClickEmulation = false;
  // The cursor last set on the window (a platform cursor owned elsewhere).
  uint64_t cursor = 0;
  // The window's context and the memory context the back buffer is copied from, kept
  // between paints.
  ZDeviceContext* windowContext = nullptr;
  ZDeviceContext* memoryContext = nullptr;
};
