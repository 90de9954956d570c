// ZResourceLibraryWriter.h
//
// Writes large resource libraries (the file form ZLargeResourceLibrary reads): every
// entry's bytes (plain, zlib or bzip2), then the definition tree and a 28-byte trailer
// (MD5 of the serialised definition, the stored definition's size, the flags). The
// definition's elements get "filestart" (from the library's first byte) and "filesize"
// (the entry's content size) as the entries are stored.
//
//   ZXMLNode definition("library");
//   AddResourceFileNode("pictures/knob.png", definition);
//   ZResourceFileOpener opener;
//   ZFileStream out("/tmp/skin.zrf", ZFileStream::kReadWrite | ZFileStream::kCreate);
//   WriteResourceLibrary("/src/skin", definition, out, opener, ZLargeResourceLibrary::kCompressedEntries);
//   out.Close();
//
// Set-up and build tools only: allocates, reads files and, with compressed entries,
// compresses on the task pool's workers. The tree must not change meanwhile.
#pragma once

#include "library/core/string/ZString.h"

#include <cstdint>

class ZStream;
class ZStringArray;
class ZTaskPool;
class ZXMLNode;

// Gives the bytes of a definition node.
class ZResourceSourceOpener {
public:
  virtual ~ZResourceSourceOpener();
  // The stream holding the node's bytes, owned by the caller from then on, or null when
  // the node has no bytes of its own.
  virtual ZStream* OpenSource(const ZString& context, ZXMLNode& node) = 0;
};

// The default opener: OpenResourceSourceFile with the context as the base folder.
class ZResourceFileOpener : public ZResourceSourceOpener {
public:
  ZStream* OpenSource(const ZString& context, ZXMLNode& node) override;
};

// A "file" node (name compared without case) gives a read stream on its "srcpath", or on
// its "path" when it has no "srcpath", joined to `folder`; any other node gives null.
// Throws "Could not find required attribute (path)." for a file node without either, and
// the file stream's open errors.
ZStream* OpenResourceSourceFile(const ZString& folder, ZXMLNode& node);

// Appends a "dir" node (the path is an existing folder) or a "file" node with the
// attribute "path" to `parent`, and returns it.
ZXMLNode* AddResourceFileNode(const ZString& path, ZXMLNode& parent);
void AddResourceFileNodes(const ZStringArray& paths, ZXMLNode& parent);

// Writes a complete library to `output`, which must report its position: the sources of
// the tree's nodes in depth-first order, then the definition (WriteResourceLibraryDefinition).
// With kCompressedEntries and without kSequential the entries are compressed in parallel
// on `pool` (null: a pool of this call's own with the default worker count) and appended
// in the order they finish. Failures of the sources, the output and the compressors pass
// to the caller; the output then holds a partial library.
void WriteResourceLibrary(const ZString& context, ZXMLNode& root, ZStream& output, ZResourceSourceOpener& opener,
                          int32_t flags, ZTaskPool* pool = nullptr);
// Writes the definition (compressed binary XML, stored again through zlib or bzip2 with
// kCompressedDefinition) and the trailer. Throws "Resource library definition is too
// large." when the stored definition exceeds what readers accept (2 MiB).
void WriteResourceLibraryDefinition(const ZXMLNode& root, ZStream& output, int32_t flags);
