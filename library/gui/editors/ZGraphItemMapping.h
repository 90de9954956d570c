// ZGraphItemMapping.h
//
// How a graph item turns values into pixels: the visible part of the graph's X and Y
// ranges (the zoomed part when the item follows the graph's zoom on that axis) mapped
// onto the item's pixel rectangle, Y growing upwards; and the vertical marker lines of
// a marker item, each with fading neighbour lines.
//
//   ZGraphItemMapping map;
//   map.Update(range, zoom, ZRect(10, 10, 209, 109), ZGraphItemMapping::kFollowZoomX);
//   double px = map.ToPixelX(0.25), py = map.ToPixelY(-6.0);
//
// GUI thread.
#pragma once

#include "library/core/string/ZColor.h"
#include "library/gui/graphics/ZRect.h"

#include <cstdint>

class ZDrawer;

class ZGraphItemMapping {
public:
  // Item flags.
  static constexpr uint8_t kFollowZoomX = 0x20;
  static constexpr uint8_t kFollowZoomY = 0x40;

  struct Ranges {
    double x0 = 0.0, x1 = 1.0, y0 = 0.0, y1 = 1.0;
  };
  // Zoom start and end as fractions of each range, kept by the graph control.
  struct Zoom {
    double xStart = 0.0, xEnd = 1.0, yStart = 0.0, yEnd = 1.0;
  };

  void Update(const Ranges& ranges, const Zoom& zoom, const ZRect& pixels, uint8_t flags);
  double ToPixelX(double x) const { return originX + (x + offsetX) * scaleX; }
  double ToPixelY(double y) const { return originY + (y + offsetY) * scaleY; }
  double FromPixelX(double px) const { return (px - originX) * unscaleX - offsetX; }
  double FromPixelY(double py) const { return (py - originY) * unscaleY - offsetY; }

  double offsetX = 0.0, offsetY = 0.0;   // minus the visible start
  double originX = 0.0, originY = 0.0;   // left pixel, bottom pixel
  double scaleX = 1.0, unscaleX = 1.0;   // pixels per value, values per pixel
  double scaleY = -1.0, unscaleY = -1.0; // negated: larger values go up
  double inverseRangeX = 1.0, inverseRangeY = 1.0;
};

// A marker at a fraction of the graph's X range, with extra lines to its left and right.
struct ZGraphMarker {
  double position = 0.0;
  int32_t leftLines = 0;
  int32_t rightLines = 0;
};

// Paints the markers inside [zoomStart, zoomEnd] as vertical lines over the item's
// rectangle: width 1, or the drawer's scaled 3 pixels when thick; the k-th extra line on
// either side has the colour's alpha divided by k + 1. Pixel mode rounds x to whole pixels.
void PaintGraphMarkers(ZDrawer& drawer, const ZRect& item, const ZGraphMarker* markers, int32_t count,
                       double zoomStart, double zoomEnd, ZColor color, bool thick, bool pixelMode);
