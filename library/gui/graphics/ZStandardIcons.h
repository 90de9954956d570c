// ZStandardIcons.h
//
// The standard icons of the styles, looked up by name. The name table arrives with the
// control framework; until then no name is known and FindByName answers -1.
//
//   int32_t icon = ZStandardIcons::FindByName(ZString("Presets"));   // -1: not (yet) known
#pragma once

#include "library/core/string/ZString.h"

#include <cstdint>

class ZStandardIcons {
public:
  // The index of a standard icon among the standard icon names, or -1.
  static int32_t FindByName(const ZString& name);
};
