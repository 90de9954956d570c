// ZGraphicsDevice.h
//
// The drawing-surface services the GUI's device-context wrappers stand on: contexts of a
// window or the screen, memory contexts that hold one selected image, image sections
// (32-bit pixels, or 8-bit indices with a 256-colour table) whose memory the bitmaps use
// directly, the copy of a rectangle to the screen and the focus rectangle. Handles are
// opaque pointers; null means none or failure.
//
// The default device is the X11 one (library/platform/x11/): a window context is a
// drawable with a graphics context, a section is the memory of an X image (MIT-SHM when
// the server offers it, else the heap) and a copy is XPutImage/XShmPutImage. Sections
// need no server: without one they live on the heap, and only showing them fails. Tests
// install a device of their own (a recorder deriving from the default).
//
//   ZGraphicsDevice& device = ZGraphicsDevice::Get();
//   void* bits = nullptr;
//   void* section = device.CreateSection32(64, 48, &bits);   // bits: 64 x 48 x 4 bytes
//
// GUI thread only, like the wrappers above it.
#pragma once

#include <cstdint>

class ZGraphicsDevice {
public:
  // The raster operation of a plain copy.
  static constexpr uint32_t kSourceCopy = 0x00CC0020;

  virtual ~ZGraphicsDevice() = default;

  // The context of a window (0: the screen, the root window); null when there is no
  // window system or the window is unknown.
  virtual void* GetWindowContext(uint64_t window) = 0;
  virtual void ReleaseWindowContext(uint64_t window, void* context) = 0;
  // A memory context that images are selected into; null on failure.
  virtual void* CreateCompatibleContext(void* other) = 0;
  // Deletes a memory context (or an object, for a handle that is not a context).
  virtual void DeleteContext(void* context) = 0;
  // Selects an object (a section, or null for the context's initial state) and returns
  // the one selected before. error becomes non-zero when the device refused.
  virtual void* SelectObject(void* context, void* object, int32_t& error) = 0;
  // A one-pixel dotted rectangle drawn by inverting, (left, top) inclusive, (right,
  // bottom) exclusive. False on failure.
  virtual bool DrawFocusRect(void* context, int32_t left, int32_t top, int32_t right, int32_t bottom) = 0;
  // Copies width x height pixels from (sx, sy) of the source context (its selected
  // section, or its window) to (x, y) of this context. False on failure or an unknown
  // raster operation.
  virtual bool BitBlt(void* context, int32_t x, int32_t y, int32_t width, int32_t height, void* source, int32_t sx,
                      int32_t sy, uint32_t rop) = 0;

  // A section of width x height 32-bit pixels, rows of width x 4 bytes top to bottom; bits
  // receives its memory. Null (and bits null) on failure.
  virtual void* CreateSection32(int32_t width, int32_t height, void** bits) = 0;
  // A section of 8-bit indices, rows of width bytes, with its own copy of the 256-colour
  // table (0xAARRGGBB words).
  virtual void* CreateSection8(int32_t width, int32_t height, void** bits, const uint32_t* palette) = 0;
  virtual void DeleteObject(void* object) = 0;
  // The size of a section; false for an unknown handle.
  virtual bool GetObjectSize(void* object, int32_t& width, int32_t& height) = 0;

  // The device in use (the X11 device unless a test installed another).
  static ZGraphicsDevice& Get();
  // Installs a device (null restores the default) and returns the previous one.
  static ZGraphicsDevice* Install(ZGraphicsDevice* device);
  // The X11 device itself, for devices that wrap it.
  static ZGraphicsDevice& Default();
};
