// Arbitrary bytes as a picture file: read by the PNG, JPEG and TGA readers in turn (TGA
// both ways). Each may only end in a ZException; a picture that loads holds its whole
// size, is written as PNG and read back, and survives the colour and resampling work.
#include "library/core/string/ZException.h"
#include "library/gui/graphics/ZBitmap.h"
#include "library/io/stream/ZMemoryStream.h"

#include <cstdint>

namespace {

void Check(ZBitmap& b) {
  if (!b.Pixels) return;
  const int64_t bytes = b.Indexed ? int64_t(b.Width) * b.Height : int64_t(b.Width) * b.Height * 4;
  const uint8_t* data = b.Indexed ? b.GetIndexBytes() : reinterpret_cast<const uint8_t*>(b.Pixels);
  uint32_t sum = 0;
  for (int64_t i = 0; i < bytes; ++i) sum += data[i];
  if (sum == 0xFFFFFFFFu) __builtin_trap();
  // Small pictures go through the writer and back, and through the pixel work.
  if (int64_t(b.Width) * b.Height > 4096) return;
  ZMemoryStream out;
  b.SavePNG(out);
  out.Seek(0, ZStream::kBegin);
  ZBitmap back;
  back.LoadPNG(out);
  if (back.Width != b.Width || back.Height != b.Height) __builtin_trap();
  ZBitmap half;
  half.HalveFrom(b);
  b.ConvertToTrueColor();
  b.SpreadEdgeColours();
  half.ResampleFrom(b, ZPoint(7, 5), 2);
}

template <class F>
void Try(const uint8_t* data, size_t size, F&& load) {
  ZMemoryStream in;
  in.Attach(data, int32_t(size));
  ZBitmap b;
  try {
    load(b, in);
  } catch (const ZException&) {
    return;
  }
  Check(b);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Try(data, size, [](ZBitmap& b, ZStream& in) { b.LoadPNG(in); });
  Try(data, size, [](ZBitmap& b, ZStream& in) { b.LoadJPEG(in); });
  Try(data, size, [](ZBitmap& b, ZStream& in) { b.LoadTGA(in, false); });
  Try(data, size, [](ZBitmap& b, ZStream& in) { b.LoadTGA(in, true); });
  return 0;
}
