// ZSonogramGradient.h
//
// The five colours, lowest level first, that the sonogram and the level-colour strips
// paint levels with: by default transparent black, dark blue, orange, yellow and white.
//
//   ZSonogramGradient colors;
//   if (!colors.IsDefault()) context.StoreChild("Colors", [&](auto& c) { colors.Store(c); });
//
// A plain record.
#pragma once

#include "library/core/string/ZColor.h"

struct ZXMLStoreContext;

struct ZSonogramGradient {
  static constexpr int32_t kCount = 5;
  static constexpr uint32_t kDefaults[kCount] = {0x00000000, 0xFF143C78, 0xFFBE6E00, 0xFFFFBE00, 0xFFFFFFFF};

  ZSonogramGradient() { SetDefault(); }

  void SetDefault();
  bool IsDefault() const;
  // "Color0" to "Color4": saving writes all five; loading changes only those present.
  void Store(const ZXMLStoreContext& context);

  ZColor Colors[kCount];
};
