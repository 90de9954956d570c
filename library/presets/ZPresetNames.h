// ZPresetNames.h
//
// Made-up preset names: two words, one from each of the word lists "WORDLIST1.txt" and
// "WORDLIST2.txt" in the user data folder (one entry a line, a byte a character), drawn
// with the shared ZRandom generator, the first letter made capital ("Bright stone"). A
// draw takes the line after a random byte position, so the first line of a list is never
// drawn and a line's chance follows the length of the line before it. The product's own
// lists are written into the user data folder when a list is missing.
//
//   ZString name;
//   ZPresetNames::MakeRandomPresetName(name, module);   // throws when a list is unusable
//
// GUI thread (the generator is shared; the files are read on the calling thread).
#pragma once

#include "library/core/string/ZString.h"

#include <cstdint>

class ZModule;

class ZPresetNames {
public:
  // The attempts a word draw makes before it gives up on positions in the last line.
  static constexpr int32_t kDrawAttempts = 32;

  // The path of list `number` in the module's user data folder (the root's without one).
  static ZString GetWordListPath(int32_t number, const ZModule* module);
  // One word of the list; the file stream's errors pass on, an empty list or
  // kDrawAttempts draws in its last line throw "Could not load a line from stream."
  // (code 256).
  static ZString& GetRandomWord(ZString& out, int32_t number, const ZModule* module);
  // The first list's word, a blank and the second list's (drawn first); a first letter
  // a..z made capital.
  static ZString& MakeRandomPresetName(ZString& out, const ZModule* module);
  // Writes the product's list `number` (1 or 2) to the path unless a file is there;
  // failures pass on.
  static void InstallDefaultWordList(int32_t number, const ZString& path);
};
