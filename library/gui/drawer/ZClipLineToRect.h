// ZClipLineToRect.h
//
// Cuts an integer segment to an inclusive rectangle before a line kernel draws it: true
// when part of it lies inside, the two points then being that part's ends (the left one
// first: the points are exchanged when the first lies right of the second). A reversed
// rectangle rejects everything. Products are formed in 128 bits, so far-away coordinates
// cannot overflow; for pixel coordinates the results are those of 32-bit arithmetic.
//
//   ZPoint a(-10, 5), b(20, 5);
//   ClipLineToRect(ZRect(0, 0, 10, 10), a, b);   // true: (0, 5) - (10, 5)
//
// No allocation; any thread.
#pragma once

#include "library/gui/graphics/ZPoint.h"
#include "library/gui/graphics/ZRect.h"

bool ClipLineToRect(const ZRect& rect, ZPoint& first, ZPoint& second);
