// ZStandardIconArt.h
//
// The 138 standard icons, drawn on the 24-unit design square of a ZArtCanvas, in the order
// of the standard icon names.
//
//   ZArtCanvas c(13, 13, 0.5, 0.5, 0.5);
//   DrawStandardIcon(36, c);          // "save"
//
// Build-time tool code.
#pragma once

#include <cstdint>

class ZArtCanvas;

constexpr int32_t kStandardIconCount = 138;
extern const char* const kStandardIconNames[kStandardIconCount];

void DrawStandardIcon(int32_t index, ZArtCanvas& c);
