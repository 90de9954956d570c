// ZStringSet.h
//
// Stable zero-terminated 8-bit copies of names that must outlive the strings they came
// from (names handed out as plain byte pointers). Texts are packed into 8,192-byte blocks
// and stay valid as long as the set; they are never removed one by one. An 8-bit literal
// is handed back as it is, without a copy.
//
//   ZStringSet names;
//   const char* p = names.Add(parameterName);
//
// Not synchronised. Adding may allocate.
#pragma once

#include "library/core/containers/ZInlineArray.h"
#include "library/core/string/ZString.h"

#include <cstdint>

class ZStringSet {
public:
  static constexpr int32_t kBlockBytes = 8192;

  ZStringSet() = default;
  ~ZStringSet();
  ZStringSet(const ZStringSet&) = delete;
  ZStringSet& operator=(const ZStringSet&) = delete;

  // A zero-terminated 8-bit copy of `text` (characters above 255 reduced to the low byte
  // of their base letter). Throws "ZStringSet failure" for 8,192 or more characters.
  const char* Add(const ZString& text);
  // Frees every block; texts handed out before become invalid.
  void Clear();

  int32_t BlockCount() const { return blocks_.Count(); }

  // The 8-bit form of one character as Add stores it.
  static char ToEightBit(char16_t c);

private:
  ZInlineArray<char*, 0, ZArrayHeap::kMalloc> blocks_;
  int32_t used_ = 0;  // bytes used in the last block
};
