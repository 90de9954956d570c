// ZPlainPicture.h
//
// A decoded 32-bit picture: width x height pixels, row by row from the top, each as the
// bytes blue, green, red, alpha. The picture readers fill it and the process-wide picture
// table keeps the product's skin pictures in it by name.
//
//   ZPlainPicture picture;
//   ZIMG::Load(picture, stream);
//   uint32_t argb = picture.GetPixel(0, 0);      // 0xAARRGGBB
//   ZPlainPicture::Register(ZString("Logo"), data, size);
//
// Not synchronised. SetSize allocates; pictures above kMaxBytes of pixels are refused so
// a header from outside cannot ask for unbounded memory.
#pragma once

#include "library/core/string/ZString.h"
#include "library/io/module/ZSharedResources.h"

#include <cstdint>
#include <memory>

class ZPlainPicture : public ZRegisteredObject {
public:
  static constexpr int64_t kMaxBytes = int64_t(256) << 20;

  ZPlainPicture() = default;
  ~ZPlainPicture() override;

  int32_t GetWidth() const { return width_; }
  int32_t GetHeight() const { return height_; }
  int64_t GetPixelCount() const { return int64_t(width_) * height_; }
  bool HasPixels() const { return bits_ != nullptr; }
  uint8_t* GetBits() { return bits_.get(); }
  const uint8_t* GetBits() const { return bits_.get(); }
  // 0xAARRGGBB of a pixel inside the picture.
  uint32_t GetPixel(int32_t x, int32_t y) const;

  // Room for width x height pixels, content undefined (no pixels when either is 0).
  // Throws "Picture is too large." above kMaxBytes; negative sizes count as 0.
  void SetSize(int32_t width, int32_t height);
  // Only the size, without pixels: what a header tells before the picture is decoded.
  void SetDimensions(int32_t width, int32_t height);

  // Decodes a ZIMG picture at once and keeps it in the process-wide picture table under
  // the name; a name already there keeps its picture. The decoder's failures propagate
  // and register nothing.
  static void Register(const ZString& name, const void* data, int32_t size);
  // The registered picture of that name (case and accents ignored), or null.
  static ZPlainPicture* Find(const ZString& name);

private:
  int32_t width_ = 0;
  int32_t height_ = 0;
  std::unique_ptr<uint8_t[]> bits_;
};
