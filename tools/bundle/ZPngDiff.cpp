// pngdiff: where two pictures of the same size differ, for the bundle's editor checks.
//
//   pngdiff a.png b.png [--regions FILE]
//     {"differing": 1234, "left": 180, "top": 220, "right": 260, "bottom": 300}
//
// Prints the count of differing pixels and their bounding box (inclusive; -1 when none).
// With a regions file (lines "left top right bottom name", right and bottom exclusive, as
// editorreference writes them) it then prints one line a region and the count outside all:
//     {"region": "feed1", "pixels": 2401, "differing": 880}
//     {"outside_regions": 0}
// Exit status 0 when the pictures could be compared, 2 when they could not (unreadable or
// of different sizes).
#include "library/core/string/ZException.h"
#include "library/core/string/ZString.h"
#include "library/gui/graphics/ZBitmap.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Region {
  int32_t left, top, right, bottom;
  std::string name;
};

// Lines that do not hold four numbers and a name are refused, not skipped: a check must
// not pass on a half-read list.
bool ReadRegions(const char* path, std::vector<Region>& out) {
  std::ifstream in(path);
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    std::istringstream fields(line);
    Region r;
    if (!(fields >> r.left >> r.top >> r.right >> r.bottom >> r.name)) return false;
    out.push_back(r);
  }
  return true;
}

// Names come from our own editor, but are printed inside a JSON string all the same.
std::string Quoted(const std::string& s) {
  std::string q;
  for (char c : s)
    if (c != '"' && c != '\\' && static_cast<unsigned char>(c) >= 0x20) q += c;
  return q;
}

} // namespace

int main(int argc, char** argv) {
  std::vector<Region> regions;
  const bool withRegions = argc == 5 && std::string(argv[3]) == "--regions";
  if (argc != 3 && !withRegions) {
    std::fprintf(stderr, "usage: pngdiff a.png b.png [--regions FILE]\n");
    return 2;
  }
  if (withRegions && !ReadRegions(argv[4], regions)) {
    std::fprintf(stderr, "pngdiff: %s is no readable regions file\n", argv[4]);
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
    if (withRegions) {
      const auto differs = [&](int32_t x, int32_t y) {
        const int64_t i = x + int64_t(y) * a.Width;
        return (a.Pixels[i] & 0xFFFFFF) != (b.Pixels[i] & 0xFFFFFF);
      };
      std::vector<uint8_t> covered(size_t(a.Width) * size_t(a.Height), 0);
      for (const Region& r : regions) {
        // Clipped to the picture: a region outside it has no pixels.
        const int32_t l = std::clamp(r.left, 0, a.Width), t = std::clamp(r.top, 0, a.Height);
        const int32_t rr = std::clamp(r.right, 0, a.Width), bb = std::clamp(r.bottom, 0, a.Height);
        int64_t pixels = 0, count = 0;
        for (int32_t y = t; y < bb; ++y)
          for (int32_t x = l; x < rr; ++x) {
            ++pixels;
            count += differs(x, y);
            covered[size_t(x) + size_t(y) * size_t(a.Width)] = 1;
          }
        std::printf("{\"region\": \"%s\", \"pixels\": %lld, \"differing\": %lld}\n", Quoted(r.name).c_str(),
                    static_cast<long long>(pixels), static_cast<long long>(count));
      }
      int64_t outside = 0;
      for (int32_t y = 0; y < a.Height; ++y)
        for (int32_t x = 0; x < a.Width; ++x)
          outside += !covered[size_t(x) + size_t(y) * size_t(a.Width)] && differs(x, y);
      std::printf("{\"outside_regions\": %lld}\n", static_cast<long long>(outside));
    }
    return 0;
  } catch (const ZException&) {
    std::fprintf(stderr, "pngdiff: %s or %s is no readable PNG picture\n", argv[1], argv[2]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "pngdiff: %s\n", e.what());
  }
  return 2;
}
