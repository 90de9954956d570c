// ZVST2Text.h
//
// Texts into a host's buffers: 8-bit (characters above 255 by their unaccented letter),
// at most `maxChars` characters and a terminating zero.
//
//   char label[64];
//   CopyHostText(ZString("Input 1"), label, 63);
#pragma once

#include "library/core/string/ZString.h"

#include <cstdint>

void CopyHostText(const ZString& text, char* dst, int32_t maxChars);
