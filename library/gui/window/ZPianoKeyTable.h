// ZPianoKeyTable.h
//
// One octave of piano keys from C as the tuner's display draws them: the two x positions
// of each key and whether it is black.
//
//   for (const ZPianoKey& key : kPianoKeys) Draw(key.firstX, key.secondX, key.black);
#pragma once

#include <cstdint>

struct ZPianoKey {
  int32_t firstX;
  int32_t secondX;
  bool black;
};

inline constexpr ZPianoKey kPianoKeys[12] = {
    {9, 15, false},  {19, 15, true},  {27, 31, false}, {37, 31, true},  {46, 46, false},  {55, 62, false},
    {65, 62, true},  {73, 78, false}, {83, 78, true},  {91, 94, false}, {101, 94, true}, {110, 110, false},
};
