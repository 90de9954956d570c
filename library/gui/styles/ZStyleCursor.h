// ZStyleCursor.h
//
// One of the style's sixteen cursors: a picture with its hot spot and alpha threshold, and
// a small tagged table in which the window system keeps the native cursor it made from the
// picture (so each picture is converted once) and the style keeps the cursor's number.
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
  // The tag of the cursor number the style stores.
  static constexpr int32_t kNumberTag = 0x53637269;  // "Scri"
  static constexpr uint8_t kBuilt = 50;

  ZStyleCursor() = default;
  virtual ~ZStyleCursor() { Reset(); }
  ZStyleCursor(const ZStyleCursor&) = delete;
  ZStyleCursor& operator=(const ZStyleCursor&) = delete;

  bool HasPicture() const { return !picture.IsEmpty(); }
  // Empties the table (owned objects deleted) and frees the picture.
  void Reset() {
    attachedData.Clear();
    picture.Free();
  }

  ZBitmap picture;
  int16_t hotX = 0;
  int16_t hotY = 0;
  // Pixels with alpha below this are transparent.
  int32_t alphaThreshold = 128;
  uint8_t kind = 0;
  // Insertion and lookup start at entry 3.
  ZTaggedDataTable<8, 3> attachedData;
};
