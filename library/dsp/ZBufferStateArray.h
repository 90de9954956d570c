// ZBufferStateArray.h
//
// Ring buffers (ZRingBuffer) of a DSP object, one per channel, in a small array with two
// rings inline. The array moves the rings as raw bytes and never destroys them itself:
// Clear gives every ring's storage back, then the array's own.
//
//   ZBufferStateArray rings;
//   rings.Append(ZRingBuffer());  rings[0].SetSize(1024);
//   rings.Clear();                // no heap storage left
//
// Not synchronised; set-up only.
#pragma once

#include "library/core/containers/ZInlineArray.h"
#include "library/dsp/ZRingBuffer.h"

#include <cstdint>

class ZBufferStateArray : public ZInlineArray<ZRingBuffer, 2> {
public:
  ZBufferStateArray() = default;
  ~ZBufferStateArray() { Clear(); }
  ZBufferStateArray(const ZBufferStateArray&) = delete;
  ZBufferStateArray& operator=(const ZBufferStateArray&) = delete;

  // Appends empty rings up to n; a smaller n releases the rings beyond it.
  void Resize(int32_t n) {
    if (n < 0) n = 0;
    while (Count() > n) {
      (*this)[Count() - 1].Release();
      RemoveAt(Count() - 1);
    }
    while (Count() < n) Emplace();
  }
  // Every ring's storage freed (lengths and position 0), then the array's storage.
  void Clear() noexcept {
    for (ZRingBuffer& ring : *this) ring.Release();
    Free();
  }
};
