// ZGraphStyle.h
//
// How one analyzer curve is drawn: fill and line opacity, line width, peak labels, the
// level-colour strip, and its two colours (the first when two signals are compared, the
// second for a single signal and for the second signal's curve). A colour whose alpha is
// 0 draws in the style's colour number 1. The colour defaults belong to the owner.
//
//   ZGraphStyle style;
//   style.SetDefaultColors(ZColor::FromValue(0xFFBF0000), ZColor::FromValue(0xFFBF0000));
//   style.Store(context);                 // "Fill", "Line", ..., "Color1"
//
// A plain record; the store allocates XML attributes.
#pragma once

#include "library/core/string/ZColor.h"

#include <cstdint>

struct ZXMLStoreContext;

struct ZGraphStyle {
  float Fill = 1.0f;
  float Line = 1.0f;
  int32_t LineWidth = 1;
  bool Peaks = false;
  bool ShowColorValues = false;
  bool ShowColorValuesFill = false;
  ZColor Color0;
  ZColor Color1;
  ZColor Color0Default;
  ZColor Color1Default;

  // Both colours and their defaults.
  void SetDefaultColors(ZColor first, ZColor second);
  // Saves what differs from the values a missing key loads; loading sets every field,
  // a missing key to that value (a colour to its default).
  void Store(const ZXMLStoreContext& context);
};

// A colour as "RRGGBBAA" text under `key`: saved when it differs from `fallback` (always
// with `always`); loaded from six or eight digits, `fallback` when the key is missing.
void StoreColorText(const ZXMLStoreContext& context, const char* key, ZColor& color, ZColor fallback, bool always);
