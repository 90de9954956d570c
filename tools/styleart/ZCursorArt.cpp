// The cursors. Each is drawn on two coverage layers in pixel units, paper (white) and ink
// (black); a one-pixel rim around them, black around paper and white around ink, keeps
// every cursor visible on light and dark windows alike.
#include "tools/styleart/ZCursorArt.h"

#include "tools/styleart/ZArtCanvas.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kBlack = 0xFF000000u;

// Both layers share one size and map one unit to one pixel with no offset, so Compose can read
// them with the same coordinates.
struct Layers {
  Layers(int32_t w, int32_t h) : paper(w, h, 1, 0, 0), ink(w, h, 1, 0, 0) {}
  ZArtCanvas paper;
  ZArtCanvas ink;
};

// A double-headed arrow across (x0, y0) to (x1, y1), as paper.
void DoubleArrow(ZArtCanvas& c, double x0, double y0, double x1, double y1) {
  // The heads carry their tips at the two end points and face away from each other. From (20.5,
  // 8.5) to (40, 28) the angle is 45 degrees, so the second head points at 225.
  c.Line(x0, y0, x1, y1, 3);
  const double dx = x1 - x0, dy = y1 - y0;
  const double angle = std::atan2(dy, dx) * 180 / 3.14159265358979323846;
  c.Head(x1, y1, angle, 7, 5);
  c.Head(x0, y0, angle + 180, 7, 5);
}

// Turns the soft coverage into hard pixels: a pixel belongs to a layer from half coverage on. What
// neither layer claims becomes rim if one of its eight neighbours is claimed, and otherwise stays
// 0, fully transparent.
ZCursorPicture Compose(const Layers& layers, int32_t hotX, int32_t hotY) {
  const int32_t w = layers.paper.Width(), h = layers.paper.Height();
  ZCursorPicture out;
  out.width = w;
  out.height = h;
  out.hotX = hotX;
  out.hotY = hotY;
  out.pixels.assign(size_t(w) * h, 0);
  // The bounds test comes first because the rim search steps one pixel outside the picture and
  // Coverage does not check its indices.
  auto paper = [&](int32_t x, int32_t y) {
    return x >= 0 && y >= 0 && x < w && y < h && layers.paper.Coverage(x, y) >= 0.5;
  };
  auto ink = [&](int32_t x, int32_t y) {
    return x >= 0 && y >= 0 && x < w && y < h && layers.ink.Coverage(x, y) >= 0.5;
  };
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      uint32_t& p = out.pixels[size_t(y) * w + x];
      // Ink is tested before paper, which lets black details be drawn on top of a white shape.
      if (ink(x, y)) {
        p = kBlack;
        continue;
      }
      if (paper(x, y)) {
        p = kWhite;
        continue;
      }
      bool nearPaper = false, nearInk = false;
      for (int32_t dy = -1; dy <= 1; ++dy)
        for (int32_t dx = -1; dx <= 1; ++dx) {
          nearPaper = nearPaper || paper(x + dx, y + dy);
          nearInk = nearInk || ink(x + dx, y + dy);
        }
      // Where both layers are within a pixel, the black rim of the paper wins.
      if (nearPaper) p = kBlack;
      else if (nearInk) p = kWhite;
    }
  }
  return out;
}

} // namespace

