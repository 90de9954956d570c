// ZResourceLibrary.h
//
// A resource library read whole into memory: named blobs (pictures, fonts, texts) in one
// data block, named by a definition tree (the tree this object is). Stream form, integers
// little-endian: int32 0, int32 definition size D, int32 data size S, the definition (any
// tree form; written as compressed binary XML), then the data block. The definition's
// "resources" element holds one element per entry whose name begins with "resource",
// with "id", "size", "offset" and optionally "compressed" (the bytes are a zlib stream).
//
//   ZResourceLibrary library;
//   library.Load(file);
//   ZStream& picture = library.GetResource("Knob").GetStream();
//
// One thread at a time, apart from streams made by ZResourceEntry::NewStream. Entry
// streams borrow the library's data block and are valid while it lives.
#pragma once

#include "library/core/containers/ZOwnedArray.h"
#include "library/core/variant/ZBuffer.h"
#include "library/io/stream/ZMemoryStream.h"
#include "library/io/stream/ZZlibStream.h"
#include "library/io/xml/ZXMLNode.h"

#include <cstdint>

class ZResourceEntry {
public:
  // The entry borrows `size` bytes at `data`.
  ZResourceEntry(const ZString& name, const uint8_t* data, int32_t size, bool compressed, ZXMLNode* definition);
  ~ZResourceEntry();
  ZResourceEntry(const ZResourceEntry&) = delete;
  ZResourceEntry& operator=(const ZResourceEntry&) = delete;

  const ZString& GetName() const { return name_; }
  bool IsCompressed() const { return compressed_; }
  // The entry's element in the definition.
  ZXMLNode* GetDefinition() const { return definition_; }

  // The content from its start: the entry's own stream (one reader at a time), the
  // decompressor of a compressed entry. Damaged compressed bytes throw when read.
  ZStream& GetStream();
  // A new stream over the content, owned by the caller; any number may read at once.
  ZStream* NewStream() const;
  // The stored bytes, rewound. Throws "Attempt to attach compressed resource using
  // memory-stream." for a compressed entry.
  ZMemoryStream& GetMemoryStream();

private:
  friend class ZResourceLibrary;

  ZString name_;
  ZMemoryStream data_;
  ZZlibStream decompressor_;
  bool compressed_;
  ZXMLNode* definition_;
};

class ZResourceLibrary : public ZXMLNode {
public:
  ZResourceLibrary();
  ~ZResourceLibrary();

  // Replaces the library by the one the stream holds. Throws "Could not read the
  // required data from stream." (code 256) when the header, definition or data come
  // short, "Could not find required attribute ({0})." for an entry without "id", "size"
  // or "offset", "Invalid resource library format." for negative sizes or an entry
  // reaching outside the data block, and the tree reader's errors; the library is empty
  // after a failure.
  void Load(ZStream& stream);
  // The same for a stream over one memory block, without copying: from the stream's
  // position on, the definition is read in place and the data block is borrowed, so the
  // block must outlive the library (an embedded block does). Sizes reaching beyond the
  // block throw "Invalid resource library format."; the stream's position is then
  // unspecified and the library empty.
  void LoadFromMemoryStream(ZMemoryStream& stream);
  // Reads the library file at `path` whole (Load). The file stream's open errors pass on.
  void LoadFile(const ZString& path);
  // Writes the stream form (definition as compressed binary XML).
  void Save(ZStream& stream) const;
  // Deletes the entries and the definition, and frees the data block (a borrowed one is
  // only forgotten).
  void Clear();

  // The first entry of that name (letter case and accents ignored), its memory stream
  // rewound. Throws "Cannot find requested resource ({0})." when there is none.
  ZResourceEntry& GetResource(const ZString& name);
  bool HasResource(const ZString& name) const;

  int32_t GetEntryCount() const { return entries_.Count(); }
  ZResourceEntry* GetEntry(int32_t index) const { return entries_[index]; }
  const ZBuffer& GetData() const { return data_; }

private:
  ZResourceEntry* Find(const ZString& name) const;
  void BuildEntries();
  template <class Body>
  void Replace(Body&& body);

  ZOwnedArray<ZResourceEntry> entries_;
  ZBuffer data_;
};
