// ZResourceIndex.h
//
// Finds the entries of a large resource library by name and opens them as streams: the
// children of the definition's "resources" element whose names begin with "resource"
// and that carry an "id" attribute, indexed by that id (letter case and accents
// ignored).
//
//   ZResourceIndex index;
//   index.Build(library);
//   ZStream* entry = index.Open("Impulse 1");   // valid until the next Open, Close or Clear
//
// One thread at a time. Holds at most one open entry stream, which reads through the
// library's stream; the index must go before the library.
#pragma once

#include "library/core/containers/ZStringHashMap.h"
#include "library/core/string/ZString.h"

#include <memory>

class ZLargeResourceLibrary;
class ZResourceLibraryStream;
class ZStream;
class ZXMLNode;

class ZResourceIndex {
public:
  ZResourceIndex();
  ~ZResourceIndex();
  ZResourceIndex(const ZResourceIndex&) = delete;
  ZResourceIndex& operator=(const ZResourceIndex&) = delete;

  // Forgets the previous library and indexes this one's entries (a missing "resources"
  // element is created empty).
  void Build(ZLargeResourceLibrary& library);
  // Closes the open entry stream and opens the entry with this id; throws
  // "Resource \"{0}\" does not exist." for an id not in the index, and the entry
  // stream's errors for a damaged entry.
  ZStream* Open(const ZString& id);
  // The entry element of an id, or null.
  ZXMLNode* Find(const ZString& id);
  void Close();
  // Close, and forget the library and every entry.
  void Clear();

  int32_t Count() const { return map_.Count(); }
  // The index's buckets: the entry count rounded up to a power of two once built.
  int32_t BucketCount() const { return map_.BucketCount(); }
  int32_t BucketCapacity() const { return map_.Table().BucketCapacity(); }

private:
  ZLargeResourceLibrary* library_ = nullptr;
  ZStringHashMap<ZXMLNode> map_;
  std::unique_ptr<ZResourceLibraryStream> open_;
};
