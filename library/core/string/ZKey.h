// ZKey.h
//
// A literal key with its hash computed by the compiler. Settings stores name dozens of
// keys per call; a key made from a literal at run time hashes it every time.
//
//   context.Store(ZKey("Enabled"), enabled, false);
#pragma once

#include "library/core/string/ZHashedString.h"

consteval ZHashedString ZKey(const char* literal) { return ZHashedString(literal); }
