// ZLargeResourceLibrary.h
//
// A resource library that stays on disk: only its definition (the tree this object is)
// is read when it opens, guarded by an MD5 digest; each entry is read later through a
// stream of its own, straight from the file. File layout, from the end backwards: flags
// (int32), the stored definition's size N (int64, at most 2 MiB), the digest of the
// definition (16 bytes), the definition (N bytes), and before it the entries' bytes at
// the positions their "filestart" attributes give.
//
//   ZLargeResourceLibrary library;
//   library.Open("/usr/local/share/VeltraneDigital/Sorvelin/Sorvelin.zrf");
//   ZResourceIndex index;
//   index.Build(library);
//   ZStream* picture = index.Open("knob.png");
//
// One thread at a time. Opening allocates and reads the file; failures throw ZException
// and leave the library empty and closed.
#pragma once

#include "library/io/stream/ZFileStream.h"
#include "library/io/xml/ZXMLNode.h"

#include <cstdint>

class ZResourceLibraryStream;

class ZLargeResourceLibrary : public ZXMLNode {
public:
  // Flags of the file's trailer (the writer also knows kSequential).
  enum : int32_t {
    kCompressedEntries = 1,
    kCompressedDefinition = 2,
    kBZip2 = 4,
    kSequential = 8,
    kScrambled = 16,
  };
  static constexpr int32_t kTrailerSize = 28;
  static constexpr int64_t kMaxDefinitionSize = 0x200000;

  ZLargeResourceLibrary();
  ~ZLargeResourceLibrary();

  // Opens the file for reading and reads its definition.
  void Open(const ZString& path);
  // Opens the library that `stream` holds (an embedded block, say): closes a file opened
  // before, then ReadDefinition. The stream must outlive the library.
  void Open(ZStream& stream);
  // Reads the definition of the library that `stream` holds from its start to its end,
  // and reads entries through it from then on. Throws "Could not read the required data
  // from stream." for a short trailer or definition, "Invalid large resource library
  // format (incorrect definition size {0})." and "Resource library file is corrupt." for
  // a digest that does not match.
  void ReadDefinition(ZStream& stream);
  // A new stream over an entry element of the definition, owned by the caller. With
  // ownHandle and an opened file, the stream reads through a handle of its own. Throws
  // "Could not find required attribute ({0})." without "filestart" or "filesize", and
  // "Invalid resource library entry range." when they reach outside the entries' area.
  ZResourceLibraryStream* CreateEntryStream(ZXMLNode& entry, bool ownHandle);

  int32_t GetFlags() const { return flags_; }
  // The stream entries are read from; null before a successful open.
  ZStream* GetStream() const { return stream_; }

private:
  ZFileStream file_;
  ZStream* stream_ = nullptr;
  int32_t flags_ = 0;
  // Where the definition starts: the entries' bytes all lie before it.
  int64_t definitionStart_ = 0;
};
