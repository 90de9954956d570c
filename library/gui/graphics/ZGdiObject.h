// ZGdiObject.h
//
// A wrapper of a drawing object handle of the window system (see ZGraphicsDevice), the
// base of ZSystemBitmap. The handle lives in a shared ZGdiHandle record; the last wrapper
// to let go deletes an owned handle.
//
// GUI thread only.
#pragma once

#include "library/gui/graphics/ZGdiHandle.h"

class ZGdiObject {
public:
  ZGdiObject() = default;
  ZGdiObject(const ZGdiObject&) = delete;
  ZGdiObject& operator=(const ZGdiObject&) = delete;
  // Releases the record (an owned handle deleted with the device's DeleteObject).
  virtual ~ZGdiObject();

  // Deletes the handle with the device (the record keeps pointing at it: callers clear it).
  virtual void DeleteHandle() = 0;

  void* GetHandle() const { return Record ? Record->Handle : nullptr; }

  ZGdiHandle* Record = nullptr;

protected:
  // Drops this wrapper's share of the record.
  void ReleaseRecord();
};
