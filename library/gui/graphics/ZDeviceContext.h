// ZDeviceContext.h
//
// A device context of the window system: a window's (or the screen's, for no window), or
// a memory context compatible with another into which a ZSystemBitmap is selected to be
// copied to the window. Wrappers copied from one another share a ZGdiHandle record; the
// last one to let go closes an owned context. A context the platform lends (the paint
// context) is adopted without ownership.
//
//   ZDeviceContext window(windowId);            // throws without a window system
//   ZDeviceContext memory;
//   memory.CreateCompatible(window);
//   memory.Select(*back.SystemBitmap);
//   window.BitBlt(x, y, w, h, memory, x, y, ZGraphicsDevice::kSourceCopy);
//   memory.Deselect(*back.SystemBitmap);
//
// Failures throw ZException with the texts below (GDI failures with code 0x300). GUI
// thread only.
#pragma once

#include "library/gui/graphics/ZGdiHandle.h"

#include <cstdint>

class ZGdiObject;

class ZDeviceContext {
public:
  // An empty wrapper.
  ZDeviceContext() = default;
  // Open(window).
  explicit ZDeviceContext(uint64_t window);
  // Shares the other wrapper's record.
  ZDeviceContext(const ZDeviceContext& other);
  ZDeviceContext& operator=(const ZDeviceContext& other);
  virtual ~ZDeviceContext();

  // The context of a window (0: the screen). Throws "Could create device context for a
  // window." when there is none.
  void Open(uint64_t window);
  // A memory context compatible with other's. Throws "Could not create compatible device
  // context." when the device refuses.
  void CreateCompatible(const ZDeviceContext& other);
  // Wraps a context the platform lends: closing the wrapper leaves it alone.
  void Adopt(void* handle);
  // Closes an owned handle (a window context released to its window, any other deleted)
  // and drops this wrapper's record.
  virtual void Close();

  // Selects the object, remembering the one selected before. Throws "Specified GDI object
  // is not initialized." for an object without a handle (nothing changes), "GDI operation
  // error." (0x300) when the device refuses.
  void Select(ZGdiObject& object);
  // Puts back what Select replaced. "Specified GDI object is not initialized." without a
  // record.
  void Deselect(ZGdiObject& object);
  // The dotted inverting frame of the inclusive rectangle. "GDI operation error." (0x300).
  void DrawFocusRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
  // Copies from the source context. "GDI operation error." (0x300).
  void BitBlt(int32_t x, int32_t y, int32_t width, int32_t height, const ZDeviceContext& source, int32_t sx,
              int32_t sy, uint32_t rop);

  void* GetHandle() const { return Record ? Record->Handle : nullptr; }

  ZGdiHandle* Record = nullptr;

private:
  void ReleaseRecord();
};
