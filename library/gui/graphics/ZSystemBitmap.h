// ZSystemBitmap.h
//
// An image section of the window system attached to a ZBitmap, so the bitmap can be shown
// (selected into a memory ZDeviceContext and copied to a window). Its memory is either
// the bitmap's own pixels (ZBitmap::SetSizeSystem, the window's back buffer) or a
// separate plain or premultiplied copy (CreateSystemBitmap, CreateAlphaSystemBitmap).
//
//   ZBitmap back;
//   back.SetSizeSystem(ZPoint(64, 48));      // back.Pixels == back.SystemBitmap->Bits
//
// GUI thread only.
#pragma once

#include "library/gui/graphics/ZGdiObject.h"
#include "library/gui/graphics/ZRect.h"

#include <cstdint>

class ZSystemBitmap : public ZGdiObject {
public:
  // Takes the section handle over (owned); size and clip rectangle come from the device,
  // (0, 0, -1, -1) for no handle. bits is the section's memory (null for none).
  ZSystemBitmap(void* section, void* bits);
  ~ZSystemBitmap() override;

  void DeleteHandle() override;

  int32_t Width = 0;
  int32_t Height = 0;
  ZRect ClipRect;
  // The section's memory (32-bit pixels or 8-bit indices, rows packed).
  void* Bits = nullptr;
};
