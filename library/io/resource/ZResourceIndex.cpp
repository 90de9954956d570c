/*
 * Maps ids to entry elements of a library's definition tree and opens one entry at a time as a
 * stream. Build fills the map, Find and Open look ids up in it, and Open has the library create
 * the stream. The elements stay part of the library's tree.
 */
#include "library/io/resource/ZResourceIndex.h"

#include "library/core/string/ZException.h"
#include "library/core/string/ZFormatter.h"
#include "library/core/string/ZTextCompare.h"
#include "library/io/resource/ZLargeResourceLibrary.h"
#include "library/io/resource/ZResourceLibraryStream.h"

ZResourceIndex::ZResourceIndex() = default;

ZResourceIndex::~ZResourceIndex() { Clear(); }

void ZResourceIndex::Build(ZLargeResourceLibrary& library) {
  Clear();
  library_ = &library;
  ZXMLNode* resources = library.GetOrAddSubItem("resources");
  // Counts first so the buckets are reserved once; both loops must apply the same test.
  int32_t count = 0;
  for (ZXMLNode* child = resources->GetFirstChild(); child; child = child->GetNext()) {
    if (CompareTextNoCase(child->GetName(), 0, "resource", 0, 8) == 0 && child->HasAttribute("id")) ++count;
  }
  map_.ReserveBuckets(count);
  for (ZXMLNode* child = resources->GetFirstChild(); child; child = child->GetNext()) {
    if (CompareTextNoCase(child->GetName(), 0, "resource", 0, 8) != 0 || !child->HasAttribute("id")) continue;
    map_.Set(child->GetCachedAttribute().ToString(), child);
  }
}

ZXMLNode* ZResourceIndex::Find(const ZString& id) { return map_.Find(id); }

ZStream* ZResourceIndex::Open(const ZString& id) {
  // Comes before the lookup, so even an unknown id ends the previous stream.
  Close();
  ZXMLNode* element = map_.Find(id);
  if (!element || !library_) throw ZException(Format("Resource \"{0}\" does not exist.").Arg(id));
  // Passing false makes the entry read through the library's shared stream.
  open_.reset(library_->CreateEntryStream(*element, false));
  return open_.get();
}

void ZResourceIndex::Close() {
  open_.reset();
}

void ZResourceIndex::Clear() {
  Close();
  // Empties the index and gives back its bucket array, so a large library's index does
  // not keep its room after the library is gone.
  map_.TruncateBuckets(0, false);
  library_ = nullptr;
}
