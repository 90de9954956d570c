#include "library/gui/pictures/ZBitmapPixelSink.h"

#include "library/gui/graphics/ZBitmap.h"

#include <cstring>

void ZBitmapPixelSink::Clear() { bitmap_.Free(); }

uint32_t* ZBitmapPixelSink::SetSize(int32_t width, int32_t height) {
  // Freed first, so every pixel starts opaque white even at the old size.
  bitmap_.Free();
  bitmap_.SetSize(ZPoint(width, height));
  return bitmap_.Pixels;
}

uint8_t* ZBitmapPixelSink::SetSizeIndexed(int32_t width, int32_t height, const uint32_t* palette) {
  ZColor colors[256];
  for (int i = 0; i < 256; ++i) colors[i] = ZColor::FromValue(palette[i]);
  bitmap_.Free();
  bitmap_.SetSizeIndexedSystem(ZPoint(width, height), colors);
  uint8_t* indexes = bitmap_.GetIndexBytes();
  if (indexes) std::memset(indexes, 0, size_t(width) * size_t(height));
  return indexes;
}

void ZBitmapPixelSink::SetDimensions(int32_t width, int32_t height) {
  bitmap_.Free();
  bitmap_.Width = width < 0 ? 0 : width;
  bitmap_.Height = height < 0 ? 0 : height;
}

void ZBitmapPixelSink::Finish() {
  if (bitmap_.Pixels) bitmap_.SetClipRect(ZRect(0, 0, bitmap_.Width - 1, bitmap_.Height - 1));
}
