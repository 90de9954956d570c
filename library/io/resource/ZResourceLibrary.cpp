/*
 * Loads a resource library into one data block and hands out its entries as streams. Both loaders
 * run through Replace, which empties the object, reads header, definition and data, and then has
 * BuildEntries turn the definition's elements into entries. Entries hold bare pointers into the
 * data block and the tree, so they are deleted before either of those goes. Lookups walk the
 * entries in definition order.
 */
#include "library/io/resource/ZResourceLibrary.h"

#include "library/core/string/ZException.h"
#include "library/core/string/ZFormatter.h"
#include "library/core/string/ZTextCompare.h"
#include "library/io/stream/ZFileStream.h"

#include <cstring>
#include <memory>

// Entries.

ZResourceEntry::ZResourceEntry(const ZString& name, const uint8_t* data, int32_t size, bool compressed,
                               ZXMLNode* definition)
    : name_(name), compressed_(compressed), definition_(definition) {
  data_.Attach(data, size);
}

ZResourceEntry::~ZResourceEntry() = default;

ZStream& ZResourceEntry::GetStream() {
  // The stream belongs to the entry, so a second call also rewinds the reference an earlier caller
  // still holds.
  data_.Seek(0, ZStream::kBegin);
  if (!compressed_) return data_;
  // The decompressor may be in the middle of an earlier read; closing and reopening it over the
  // rewound bytes restarts the content from its first byte.
  decompressor_.Close();
  decompressor_.Open(&data_, false, 100);
  return decompressor_;
}

ZStream* ZResourceEntry::NewStream() const {
  auto bytes = std::make_unique<ZMemoryStream>();
  bytes->Attach(data_.GetData(), data_.GetLength());
  if (!compressed_) return bytes.release();
  auto inflater = std::make_unique<ZZlibStream>();
  inflater->Open(bytes.get(), false, 100);
  inflater->SetOwnsStream(true);
  // Given up only after the inflater has taken ownership. If Open throws, both unique_ptrs still
  // own their streams and free them.
  bytes.release();
  return inflater.release();
}

ZMemoryStream& ZResourceEntry::GetMemoryStream() {
  if (compressed_) throw ZException("Attempt to attach compressed resource using memory-stream.");
  data_.Seek(0, ZStream::kBegin);
  return data_;
}

// The library.

ZResourceLibrary::ZResourceLibrary() = default;

ZResourceLibrary::~ZResourceLibrary() { entries_.Clear(false, true); }

void ZResourceLibrary::Clear() {
  // Entries point into the tree and the data block, so they go before both.
  entries_.Clear(false, true);
  ZXMLNode::Clear();
  data_.Free();
}

// Runs a load from an empty library; a failure leaves the library empty.
template <class Body>
void ZResourceLibrary::Replace(Body&& body) {
  Clear();
  try {
    body();
    // Inside the try, so a missing attribute or a bad range in a late entry also drops the entries
    // added before it.
    BuildEntries();
  } catch (...) {
    Clear();
    throw;
  }
}

namespace {

// The header: int32 0, definition size, data size.
void ReadHeader(ZStream& stream, int32_t& definitionSize, int32_t& dataSize) {
  int32_t header[3];
  if (ReadFully(stream, header, sizeof(header)) != int32_t(sizeof(header))) ThrowStreamReadError();
  definitionSize = header[1];
  dataSize = header[2];
  // Refused here, before either size serves as a byte count or a pointer offset.
  if (definitionSize < 0 || dataSize < 0) throw ZException("Invalid resource library format.");
}

} // namespace

void ZResourceLibrary::Load(ZStream& stream) {
  Replace([&] {
    int32_t definitionSize, dataSize;
    ReadHeader(stream, definitionSize, dataSize);
    ZMemoryStream definition;
    if (CopyStreamFully(stream, definition, definitionSize) != definitionSize) ThrowStreamReadError();
    // The tree reader gets a stream that ends with the definition, so it cannot run on into the
    // data block.
    definition.Seek(0, ZStream::kBegin);
    ZXMLNode::Load(definition);
    ZMemoryStream block;
    if (CopyStreamFully(stream, block, dataSize) != dataSize) ThrowStreamReadError();
    // Must be set before Replace calls BuildEntries, which computes the entries' pointers from it.
    data_ = block.Detach();
  });
}

