// ZWindowProc.h
//
// The window procedure of the toolkit's windows: turns the GUI queue's messages for a
// native window into calls on the window's control (input events, painting from the back
// buffer, size, move, scale, focus, close, dropped files, capture loss, the private show
// and hide messages). Every message runs under the global GUI lock and is refused while
// another thread is inside a counted window-system call.
//
//   queue.RegisterWindow(window, &ZWindowProc);
//
// GUI thread; no exception leaves it.
#pragma once

#include "library/platform/x11/ZPlatformMessage.h"
#include "library/platform/x11/ZPlatformMessageQueue.h"

#include <cstdint>

class ZControl;

int64_t ZWindowProc(const ZPlatformMessage& message);
// The default handling of a message no handler took.
int64_t ZDefWindowProc(const ZPlatformMessage& message);
// Paints the window's dirty controls into its back buffer and shows the rectangle
// (inclusive); an empty rectangle paints nothing.
void PaintNativeWindow(ZControl* control, int32_t left, int32_t top, int32_t right, int32_t bottom);
// The same for the window's update rectangles (exclusive right and bottom): one paint,
// and each rectangle shown on its own.
void PaintNativeWindow(ZControl* control, const ZPlatformMessageQueue::UpdateRects& rects);

// The input handlers.
int64_t WndProcMouse(uint64_t wParam, int64_t lParam, ZControl* control, int32_t kind, int32_t wheelDelta,
                     bool useCurrentPosition, bool activates);
int64_t WndProcTouch(uint32_t message, uint64_t wParam, int64_t lParam, ZControl* control);
int64_t WndProcKey(const ZPlatformMessage& message, ZControl* control, int32_t kind, const char* name);
int64_t WndProcChar(const ZPlatformMessage& message, ZControl* control);
// The first slot holding the pointer id; with allocate the first free one (all 15 taken:
// every slot freed and slot 0 taken); -1 when not found.
int32_t FindTouchPointerSlot(ZControl* control, int32_t pointerId, bool allocate);
