// ZX11GraphicsDevice.h
//
// The X11 drawing-surface device (see ZGraphicsDevice): window contexts are the window's
// drawable with a graphics context of their own, memory contexts hold the selected
// section, sections are the memory of X images (an MIT-SHM segment when the server offers
// it and accepts the attachment, else 32-byte-aligned heap memory, which also serves
// without a server), and a copy from a memory context puts the section's rectangle on the
// window (8-bit sections are converted through their colour table on the way).
//
// Only the plain copy (kSourceCopy) is supported. GUI thread only.
#pragma once

#include "library/platform/ZGraphicsDevice.h"

class ZX11GraphicsDevice : public ZGraphicsDevice {
public:
  void* GetWindowContext(uint64_t window) override;
  void ReleaseWindowContext(uint64_t window, void* context) override;
  void* CreateCompatibleContext(void* other) override;
  void DeleteContext(void* context) override;
  void* SelectObject(void* context, void* object, int32_t& error) override;
  bool DrawFocusRect(void* context, int32_t left, int32_t top, int32_t right, int32_t bottom) override;
  bool BitBlt(void* context, int32_t x, int32_t y, int32_t width, int32_t height, void* source, int32_t sx, int32_t sy,
              uint32_t rop) override;
  void* CreateSection32(int32_t width, int32_t height, void** bits) override;
  void* CreateSection8(int32_t width, int32_t height, void** bits, const uint32_t* palette) override;
  void DeleteObject(void* object) override;
  bool GetObjectSize(void* object, int32_t& width, int32_t& height) override;

  // True when the section's memory is a shared-memory segment of the server.
  static bool IsSharedSection(void* object);
};
