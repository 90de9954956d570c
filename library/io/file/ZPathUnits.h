// ZPathUnits.h
//
// Converts paths between ZString and the UTF-16 units the platform layer takes.
//
//   int fd = ZPlatformFileOpen(PathUnits(path), ZPlatformOpenMode::kRead);
#pragma once

#include "library/core/string/ZString.h"

#include <string>
#include <string_view>

// All units of the path, 8-bit text widened byte for unit; a zero unit inside is kept, so
// the platform layer can refuse it.
std::u16string PathUnits(const ZString& path);
ZString PathFromUnits(std::u16string_view units);
