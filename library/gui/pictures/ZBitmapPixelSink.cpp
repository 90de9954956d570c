/*
 * Lets picture decoders write straight into a bitmap: they ask for a size, fill the memory they
 * get back, and leave ownership with the bitmap, while Finish resets the clip rectangle once the
 * pixels are there.
 */
#include "library/gui/pictures/ZBitmapPixelSink.h"

#include "library/gui/graphics/ZBitmap.h"

#include <cstring>

void ZBitmapPixelSink::Clear() { bitmap_.Free(); }

uint32_t* ZBitmapPixelSink::SetSize(int32_t width, int32_t height) {
  // A 32-bit bitmap of the size already keeps its memory (a picture decoded again); every
  // pixel starts opaque white either way.
  const bool reuse = bitmap_.Pixels && !bitmap_.Indexed && !bitmap_.SystemBitmap && bitmap_.Width == width &&
                     bitmap_.Height == height;
  if (!reuse) bitmap_.Free();
  bitmap_.SetSize(ZPoint(width, height));
  if (reuse) std::memset(bitmap_.Pixels, 0xFF, size_t(width) * size_t(height) * 4);
  return bitmap_.Pixels;
}

uint8_t* ZBitmapPixelSink::SetSizeIndexed(int32_t width, int32_t height, const uint32_t* palette) {
  ZColor colors[256];
  // Reads 256 entries whatever the picture uses, so a shorter palette has to be filled up by the
  // caller.
  for (int i = 0; i < 256; ++i) colors[i] = ZColor::FromValue(palette[i]);
  bitmap_.Free();
  bitmap_.SetSizeIndexedSystem(ZPoint(width, height), colors);
  uint8_t* indexes = bitmap_.GetIndexBytes();
  // There may be no index memory, and the caller then gets null.
  if (indexes) std::memset(indexes, 0, size_t(width) * size_t(height));
  return indexes;
}

void ZBitmapPixelSink::SetDimensions(int32_t width, int32_t height) {
  bitmap_.Free();
  bitmap_.Width = width < 0 ? 0 : width;
  bitmap_.Height = height < 0 ? 0 : height;
}

void ZBitmapPixelSink::Finish() {
  // The corners are inclusive: a width of 64 clips at 63.
  if (bitmap_.Pixels) bitmap_.SetClipRect(ZRect(0, 0, bitmap_.Width - 1, bitmap_.Height - 1));
}
