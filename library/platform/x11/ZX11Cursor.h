// ZX11Cursor.h
//
// Mouse cursors of toolkit windows on X11: the standard shapes by the window system's
// cursor type (0-15; 13 is no cursor at all), and cursors made from a 32-bit BGRA picture
// with an alpha threshold. The core protocol's cursors have two colours, so a picture is
// reduced to its opaque pixels (alpha at or above the threshold) drawn in the mean colour
// of its dark and of its light pixels.
//
//   uint64_t c = ZX11Cursor::CreateStandard(display, 4);     // the hand
//   ZX11Cursor::Define(display, window, c);
//   ZX11Cursor::Release(display, c);
//
// GUI thread (the thread that owns the X11 connection).
#pragma once

#include <cstdint>
#include <vector>

struct _XDisplay;

class ZX11Cursor {
public:
  // The two bitmaps of a two-colour cursor, rows padded to whole bytes, least significant
  // bit first (the X bitmap order), and its two colours as 0xRRGGBB.
  struct Bitmaps {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> source; // 1: foreground colour, 0: background colour
    std::vector<uint8_t> mask;   // 1: the pixel is shown
    uint32_t foreground = 0;
    uint32_t background = 0xFFFFFF;
  };

  // A pixel whose alpha is below `threshold` is transparent; any other is shown, in the
  // foreground colour when its luminance is below 128, else in the background colour.
  static Bitmaps Convert(const uint32_t* bgra, int32_t width, int32_t height, int32_t threshold);

  // 0 when the server refuses.
  static uint64_t CreateStandard(_XDisplay* display, int32_t type);
  static uint64_t CreateFromPicture(_XDisplay* display, const uint32_t* bgra, int32_t width, int32_t height,
                                    int32_t hotX, int32_t hotY, int32_t threshold);
  static void Release(_XDisplay* display, uint64_t cursor);
  static void Define(_XDisplay* display, uint64_t window, uint64_t cursor);
};
