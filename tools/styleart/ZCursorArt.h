// ZCursorArt.h
//
// The style's sixteen cursor pictures: 32-bit BGRA pixels (0xAARRGGBB words) in the two
// colours the window system shows, white shapes with a black outline and black lines with
// a white halo, each drawn so that its hot spot is the point the cursor acts at.
//
//   ZCursorPicture arrow = DrawCursor(0);      // hot spot (1, 1): the arrow's tip
//
// Build-time tool code.
#pragma once

#include <cstdint>
#include <vector>

struct ZCursorPicture {
  int32_t width = 0;
  int32_t height = 0;
  int32_t hotX = 0;
  int32_t hotY = 0;
  std::vector<uint32_t> pixels;
};

constexpr int32_t kCursorCount = 16;

ZCursorPicture DrawCursor(int32_t index);
