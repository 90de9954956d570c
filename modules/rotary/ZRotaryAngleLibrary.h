// ZRotaryAngleLibrary.h
//
// The opened angle impulse-response library: a memory stream over the embedded block
// (read in place, never copied), the large resource library read from it and the index
// of its entries, which ZAngleIRSet::Load reads.
//
//   ZRotaryAngleLibrary library;
//   library.Open();                                   // the embedded library
//   band.angles.Load(library.Index(), "ir", rate);
//
// Set-up thread only. Opening decompresses the definition; a damaged block throws the
// large library's ZException ("Resource library file is corrupt.", ...) and leaves the
// library closed with an empty index.
#pragma once

#include "library/io/resource/ZLargeResourceLibrary.h"
#include "library/io/resource/ZResourceIndex.h"
#include "library/io/stream/ZMemoryStream.h"

#include <cstdint>

class ZRotaryAngleLibrary {
public:
  ZRotaryAngleLibrary();
  ~ZRotaryAngleLibrary();
  ZRotaryAngleLibrary(const ZRotaryAngleLibrary&) = delete;
  ZRotaryAngleLibrary& operator=(const ZRotaryAngleLibrary&) = delete;

  // The library generated into the product (ZRotaryIRData).
  void Open();
  // A library in a caller's block, which must outlive this object.
  void Open(const void* data, int32_t size);

  ZResourceIndex& Index() { return index_; }
  ZLargeResourceLibrary& Library() { return library_; }
  // The block the library was opened over (null before), and its size: what tells the
  // sets read from it apart (ZAngleIRCache).
  const void* Block() const { return block_; }
  int32_t BlockSize() const { return blockSize_; }

private:
  const void* block_ = nullptr;
  int32_t blockSize_ = 0;
  ZMemoryStream stream_;
  ZLargeResourceLibrary library_;
  ZResourceIndex index_;
};
