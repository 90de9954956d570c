// ZStandardIcons.h
//
// The names of the style's standard icons, by which GUI descriptions choose one. The
// icon set and its names come with the control framework's name tables; until they do,
// no name is known.
//
//   int32_t icon = ZStandardIcons::FindByName("arrowdown");   // -1: not a standard icon
#pragma once

#include "library/core/string/ZString.h"

#include <cstdint>

class ZStandardIcons {
public:
  // The index of a standard icon by its name (case ignored), or -1.
  static int32_t FindByName(const ZString& name);
};
