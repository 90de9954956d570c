// ZTypedArray.h
//
// The array of trivially copied entries (points, samples, records) that drawing and
// graph code use: 32 entries inside the object, a 32-byte-aligned heap block beyond.
// Clear frees a heap block (capacity 33 or more) and forgets inline entries; entries are
// never destroyed, so one clear serves every entry size.
//
//   ZTypedArray<ZPointF> points;
//   points.Append({0.0f, 1.0f});
//   points.Clear();                       // count and capacity 0
#pragma once

#include "library/core/containers/ZInlineArray.h"

template <class T>
using ZTypedArray = ZInlineArray<T, 32, ZArrayHeap::kAligned>;
