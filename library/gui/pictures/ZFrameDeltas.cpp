/*
 * Turns delta-coded strips back into plain pixels, in place and byte by byte. Sums wrap at 256,
 * which makes adding 128 and subtracting it the same step: a stored 200 over a decoded 100 gives
 * 172, a difference of 72.
 */
#include "library/gui/pictures/ZFrameDeltas.h"

#include "library/gui/graphics/ZBitmap.h"
#include "library/io/stream/ZStream.h"

#include <algorithm>

void DecodeFrameDeltas(ZBitmap& bitmap, int32_t frameRows) {
  bitmap.ConvertToTrueColor();
  if (!bitmap.Pixels || frameRows < 1 || frameRows >= bitmap.Height) return;
  const int64_t period = int64_t(frameRows) * bitmap.Width;
  const int64_t count = int64_t(bitmap.Width) * bitmap.Height;
  uint8_t* bytes = reinterpret_cast<uint8_t*>(bitmap.Pixels);
  // Upwards, so the frame above is decoded when it is used.
  for (int64_t i = period * 4; i < count * 4; ++i) bytes[i] = uint8_t(bytes[i] + bytes[i - period * 4] + 128);
  bitmap.SetChanged();
}

void LoadAlphaPlane(ZBitmap& bitmap, int32_t frameRows, ZStream& stream) {
  bitmap.ConvertToTrueColor();
  if (!bitmap.Pixels) return;
  const int64_t count = int64_t(bitmap.Width) * bitmap.Height;
  uint8_t* bytes = reinterpret_cast<uint8_t*>(bitmap.Pixels);
  uint8_t block[4096];
  for (int64_t done = 0; done < count;) {
    const int32_t want = int32_t(std::min<int64_t>(count - done, sizeof block));
    if (ReadFully(stream, block, want) != want) ThrowStreamReadError();
    // Byte 3 of each pixel is its alpha; the colour bytes stay as they are.
    for (int32_t k = 0; k < want; ++k) bytes[(done + k) * 4 + 3] = block[k];
    done += want;
  }
  const int64_t period = int64_t(frameRows) * bitmap.Width;
  // The test of period also keeps the modulo below from dividing by zero.
  if (bitmap.Height > frameRows && period > 0) {
    // i % period always falls in the first frame, which this loop never writes, so the order of
    // the frames does not matter here.
    for (int64_t i = period; i < count; ++i)
      bytes[i * 4 + 3] = uint8_t(bytes[i * 4 + 3] + bytes[(i % period) * 4 + 3] - 128);
  }
  bitmap.SetChanged();
}
