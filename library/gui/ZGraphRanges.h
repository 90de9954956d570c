// ZGraphRanges.h
//
// The visible window of a graph in normalised units (0 the start, 1 the end of the whole
// axis) and whether the zoom of either axis is locked, with its stored form: "MinX",
// "MaxX", "MinY", "MaxY" (each written only away from 0, 1, 0, 1) and "LX", "LY" (bytes,
// only when set) in a child element that default ranges leave out.
//
//   ZGraphRanges zoom;
//   StoreGraphRanges(zoom, context, "Zoom");   // saves or loads, by the context
//
// A plain record; the store allocates XML nodes. One thread at a time.
#pragma once

#include "library/core/string/ZString.h"

#include <cstdint>

struct ZXMLStoreContext;

struct ZGraphRanges {
  static constexpr double kHighestMin = 0.9999999999;
  static constexpr double kMinSpan = 1e-10;

  double MinX = 0.0;
  double MaxX = 1.0;
  double MinY = 0.0;
  double MaxY = 1.0;
  uint8_t LX = 0;  // 0 or 1; a zoomer's lock button writes it
  uint8_t LY = 0;

  // Each minimum at most kHighestMin, each maximum at most 1 and at least its minimum
  // plus kMinSpan (the order the store applies). Not-finite values take their defaults.
  void Limit();
  bool IsDefault() const;
};

// Saves or loads the ranges in the child `childName` of the context's element (created
// when missing, deleted again when it ends up empty). Both directions limit the ranges.
void StoreGraphRanges(ZGraphRanges& ranges, const ZXMLStoreContext& context, const ZString& childName);