void ZResourceLibrary::LoadFromMemoryStream(ZMemoryStream& stream) {
  Replace([&] {
    int32_t definitionSize, dataSize;
    ReadHeader(stream, definitionSize, dataSize);
    const int64_t position = stream.GetPosition();
    const int64_t remaining = int64_t(stream.GetLength()) - position;
    // Added in 64 bits: two sizes of 2,000,000,000 make 4,000,000,000, which an int32 cannot hold.
    // The check has to come before the pointers below are formed.
    if (int64_t(definitionSize) + dataSize > remaining) throw ZException("Invalid resource library format.");
    const uint8_t* at = stream.GetData() + position;
    ZMemoryStream definition;
    definition.Attach(at, definitionSize);
    ZXMLNode::Load(definition);
    // The definition was read through a stream of its own, so this one still stands right after
    // the header. After a successful load it stands at the first byte of the data block.
    stream.Seek(definitionSize, ZStream::kCurrent);
    data_.Attach(const_cast<uint8_t*>(at + definitionSize), dataSize);
  });
}

void ZResourceLibrary::LoadFile(const ZString& path) {
  ZFileStream file(path, ZFileStream::kRead);
  Load(file);
}

void ZResourceLibrary::Save(ZStream& stream) const {
  ZMemoryStream definition;
  // Serialised first because its length goes into the header. The data block is written unchanged,
  // so the offsets in the definition stay valid.
  WriteZBX(definition, true);
  const int32_t header[3] = {0, definition.GetLength(), data_.GetSize()};
  stream.Write(header, sizeof(header));
  stream.Write(definition.GetData(), definition.GetLength());
  stream.Write(data_.GetData(), data_.GetSize());
}

void ZResourceLibrary::BuildEntries() {
  ZXMLNode* resources = GetOrAddSubItem("resources");
  for (ZXMLNode* element = resources->GetFirstChild(); element; element = element->GetNext()) {
    // Only the first 8 characters count, so an element named "resourceX" is an entry too.
    if (CompareTextNoCase(element->GetName(), 0, "resource", 0, 8) != 0) continue;
    const ZString name = element->GetRequiredAttribute("id").ToString();
    // GetCachedAttribute refers to the attribute HasAttribute has just found, so no other lookup
    // on the element may come between the two.
    const bool compressed = element->HasAttribute("compressed") && element->GetCachedAttribute().GetInt32() != 0;
    const int32_t size = element->GetRequiredAttribute("size").GetInt32();
    const int32_t offset = element->GetRequiredAttribute("offset").GetInt32();
    // Offsets come from the file: each entry must lie inside the data block.
    if (size < 0 || offset < 0 || int64_t(offset) + size > data_.GetSize()) {
      // In a block of 100 bytes, offset 90 with size 10 still fits, while size 11 would end at 101
      // and is refused.
      throw ZException("Invalid resource library format.");
    }
    entries_.Add(new ZResourceEntry(name, data_.GetData() + offset, size, compressed, element));
  }
}

ZResourceEntry* ZResourceLibrary::Find(const ZString& name) const {
  // Duplicate names are not refused when loading; the later ones can be reached only by index.
  for (ZResourceEntry* entry : entries_) {
    if (CompareTextNoCase(entry->GetName(), name) == 0) return entry;
  }
  return nullptr;
}

ZResourceEntry& ZResourceLibrary::GetResource(const ZString& name) {
  ZResourceEntry* entry = Find(name);
  if (!entry) throw ZException(Format("Cannot find requested resource ({0}).").Arg(name));
  entry->data_.Seek(0, ZStream::kBegin);
  return *entry;
}

bool ZResourceLibrary::HasResource(const ZString& name) const { return Find(name) != nullptr; }
