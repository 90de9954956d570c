/*
 * Wrappers share one counted handle record; the release that takes the last reference frees the
 * record and an owned handle.
 */
#include "library/gui/graphics/ZGdiObject.h"

#include "library/platform/ZGraphicsDevice.h"

ZGdiObject::~ZGdiObject() { ReleaseRecord(); }

void ZGdiObject::ReleaseRecord() {
  ZGdiHandle* record = Record;
  Record = nullptr;
  if (!record) return;
  if (record->References-- > 1) return;
  if (record->Owned && record->Handle) ZGraphicsDevice::Get().DeleteObject(record->Handle);
  record->Handle = nullptr;
  delete record;
}
