// pngdiff: where two pictures of the same size differ, for the bundle's editor checks.
//
//   pngdiff a.png b.png
//     {"differing": 1234, "left": 180, "top": 220, "right": 260, "bottom": 300}
//
// Prints the count of differing pixels and their bounding box (inclusive; -1 when none).
// Exit status 0 when the pictures could be compared, 2 when they could not (unreadable or
// of different sizes).
#include "library/core/string/ZException.h"
#include "library/core/string/ZString.h"
#include "library/gui/graphics/ZBitmap.h"

#include <cstdint>
#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: pngdiff a.png b.png\n");
    return 2;
  }
  try {
    ZBitmap a, b;
    a.LoadPNG(ZString(argv[1]));
    b.LoadPNG(ZString(argv[2]));
    if (a.Width != b.Width || a.Height != b.Height || a.Width <= 0 || a.Height <= 0) {
      std::fprintf(stderr, "pngdiff: %s is %dx%d, %s is %dx%d\n", argv[1], int(a.Width), int(a.Height), argv[2],
                   int(b.Width), int(b.Height));
      return 2;
    }
    int64_t differing = 0;
    int32_t left = -1, top = -1, right = -1, bottom = -1;
    for (int32_t y = 0; y < a.Height; ++y)
      for (int32_t x = 0; x < a.Width; ++x) {
        const int64_t i = x + int64_t(y) * a.Width;
        // Alpha is the capture's, not the picture's.
        if ((a.Pixels[i] & 0xFFFFFF) == (b.Pixels[i] & 0xFFFFFF)) continue;
        ++differing;
        if (left < 0 || x < left) left = x;
        if (x > right) right = x;
        if (top < 0) top = y;
        bottom = y;
      }
    std::printf("{\"differing\": %lld, \"left\": %d, \"top\": %d, \"right\": %d, \"bottom\": %d}\n",
                static_cast<long long>(differing), left, top, right, bottom);
    return 0;
  } catch (const ZException&) {
    std::fprintf(stderr, "pngdiff: %s or %s is no readable PNG picture\n", argv[1], argv[2]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "pngdiff: %s\n", e.what());
  }
  return 2;
}
