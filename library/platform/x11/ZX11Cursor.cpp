/*
 * Builds X cursors from standard type numbers or from 32-bit pictures. An X core cursor has just
 * two colours and a mask, so Convert sorts the visible pixels into dark and light and averages
 * each group into one colour. CursorFromBitmaps turns the resulting bitmaps into a server-side
 * cursor, which the caller owns and gives back through Release.
 */
#include "library/platform/x11/ZX11Cursor.h"

#include <X11/Xlib.h>
#include <X11/cursorfont.h>

#include <algorithm>

ZX11Cursor::Bitmaps ZX11Cursor::Convert(const uint32_t* bgra, int32_t width, int32_t height, int32_t threshold) {
  Bitmaps b;
  if (!bgra || width <= 0 || height <= 0) return b;
  b.width = width;
  b.height = height;
  // Rows are padded to whole bytes: a width of 9 takes (9 + 7) / 8 = 2 bytes.
  size_t stride = size_t(width + 7) / 8;
  b.source.assign(stride * size_t(height), 0);
  b.mask.assign(stride * size_t(height), 0);
  uint64_t dark[3] = {0, 0, 0}, light[3] = {0, 0, 0};
  uint64_t darkCount = 0, lightCount = 0;
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      uint32_t p = bgra[size_t(y) * size_t(width) + size_t(x)];
      int32_t alpha = int32_t(p >> 24);
      // Pixels below the threshold keep both bits clear and have no influence on the two colours.
      if (alpha < threshold) continue;
      uint32_t blue = p & 0xFF, green = (p >> 8) & 0xFF, red = (p >> 16) & 0xFF;
      size_t byte = size_t(y) * stride + size_t(x) / 8;
      // The leftmost pixel is the lowest bit, the order XCreateBitmapFromData reads; x = 10 sets
      // bit 2 of the row's second byte.
      uint8_t bit = uint8_t(1u << (x % 8));
      b.mask[byte] |= bit;
      // Weighted for perceived brightness: pure red gives 255 * 299 / 1000 = 76 and counts as
      // dark, pure yellow gives 225 and counts as light.
      uint32_t luminance = (red * 299 + green * 587 + blue * 114) / 1000;
      if (luminance < 128) {
        b.source[byte] |= bit;
        dark[0] += red, dark[1] += green, dark[2] += blue;
        ++darkCount;
      } else {
        light[0] += red, light[1] += green, light[2] += blue;
        ++lightCount;
      }
    }
  }
  auto mean = [](const uint64_t* sum, uint64_t count, uint32_t fallback) -> uint32_t {
    // A picture with only dark or only light pixels leaves one group empty; the fallback avoids
    // dividing by zero.
    if (count == 0) return fallback;
    return uint32_t(sum[0] / count) << 16 | uint32_t(sum[1] / count) << 8 | uint32_t(sum[2] / count);
  };
  b.foreground = mean(dark, darkCount, 0x000000);
  b.background = mean(light, lightCount, 0xFFFFFF);
  return b;
}

namespace {

// Type 13 never gets here, as CreateStandard handles it first; unknown numbers get the arrow.
unsigned int StandardShape(int32_t type) {
  switch (type) {
  case 1: return XC_watch;
  case 2: return XC_crosshair;
  case 3: return XC_xterm;
  case 4:
  case 15: return XC_hand2;
  case 5: return XC_X_cursor;
  case 9: return XC_fleur;
  case 10: return XC_bottom_right_corner;
  case 11: return XC_sb_v_double_arrow;
  case 12: return XC_sb_h_double_arrow;
  case 14: return XC_hand1;
  default: return XC_left_ptr; // 0, 6, 7, 8
  }
}

uint64_t CursorFromBitmaps(Display* display, const ZX11Cursor::Bitmaps& b, int32_t hotX, int32_t hotY) {
  Window root = DefaultRootWindow(display);
  Pixmap source = XCreateBitmapFromData(display, root, reinterpret_cast<const char*>(b.source.data()),
                                        unsigned(b.width), unsigned(b.height));
  Pixmap mask = XCreateBitmapFromData(display, root, reinterpret_cast<const char*>(b.mask.data()),
                                      unsigned(b.width), unsigned(b.height));
  uint64_t cursor = 0;
  if (source && mask) {
    XColor fg{}, bg{};
    // X colour channels have 16 bits; multiplying by 257 repeats the byte, so 0xAB becomes 0xABAB
    // and 255 becomes 65535.
    fg.red = uint16_t(((b.foreground >> 16) & 0xFF) * 257);
    fg.green = uint16_t(((b.foreground >> 8) & 0xFF) * 257);
    fg.blue = uint16_t((b.foreground & 0xFF) * 257);
    bg.red = uint16_t(((b.background >> 16) & 0xFF) * 257);
    bg.green = uint16_t(((b.background >> 8) & 0xFF) * 257);
    bg.blue = uint16_t((b.background & 0xFF) * 257);
    fg.flags = bg.flags = DoRed | DoGreen | DoBlue;
    // The server rejects a hot spot outside the bitmap, so it is moved to the nearest edge.
    unsigned x = unsigned(std::clamp(hotX, 0, b.width - 1));
    unsigned y = unsigned(std::clamp(hotY, 0, b.height - 1));
    cursor = XCreatePixmapCursor(display, source, mask, &fg, &bg, x, y);
  }
  // The pixmaps can go at once, since the cursor does not depend on them after its creation.
  if (source) XFreePixmap(display, source);
  if (mask) XFreePixmap(display, mask);
  return cursor;
}

} // namespace

uint64_t ZX11Cursor::CreateStandard(_XDisplay* display, int32_t type) {
  if (!display) return 0;
  if (type == 13) {
    // No cursor: one transparent pixel.
    Bitmaps blank;
    blank.width = blank.height = 1;
    blank.source.assign(1, 0);
    blank.mask.assign(1, 0);
    return CursorFromBitmaps(display, blank, 0, 0);
  }
  return XCreateFontCursor(display, StandardShape(type));
}

uint64_t ZX11Cursor::CreateFromPicture(_XDisplay* display, const uint32_t* bgra, int32_t width, int32_t height,
                                       int32_t hotX, int32_t hotY, int32_t threshold) {
  if (!display || !bgra || width <= 0 || height <= 0 || width > 1024 || height > 1024) return 0;
  return CursorFromBitmaps(display, Convert(bgra, width, height, threshold), hotX, hotY);
}

void ZX11Cursor::Release(_XDisplay* display, uint64_t cursor) {
  if (display && cursor) XFreeCursor(display, Cursor(cursor));
}

void ZX11Cursor::Define(_XDisplay* display, uint64_t window, uint64_t cursor) {
  // A cursor of 0 is let through on purpose: it is X's None and makes the window show its parent's
  // cursor.
  if (display && window) XDefineCursor(display, Window(window), Cursor(cursor));
}
