/*
 * Wraps a section handle in a new record and takes its size from the device.
 */
#include "library/gui/graphics/ZSystemBitmap.h"

#include "library/platform/ZGraphicsDevice.h"

ZSystemBitmap::ZSystemBitmap(void* section, void* bits) : Bits(bits) {
  Record = new ZGdiHandle;
  Record->Handle = section;
  if (section && ZGraphicsDevice::Get().GetObjectSize(section, Width, Height)) ClipRect = ZRect(0, 0, Width - 1, Height - 1);
}

// The base destructor calls ReleaseRecord again, finds Record null and returns.
ZSystemBitmap::~ZSystemBitmap() { ReleaseRecord(); }

void ZSystemBitmap::DeleteHandle() {
  if (Record && Record->Handle) ZGraphicsDevice::Get().DeleteObject(Record->Handle);
}
