// ZMaskSpan.h
//
// One run of covered pixels of an alpha mask: a row and its first and last column (both
// inclusive). A mask's span list is sorted by row; when it exists the mask blit visits only
// these pixels.
#pragma once

#include <cstdint>

struct ZMaskSpan {
  int32_t Row = 0;
  int32_t FirstX = 0;
  int32_t LastX = -1;
};
