// ZStandardIcons.h
//
// The 138 standard icons of the styles, looked up by name ("left" is 0, "stepsequencer"
// 137): one name table that every reader of icon names shares (content descriptions,
// rich text, the "stdicon" values of GUI descriptions).
//
//   int32_t icon = ZStandardIcons::FindByName(ZString("Presets"));   // 111
//
// Any thread; the first lookup builds the table. Lookups never allocate.
#pragma once

#include "library/core/containers/ZStringSwitch.h"
#include "library/core/string/ZString.h"

#include <cstdint>

class ZStandardIcons {
public:
  static constexpr int32_t kCount = 138;

  // The index of the standard icon of that name, ASCII case ignored, or -1.
  static int32_t FindByName(const ZString& name);
  // The names, index 0 first.
  static const char* const* Names();
  static ZStringSwitch<kCount>& Table();
};
