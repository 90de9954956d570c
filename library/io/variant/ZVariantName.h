// ZVariantName.h
//
// Name switches in stored settings: an option is written as one of a fixed list of names
// and read back by finding the stored text in that list without regard to case.
//
//   constexpr const char* kModes[] = {"Normal", "Envelope"};
//   int32_t mode = FindNameNoCase(node.GetCachedAttribute(), kModes, 2);   // -1: unknown
#pragma once

#include <cstdint>

class ZVariant;

// The index of the first of `count` 8-bit names that `value`'s text form equals, compared
// as CompareTextNoCase compares, or -1. A text stored exactly as written is found without
// folding. Never throws (apart from running out of memory).
int32_t FindNameNoCase(const ZVariant& value, const char* const* names, int32_t count);