// An index without its own case, even one out of range, gets the pushpin.
ZCursorPicture DrawCursor(int32_t index) {
  switch (index) {
  case 0: { // arrow
    Layers l(24, 24);
    // The tip at (1, 1) leaves row 0 and column 0 free for the black rim; a shape touching the
    // edge would lose its outline there.
    l.paper.Polygon({{1, 1}, {1, 18.5}, {5.2, 14.6}, {8.2, 21.4}, {11, 20.2}, {8.1, 13.6}, {13.6, 13.6}});
    return Compose(l, 1, 1);
  }
  case 1: { // wait: an hourglass
    Layers l(30, 36);
    l.paper.Polygon({{6, 10}, {22, 10}, {22, 13}, {16, 21}, {16, 23}, {22, 31}, {22, 34}, {6, 34}, {6, 31},
                     {12, 23}, {12, 21}, {6, 13}});
    l.ink.Polygon({{10, 14}, {18, 14}, {14.5, 19}, {13.5, 19}});
    l.ink.Polygon({{14, 26}, {19, 31.5}, {9, 31.5}});
    l.ink.Line(5, 10.5, 23, 10.5, 1.5);
    l.ink.Line(5, 33.5, 23, 33.5, 1.5);
    return Compose(l, 14, 22);
  }
  case 2: { // cross
    Layers l(36, 34);
    // A line one unit wide centred on 25.5 fills exactly pixel column 25. The half units keep the
    // lines from being split over two columns, and the crossing falls on the hot spot (25, 22).
    l.ink.Line(25.5, 11, 25.5, 34, 1);
    l.ink.Line(14, 22.5, 36, 22.5, 1);
    return Compose(l, 25, 22);
  }
  case 3: { // ibeam
    Layers l(24, 30);
    l.ink.Line(13.5, 10, 13.5, 29, 1);
    l.ink.Line(10, 9.5, 13, 9.5, 1);
    l.ink.Line(14, 9.5, 17, 9.5, 1);
    l.ink.Line(10, 28.5, 13, 28.5, 1);
    l.ink.Line(14, 28.5, 17, 28.5, 1);
    return Compose(l, 13, 19);
  }
  case 4: { // link: a hand pointing up with its index finger
    Layers l(32, 32);
    l.paper.Rect(17, 1, 21.5, 16, 2.2);
    l.paper.Rect(21, 9, 24.5, 17, 1.6);
    l.paper.Rect(24, 10, 27.5, 17.5, 1.6);
    l.paper.Rect(27, 11, 30.5, 18, 1.6);
    l.paper.Rect(13, 15, 30.5, 27, 4);
    l.paper.Rect(15, 25, 28.5, 31);
    l.paper.Line(16, 21, 10.5, 14, 4.2);
    // The finger rectangles overlap and merge into one white area, which gets no rim inside; these
    // ink lines along the seams separate the fingers.
    l.ink.Line(21.5, 12, 21.5, 17, 1);
    l.ink.Line(24.5, 13, 24.5, 17.5, 1);
    l.ink.Line(27.5, 14, 27.5, 18, 1);
    l.ink.Line(15.5, 27.5, 28.5, 27.5, 1);
    return Compose(l, 19, 1);
  }
  case 5: { // no
    Layers l(36, 30);
    l.paper.Ring(25.5, 18.5, 8, 4);
    l.paper.Line(19.5, 24.5, 31.5, 12.5, 4);
    return Compose(l, 25, 18);
  }
  case 6: { // pen: a pencil writing with its tip
    Layers l(26, 26);
    l.paper.Line(12, 7, 21, 22, 6);
    l.paper.Polygon({{8.5, 0.3}, {14.6, 5.5}, {9.5, 8.5}});
    // The black lead lies over the tip of the white wood, and its point (8.5, 0.3) falls in the
    // hot spot's pixel (8, 0).
    l.ink.Polygon({{8.5, 0.3}, {11.2, 2.6}, {9, 3.9}});
    l.ink.Line(10.5, 8, 19.5, 23, 1);
    return Compose(l, 8, 0);
  }
  case 7: { // eraser
    Layers l(28, 22);
    l.paper.Polygon({{6, 6}, {22, 6}, {26, 13}, {26, 20}, {10, 20}, {6, 13}});
    l.ink.Line(6, 13.5, 26, 13.5, 1);
    l.ink.Polygon({{6, 6}, {22, 6}, {22, 7}, {6, 7}});
    return Compose(l, 14, 5);
  }
  case 8: { // selection: an upward pointer
    Layers l(22, 24);
    l.paper.Polygon({{10.5, 0.5}, {19, 10}, {13, 10}, {13, 22}, {8, 22}, {8, 10}, {2, 10}});
    return Compose(l, 10, 0);
  }
  case 9: { // move
    Layers l(48, 46);
    // The two arrows cross at (35.5, 33.5), the centre of the hot spot's pixel (35, 33).
    DoubleArrow(l.paper, 35.5, 20.5, 35.5, 45);
    DoubleArrow(l.paper, 23, 33.5, 47.5, 33.5);
    return Compose(l, 35, 33);
  }
  case 10: { // size: diagonal
    Layers l(42, 30);
    DoubleArrow(l.paper, 20.5, 8.5, 40, 28);
    return Compose(l, 30, 18);
  }
  case 11: { // arrowud
    Layers l(40, 36);
    DoubleArrow(l.paper, 30.5, 10, 30.5, 35.5);
    return Compose(l, 30, 23);
  }
  case 12: { // arrowlr
    Layers l(50, 30);
    DoubleArrow(l.paper, 23, 16.5, 49.5, 16.5);
    return Compose(l, 36, 16);
  }
  case 13: { // hollow: nothing shown
    // Both layers stay empty, so the picture keeps its size but has no visible pixel.
    Layers l(16, 16);
    return Compose(l, 10, 0);
  }
  default: { // 14, 15: a pushpin stuck in at its needle's tip
    Layers l(24, 24);
    // The needle starts at the centre of pixel (1, 1), the hot spot; the two bars further down lie
    // at right angles to it.
    l.ink.Line(1.5, 1.5, 9, 9, 1.6);
    l.paper.Line(9.5, 9.5, 15, 15, 7);
    l.paper.Line(12, 20.5, 20.5, 12, 4);
    l.paper.Line(7, 13, 13, 7, 3);
    return Compose(l, 1, 1);
  }
  }
}
