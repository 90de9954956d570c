// ZRichTextSize.h
//
// A size of the rich-text mark-up: pixels (scaled by the style), a percentage of an extent,
// or one of the style's named metrics.
//
//   ZRichTextSize::Parse(ZString("50%"));         // kind 1, 50
//   ZRichTextSize::Parse(ZString("12"));          // kind 0, 12 pixels
//   ZRichTextSize::Parse(ZString("LabelSpace"));  // kind 2, that metric
//
// Plain value; resolving asks the drawer's style services.
#pragma once

#include "library/core/string/ZString.h"

#include <cstdint>

class ZDrawer;

struct ZRichTextSize {
  enum : int32_t { kPixels = 0, kPercent = 1, kMetric = 2 };

  int32_t Kind = kPixels;
  int32_t Value = 0;
  int32_t Metric = 0;

  constexpr ZRichTextSize() = default;
  constexpr ZRichTextSize(int32_t kind, int32_t value) : Kind(kind), Value(value) {}

  // Empty: 0 pixels. A leading digit: the leading digits (held at the int32 range), a
  // percentage when the text holds "%" anywhere. Anything else (a leading "-" included)
  // is a style metric's name, case ignored; an unknown name is metric 0.
  static ZRichTextSize Parse(const ZString& text);

  // Given: a value other than 0, or a metric.
  bool IsGiven() const { return Value != 0 || Kind == kMetric; }
  bool IsPercent() const { return Kind == kPercent; }
  // Against an extent: the metric, the value scaled on the axis (vertical for the y
  // scale), or value x extent / 100.
  int32_t Resolve(ZDrawer* drawer, int32_t extent, bool vertical) const;
};
