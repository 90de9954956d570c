// ZBitmapPixelSink.h
//
// A ZBitmap as the target of the picture decoders of the io layer: 32-bit pictures in its
// own pixels, indexed ones in its indexed form (palette, index bytes in a system bitmap).
//
//   ZBitmapPixelSink sink(bitmap);
//   ZPNG::Load(sink, stream);
#pragma once

#include "library/io/picture/ZPixelSink.h"

class ZBitmap;

class ZBitmapPixelSink final : public ZPixelSink {
public:
  explicit ZBitmapPixelSink(ZBitmap& bitmap) : bitmap_(bitmap) {}

  void Clear() override;
  uint32_t* SetSize(int32_t width, int32_t height) override;
  uint8_t* SetSizeIndexed(int32_t width, int32_t height, const uint32_t* palette) override;
  void SetDimensions(int32_t width, int32_t height) override;
  // The clip rectangle covers the whole picture.
  void Finish() override;

private:
  ZBitmap& bitmap_;
};
