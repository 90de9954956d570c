/*
 * Keeps a picture in memory as 32-bit pixels. While an indexed one is being decoded it has both
 * buffers: SetSizeIndexed adds index bytes beside the colours, and Finish looks each index up in
 * the palette and frees them.
 */
#include "library/io/picture/ZPlainPicture.h"

#include "library/core/string/ZException.h"

#include <cstring>

ZPlainPicture::~ZPlainPicture() = default;

uint32_t ZPlainPicture::GetPixel(int32_t x, int32_t y) const {
  // The position must lie inside a picture with pixels; at width 5, pixel (2, 1) is word 7.
  return bits_[size_t(int64_t(y) * width_ + x)];
}

void ZPlainPicture::Clear() {
  bits_.reset();
  indexes_.reset();
  width_ = height_ = 0;
}

uint32_t* ZPlainPicture::SetSize(int32_t width, int32_t height) {
  if (width < 0) width = 0;
  if (height < 0) height = 0;
  const int64_t bytes = int64_t(width) * height * 4;
  if (bytes > kMaxBytes) throw ZException(ZString("Picture is too large."));
  indexes_.reset();
  // An existing buffer of the same size is reused. Otherwise the old one is freed before the new
  // one is allocated.
  if (width != width_ || height != height_ || !bits_) {
    bits_.reset();
    if (bytes > 0) bits_.reset(new uint32_t[size_t(bytes / 4)]);
  }
  width_ = width;
  height_ = height;
  if (bits_) std::memset(bits_.get(), 0xFF, size_t(bytes));
  return bits_.get();
}

uint8_t* ZPlainPicture::SetSizeIndexed(int32_t width, int32_t height, const uint32_t* palette) {
  SetSize(width, height);
  if (!bits_) return nullptr;
  std::memcpy(palette_, palette, sizeof palette_);
  indexes_.reset(new uint8_t[size_t(width_) * size_t(height_)]());
  return indexes_.get();
}

void ZPlainPicture::SetDimensions(int32_t width, int32_t height) {
  bits_.reset();
  indexes_.reset();
  width_ = width < 0 ? 0 : width;
  height_ = height < 0 ? 0 : height;
}

void ZPlainPicture::Finish() {
  if (!indexes_) return;
  const int64_t count = GetPixelCount();
  for (int64_t i = 0; i < count; ++i) bits_[size_t(i)] = palette_[indexes_[size_t(i)]];
  indexes_.reset();
}
