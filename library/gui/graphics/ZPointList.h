// ZPointList.h
//
// The point lists of the drawer's polylines, polygons and graphs: room for 32 points
// inline, more in 32-byte-aligned heap storage. SetCapacity keeps the items up to the new
// capacity, also when they move back inline.
//
//   ZPointList contour;
//   contour.Append(ZPoint(0, 0));
//   contour.Append(ZPoint(10, 0));
//
// Not synchronised; growing may allocate (std::bad_alloc).
#pragma once

#include "library/core/containers/ZInlineArray.h"
#include "library/core/math/ZPointF.h"
#include "library/gui/graphics/ZPoint.h"

using ZPointList = ZInlineArray<ZPoint, 32, ZArrayHeap::kAligned>;
using ZPointListF = ZInlineArray<ZPointF, 32, ZArrayHeap::kAligned>;
