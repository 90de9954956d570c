// Random shapes (any 32-bit coordinates and radii, any colour and blend operation, random
// clip rectangles) drawn into a small bitmap: nothing outside the clip rectangle may change.
#include "library/gui/drawer/ZDrawerToZBitmap.h"
#include "library/gui/graphics/ZBitmap.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// Hands out the fuzzer's bytes four at a time. A short last piece is filled up with zero bytes,
// and an empty input gives 0 from then on.
struct Reader {
  const uint8_t* data;
  size_t size;
  int32_t Next() {
    uint32_t v = 0;
    const size_t n = size < 4 ? size : 4;
    if (n == 0) return 0;
    std::memcpy(&v, data, n);
    data += n;
    size -= n;
    return int32_t(v);
  }
  // Mostly small values near the bitmap, sometimes anything.
  int32_t Coordinate() {
    const int32_t v = Next();
    // A value whose low two bits are clear passes whole; others land between -47 and 31. For
    // example 401 gives 100 % 40 - 8 = 12.
    return (v & 3) == 0 ? v : (v >> 2) % 40 - 8;
  }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader in{data, size};
  ZBitmap target(24, 24);
  // Every pixel gets a different value, so even a pixel copied from its neighbour would be
  // noticed.
  for (int i = 0; i < 24 * 24; ++i) target.Pixels[i] = 0x5A000000u | uint32_t(i);
  const ZBitmap original(target);
  target.SetClipRect(ZRect(in.Coordinate(), in.Coordinate(), in.Coordinate(), in.Coordinate()));
  const ZRect clip = target.ClipRect;
  ZDrawerToZBitmap d(&target);
  while (in.size > 0) {
    const int32_t kind = in.Next() & 7;
    const ZColor color = ZColor::FromValue(uint32_t(in.Next()));
    // The remainder runs from -29 to 29, so numbers outside 1 to 26, which the gradient refuses,
    // are tried too.
    const int32_t op = in.Next() % 30;
    const int32_t a = in.Coordinate(), b = in.Coordinate(), c = in.Coordinate(), e = in.Coordinate();
    // All values are read before the switch, so each shape takes nine reads whether it uses them
    // or not.
    const int32_t f = in.Coordinate(), g = in.Coordinate();
    switch (kind) {
      case 0: d.RoundRectangle(a, b, c, e, f, color, op); break;
      case 1: d.FillRoundRectangle(a, b, c, e, f, color, op); break;
      case 2: d.Circle(a, b, c, color, op); break;
      case 3: d.FillCircle(a, b, c, color, op); break;
      case 4: d.FillTriangle(a, b, c, e, f, g, color, op); break;
      case 5: d.Rectangle(a, b, c, e, color, op); break;
      case 6: d.FillRectangle(a, b, c, e, color, op); break;
      default: d.FillRectangleGradient(a, b, c, e, color, ZColor::FromValue(uint32_t(f)), g & 1, op); break;
    }
  }
  for (int32_t y = 0; y < 24; ++y)
    for (int32_t x = 0; x < 24; ++x)
      if (!clip.Contains(x, y) && *target.PixelAt(x, y) != *original.PixelAt(x, y)) std::abort();
  return 0;
}
