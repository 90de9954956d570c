// ZStyleIconSets.h
//
// The built-in art of the styles, made by tools/styleart at build time: the 138 standard
// icons as zlib-compressed "MASK" streams at 26 x 26 (LargeIconSet) and 13 x 13
// (SmallIconSet), entry k the same icon in both, and the 16 cursors as zlib-compressed TGA
// pictures with their hot spots. The icon order is the standard icon names' order
// (0 "left" ... 137 "stepsequencer").
//
//   const ZStyleIconEntry& save = SmallIconSet[36];
//   mask.LoadFromMemory(save.data, save.size, true);
//
// Constant data.
#pragma once

#include <cstdint>

struct ZStyleIconEntry {
  int32_t size;
  const uint8_t* data;
};

struct ZStyleCursorEntry {
  int32_t hotX;
  int32_t hotY;
  int32_t size;
  const uint8_t* data;
};

extern const ZStyleIconEntry LargeIconSet[138];
extern const ZStyleIconEntry SmallIconSet[138];
extern const ZStyleCursorEntry StyleCursorTable[16];
