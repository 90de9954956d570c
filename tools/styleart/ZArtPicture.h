// ZArtPicture.h
//
// A 32-bit picture the generator paints by layers: each layer is a coverage canvas (shapes
// in design units) laid over the picture in one colour, alpha-composited.
//
//   ZArtPicture p(80, 80);
//   ZArtCanvas c = p.Layer(0.5);          // design units: 160 x 160
//   c.Disc(80, 80, 56);
//   p.Paint(c, 0xFF33464F);
//
// Build-time tool code.
#pragma once

#include "tools/styleart/ZArtCanvas.h"

#include <cstdint>
#include <vector>

class ZArtPicture {
public:
  ZArtPicture(int32_t width, int32_t height);
  // An empty canvas over the picture, design units scaled by `scale`.
  ZArtCanvas Layer(double scale = 1.0) const { return ZArtCanvas(width_, height_, scale, 0, 0); }
  // The canvas's coverage in the colour 0xAARRGGBB over what the picture holds.
  void Paint(const ZArtCanvas& coverage, uint32_t argb);

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  const std::vector<uint32_t>& Pixels() const { return pixels_; }

private:
  int32_t width_, height_;
  std::vector<uint32_t> pixels_;
};
