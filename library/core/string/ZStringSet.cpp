/*
 * Packs 8-bit copies of wide texts one after another into malloc blocks, where used_ marks the
 * next free byte of the last block. Blocks never move or grow, so earlier pointers stay valid
 * until Clear.
 */
#include "library/core/string/ZStringSet.h"

#include "library/core/string/ZException.h"
#include "library/core/string/ZTextCompare.h"

#include <cstdlib>
#include <new>

ZStringSet::~ZStringSet() { Clear(); }

void ZStringSet::Clear() {
  for (char* block : blocks_) std::free(block);
  blocks_.Free();
  used_ = 0;
}

char ZStringSet::ToEightBit(char16_t c) { return char(c < 256 ? c : RemoveAccent(c) & 0xFF); }

const char* ZStringSet::Add(const ZString& text) {
  if (text.IsAnsi()) return text.AnsiText();
  int32_t n = text.Length();
  // A text of 8,191 characters and its terminating zero just fill one block.
  if (n >= kBlockBytes) throw ZException("ZStringSet failure");
  if (blocks_.IsEmpty() || used_ + n + 1 > kBlockBytes) {
    char* block = static_cast<char*>(std::malloc(kBlockBytes));
    if (!block) throw std::bad_alloc();
    try {
      blocks_.Append(block);
    } catch (...) {
      // The list does not hold the block yet, so Clear would never free it.
      std::free(block);
      throw;
    }
    used_ = 0;
  }
  char* to = blocks_[blocks_.Count() - 1] + used_;
  for (int32_t i = 0; i < n; ++i) to[i] = ToEightBit(text.At(i));
  to[n] = 0;
  used_ += n + 1;
  return to;
}
