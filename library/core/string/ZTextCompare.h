// ZTextCompare.h
//
// Text comparison shared by names, keys and user texts: accent folding (a character from
// U+00C0 up maps to its unaccented base letter), case-insensitive and natural ("Preset 9"
// before "Preset 10") ordering, and the display-name join. 8-bit texts are Latin-1: byte
// b is the character b. None of these allocate or throw, apart from ConcatWithDash.
//
//   CompareTextNoCase(ZString("Eq"), ZString(u"\u00e9Q")) == 0
//   CompareTextNatural(ZString("Preset 9"), ZString("Preset 10")) < 0
#pragma once

#include "library/core/string/ZString.h"

#include <cstdint>

// (character, base letter) pairs sorted by character.
inline constexpr int kAccentTableSize = 988;
extern const uint16_t kAccentTable[kAccentTableSize][2];

// The base letter of c, or c itself when it is below U+00C0 or has none.
char16_t RemoveAccent(char16_t c);

// Compare at most `count` characters of two zero-terminated texts, accents folded and A-Z
// folded to a-z; the difference of the first unequal pair, 0 when equal. The digits name
// the widths of the first and the second text.
int32_t CompareNoCase88(const char* a, const char* b, int32_t count);
int32_t CompareNoCase816(const char* a, const char16_t* b, int32_t count);
int32_t CompareNoCase168(const char16_t* a, const char* b, int32_t count);
int32_t CompareNoCase1616(const char16_t* a, const char16_t* b, int32_t count);

// Case-sensitive comparison of at most `count` characters of two zero-terminated texts,
// accents folded: the difference of the first unequal pair, 0 when equal. Orders
// variant values and file names.
int32_t CompareTextRaw88(const char* a, const char* b, int32_t count);
int32_t CompareTextRaw816(const char* a, const char16_t* b, int32_t count);
int32_t CompareTextRaw168(const char16_t* a, const char* b, int32_t count);
int32_t CompareTextRaw1616(const char16_t* a, const char16_t* b, int32_t count);

// The same over two strings from start indexes (clamped to the texts).
int32_t CompareTextNoCase(const ZString& a, int32_t startA, const ZString& b, int32_t startB,
                          int32_t count = INT32_MAX);
int32_t CompareTextNoCase(const ZString& a, const ZString& b);
// As CompareTextNoCase without the case folding (accents are still removed).
int32_t CompareText(const ZString& a, int32_t startA, const ZString& b, int32_t startB,
                    int32_t count = INT32_MAX);
int32_t CompareText(const ZString& a, const ZString& b);

// Natural order over at most `count` characters: runs of digits at the start, after white
// space or after another run compare as numbers, everything else as CompareNoCase.
int32_t CompareNatural88(const char* a, const char* b, int32_t count);
int32_t CompareNatural816(const char* a, const char16_t* b, int32_t count);
int32_t CompareNatural168(const char16_t* a, const char* b, int32_t count);
int32_t CompareNatural1616(const char16_t* a, const char16_t* b, int32_t count);
// Natural order of two whole strings, picking the kernel by their storage.
int32_t CompareTextNatural(const ZString& a, const ZString& b);
// The order of file listings: every run of digits, wherever it stands, compares as a
// number ("file2" before "file10", "take 007" equal to "take 7" in value); everything
// else as CompareNoCase.
int32_t CompareFileNamesNatural(const ZString& a, const ZString& b);

// "a - b"; a alone when b is empty, b alone when a is empty, no second hyphen when a
// already ends in "- ".
ZString ConcatWithDash(const ZString& a, const ZString& b);
