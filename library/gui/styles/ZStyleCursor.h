// ZStyleCursor.h
//
// What a style answers for a cursor id: a picture with its hot spot and alpha threshold,
// and a small tagged table in which the window system keeps the native cursor it made
// from the picture, so each picture is converted once.
//
//   ZStyleCursor* c = style->GetCursor(4, control, state);
//   windows->SetCursor(window, c, 4);
//
// GUI thread.
#pragma once

#include "library/gui/controls/ZTaggedData.h"
#include "library/gui/graphics/ZBitmap.h"

#include <cstdint>

class ZStyleCursor {
public:
  ZBitmap picture;
  int16_t hotX = 0;
  int16_t hotY = 0;
  // Pixels with alpha below this are transparent.
  int32_t alphaThreshold = 128;
  // Insertion and lookup start at entry 3.
  ZTaggedDataTable<8, 3> attachedData;
};
