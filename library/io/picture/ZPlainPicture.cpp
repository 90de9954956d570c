#include "library/io/picture/ZPlainPicture.h"

#include "library/core/string/ZException.h"
#include "library/io/picture/ZIMG.h"
#include "library/io/stream/ZMemoryStream.h"

ZPlainPicture::~ZPlainPicture() = default;

uint32_t ZPlainPicture::GetPixel(int32_t x, int32_t y) const {
  const uint8_t* p = bits_.get() + (int64_t(y) * width_ + x) * 4;
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void ZPlainPicture::SetSize(int32_t width, int32_t height) {
  if (width < 0) width = 0;
  if (height < 0) height = 0;
  const int64_t bytes = int64_t(width) * height * 4;
  if (bytes > kMaxBytes) throw ZException(ZString("Picture is too large."));
  if (width != width_ || height != height_ || !bits_) {
    bits_.reset();
    if (bytes > 0) bits_.reset(new uint8_t[size_t(bytes)]);
  }
  width_ = width;
  height_ = height;
}

void ZPlainPicture::SetDimensions(int32_t width, int32_t height) {
  bits_.reset();
  width_ = width < 0 ? 0 : width;
  height_ = height < 0 ? 0 : height;
}

void ZPlainPicture::Register(const ZString& name, const void* data, int32_t size) {
  auto& table = ZSharedResources::Instance().Pictures();
  if (table.Find(name) != nullptr) return;
  std::unique_ptr<ZPlainPicture> picture(new ZPlainPicture);
  ZMemoryStream in;
  in.Attach(data, size);
  ZIMG::Load(*picture, in);
  table.Set(name, picture.release());
}

ZPlainPicture* ZPlainPicture::Find(const ZString& name) {
  return static_cast<ZPlainPicture*>(ZSharedResources::Instance().Pictures().Find(name));
}
