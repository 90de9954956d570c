// ZPlainPicture.h
//
// A decoded 32-bit picture outside the GUI: width x height pixels, row by row from the
// top, each as the bytes blue, green, red, alpha. Every picture decoder of this layer
// fills it (an indexed picture is turned into colours when the decoder finishes).
//
//   ZPlainPicture picture;
//   ZIMG::Load(picture, stream);
//   uint32_t argb = picture.GetPixel(0, 0);      // 0xAARRGGBB
//
// Not synchronised. SetSize allocates; pictures above kMaxBytes of pixels are refused so
// a header from outside cannot ask for unbounded memory.
#pragma once

#include "library/io/picture/ZPixelSink.h"

#include <cstdint>
#include <memory>

class ZPlainPicture : public ZPixelSink {
public:
  static constexpr int64_t kMaxBytes = ZPixelSink::kMaxBytes;

  ZPlainPicture() = default;
  ~ZPlainPicture() override;

  int32_t GetWidth() const { return width_; }
  int32_t GetHeight() const { return height_; }
  int64_t GetPixelCount() const { return int64_t(width_) * height_; }
  bool HasPixels() const { return bits_ != nullptr; }
  uint8_t* GetBits() { return reinterpret_cast<uint8_t*>(bits_.get()); }
  const uint8_t* GetBits() const { return reinterpret_cast<const uint8_t*>(bits_.get()); }
  // 0xAARRGGBB of a pixel inside the picture.
  uint32_t GetPixel(int32_t x, int32_t y) const;

  // The pixel sink: room for width x height pixels, every byte 0xFF (no pixels when
  // either is 0 or less). Throws "Picture is too large." above kMaxBytes.
  void Clear() override;
  uint32_t* SetSize(int32_t width, int32_t height) override;
  // Indexed pictures are kept as indexes until Finish turns them into colours.
  uint8_t* SetSizeIndexed(int32_t width, int32_t height, const uint32_t* palette) override;
  // Only the size, without pixels: what a header tells before the picture is decoded.
  void SetDimensions(int32_t width, int32_t height) override;
  void Finish() override;

private:
  int32_t width_ = 0;
  int32_t height_ = 0;
  std::unique_ptr<uint32_t[]> bits_;
  std::unique_ptr<uint8_t[]> indexes_;
  uint32_t palette_[256] = {};
};
