// ZEnvelopeCurveIcons.h
//
// The 48 x 48 pictures of the envelope menu's curve types ("Mode 1" to "Sines"): each a
// rising sample of its curve from the bottom left (3, 45) to the top right (45, 3), drawn
// as anti-aliased lines, some with a disc marking the handle. And the disc itself.
//
//   ZAlphaMask picture;
//   ZEnvelopeCurveIcons::Draw(3, picture);          // "Free 1"
//
// Any thread that owns the mask; allocates the mask's pixels.
#pragma once

#include <cstdint>

class ZAlphaMask;

class ZEnvelopeCurveIcons {
public:
  static constexpr int32_t kSize = 48;

  // Sizes the mask to 48 x 48, clears it and draws the picture of curve type 0 to 12
  // (other types leave it empty).
  static void Draw(int32_t type, ZAlphaMask& mask);
  // The curve's height f (0 at the bottom, 1 at the top) at t = l / 42 for the sampled
  // types (not 8 and 9).
  static double Height(int32_t type, int32_t l);
  // Adds an anti-aliased disc (saturating), clipped to the mask's clip rectangle.
  static void AddDisc(ZAlphaMask& mask, int32_t cx, int32_t cy, int32_t r, uint8_t opacity);
  // Adds an anti-aliased line of the opacity (saturating), clipped to the mask.
  static void AddLine(ZAlphaMask& mask, double x1, double y1, double x2, double y2, uint8_t opacity);
};
