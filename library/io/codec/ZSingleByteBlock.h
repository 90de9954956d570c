// ZSingleByteBlock.h
//
// The result block of the single-byte codecs: one byte a character at most, plus the
// terminator. For codec implementations only.
#pragma once

#include "library/core/variant/ZBuffer.h"

#include <cstdint>
#include <cstdlib>
#include <new>

// Runs fill(bytes) -> count over a block of `length` (+1) bytes and hands the block over,
// shrunk to the count (plus the zero byte with `terminate`).
template <class Fill>
ZBuffer MakeSingleByteBlock(int32_t length, bool terminate, Fill fill) {
  const int64_t room = int64_t(length) + 1;
  if (room > INT32_MAX) throw std::bad_alloc();
  auto* bytes = static_cast<uint8_t*>(std::malloc(size_t(room)));
  if (!bytes) throw std::bad_alloc();
  int32_t size = fill(bytes);
  if (terminate) bytes[size++] = 0;
  ZBuffer out;
  out.Adopt(bytes, int32_t(room), false);
  out.Resize(size);
  return out;
}
