// ZStringArray.h
//
// The list of texts that functions return or take (split texts, file lists, word lists,
// name variants). Capacities follow the growth rule with threshold 2 (1, 2, 4, 8, ...);
// elements are moved bytewise, never copied, when the array grows, sorts or deletes.
//
//   ZStringArray words;
//   ZString(",a,,b,").Split(',', words, "X");     // X, a, X, b
//   words.Sort();
//   ZString line = words.Join(", ");
//
// Not synchronised. Adding may allocate.
#pragma once

#include "library/core/containers/ZInlineArray.h"
#include "library/core/string/ZString.h"

#include <cstdint>

// An ordering of two texts: negative, 0 or positive. Must not throw.
using ZStringCompare = int32_t (*)(const ZString& a, const ZString& b);

class ZStringArray {
public:
  ZStringArray() = default;
  ~ZStringArray() { Clear(); }
  ZStringArray(const ZStringArray& other);
  ZStringArray& operator=(const ZStringArray& other);
  ZStringArray(ZStringArray&& other) noexcept = default;
  ZStringArray& operator=(ZStringArray&& other) noexcept;

  int32_t Count() const { return items_.Count(); }
  int32_t Capacity() const { return items_.Capacity(); }
  // Unchecked access.
  ZString& operator[](int32_t i) { return items_[i]; }
  const ZString& operator[](int32_t i) const { return items_[i]; }
  const ZString* begin() const { return items_.begin(); }
  const ZString* end() const { return items_.end(); }

  // Appends a copy of `text`.
  void Add(const ZString& text);
  // Removes the element at `index` ("Index out of range." when bad, nothing changed). Its
  // text is released unless keep (the caller has taken it over); with shrink the capacity
  // follows the shrink rule.
  void Delete(int32_t index, bool keep = false, bool shrink = false);
  // Releases every text and frees the storage.
  void Clear();

  // The elements joined by `separator`; empty for an empty array.
  ZString Join(const ZString& separator) const;
  // Sets `out` to all elements run together without a separator.
  void Concatenate(ZString& out) const;

  // Stable sorts: ascending without regard to case and accents, or by `compare`. Below
  // 1,600 elements the scratch space is on the stack.
  void Sort();
  void SortWith(ZStringCompare compare);

  // How well two word lists match, higher is better; 2147483647 for equal lists.
  int32_t Similarity(const ZStringArray& other) const;

private:
  ZInlineArray<ZString, 0, ZArrayHeap::kMalloc> items_;
};
