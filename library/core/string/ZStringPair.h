// ZStringPair.h
//
// Two texts kept together (a name and its value, a text and its translation). Lists of
// them are ZOwnedArray<ZStringPair>.
#pragma once

#include "library/core/string/ZString.h"

struct ZStringPair {
  ZString first;
  ZString second;
};
