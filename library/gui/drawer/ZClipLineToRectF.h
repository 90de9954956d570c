// ZClipLineToRectF.h
//
// Cuts a segment with double coordinates to a rectangle (left, top, right, bottom, edges
// inside) before a sub-pixel line is walked: true when part of it lies inside, the two
// points then being that part's ends with the left one first (the points are exchanged
// when the first lies right of the second). A rectangle no wider or higher than 1e-10
// rejects everything. On false the points may already be moved and must not be used.
//
//   ZPointF a{-5, 2}, b{20, 2};
//   ClipLineToRectF(0, 0, 9, 9, a, b);   // true: (0, 2) - (9, 2)
//
// Not-a-number coordinates are not defined here (callers reject them first). No
// allocation; any thread.
#pragma once

#include "library/core/math/ZPointF.h"

bool ClipLineToRectF(double left, double top, double right, double bottom, ZPointF& p1, ZPointF& p2);
