#include "library/gui/graphics/ZDeviceContext.h"

#include "library/core/string/ZException.h"
#include "library/gui/graphics/ZGdiObject.h"
#include "library/platform/ZGraphicsDevice.h"

namespace {

[[noreturn]] void ThrowNotInitialized() { throw ZException("Specified GDI object is not initialized."); }
[[noreturn]] void ThrowGdiError() { throw ZException("GDI operation error.", ZException::kGraphics); }

} // namespace

ZDeviceContext::ZDeviceContext(uint64_t window) { Open(window); }

ZDeviceContext::ZDeviceContext(const ZDeviceContext& other) : Record(other.Record) {
  if (Record) ++Record->References;
}

ZDeviceContext& ZDeviceContext::operator=(const ZDeviceContext& other) {
  if (other.Record == Record) return *this;
  if (other.Record) ++other.Record->References;
  ReleaseRecord();
  Record = other.Record;
  return *this;
}

ZDeviceContext::~ZDeviceContext() { ReleaseRecord(); }

void ZDeviceContext::ReleaseRecord() {
  ZGdiHandle* record = Record;
  Record = nullptr;
  if (!record) return;
  if (record->References-- > 1) return;
  if (record->Owned && record->Handle) {
    ZGraphicsDevice& device = ZGraphicsDevice::Get();
    if (record->WindowContext)
      device.ReleaseWindowContext(record->Window, record->Handle);
    else
      device.DeleteContext(record->Handle);
  }
  record->Handle = nullptr;
  delete record;
}

void ZDeviceContext::Open(uint64_t window) {
  ReleaseRecord();
  auto* record = new ZGdiHandle;
  record->WindowContext = 1;
  record->Window = window;
  Record = record;
  record->Handle = ZGraphicsDevice::Get().GetWindowContext(window);
  if (!record->Handle) {
    // Also thrown from the constructor, where no destructor would free the record.
    ReleaseRecord();
    throw ZException("Could create device context for a window.");
  }
}

void ZDeviceContext::CreateCompatible(const ZDeviceContext& other) {
  void* otherHandle = other.GetHandle();
  ReleaseRecord();
  auto* record = new ZGdiHandle;
  Record = record;
  record->Handle = ZGraphicsDevice::Get().CreateCompatibleContext(otherHandle);
  if (!record->Handle) {
    ReleaseRecord();
    throw ZException("Could not create compatible device context.");
  }
}

void ZDeviceContext::Adopt(void* handle) {
  ReleaseRecord();
  auto* record = new ZGdiHandle;
  record->Handle = handle;
  record->Owned = 0;
  Record = record;
}

void ZDeviceContext::Close() { ReleaseRecord(); }

void ZDeviceContext::Select(ZGdiObject& object) {
  if (!object.Record || !object.Record->Handle) ThrowNotInitialized();
  int32_t error = 0;
  void* previous = ZGraphicsDevice::Get().SelectObject(GetHandle(), object.Record->Handle, error);
  if (error != 0) ThrowGdiError();
  object.Record->PreviousObject = previous;
}

void ZDeviceContext::Deselect(ZGdiObject& object) {
  if (!object.Record) ThrowNotInitialized();
  // A fresh memory context starts with nothing selected (null): that state is put back
  // too, so the context never keeps a section its bitmap may free.
  int32_t error = 0;
  ZGraphicsDevice::Get().SelectObject(GetHandle(), object.Record->PreviousObject, error);
}

void ZDeviceContext::DrawFocusRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  // The device takes the right and bottom edges exclusive.
  const int32_t r = right == INT32_MAX ? right : right + 1;
  const int32_t b = bottom == INT32_MAX ? bottom : bottom + 1;
  if (!ZGraphicsDevice::Get().DrawFocusRect(GetHandle(), left, top, r, b)) ThrowGdiError();
}

void ZDeviceContext::BitBlt(int32_t x, int32_t y, int32_t width, int32_t height, const ZDeviceContext& source,
                            int32_t sx, int32_t sy, uint32_t rop) {
  if (!ZGraphicsDevice::Get().BitBlt(GetHandle(), x, y, width, height, source.GetHandle(), sx, sy, rop))
    ThrowGdiError();
}
