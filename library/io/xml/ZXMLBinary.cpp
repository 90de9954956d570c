// The binary tree form (magic 00 'Z' 'B' 'X', then one-byte commands) and the loading and
// saving of trees in any form.
#include "library/core/string/ZException.h"
#include "library/core/variant/ZBuffer.h"
#include "library/io/stream/ZFileStream.h"
#include "library/io/stream/ZMemoryStream.h"
#include "library/io/stream/ZZlibStream.h"
#include "library/io/xml/ZGlobalOptions.h"
#include "library/io/xml/ZXMLBinaryWriter.h"
#include "library/io/xml/ZXMLNode.h"

#include <cstring>
#include <new>
#include <optional>

namespace {

constexpr uint8_t kMagic[4] = {0x00, 'Z', 'B', 'X'};
// Levels a tree may have, the top element being the first. Outside data deeper than this
// is refused, and the writer refuses what the reader would.
constexpr int32_t kMaxDepth = 1000;

// Records taken from a shared pool a batch at a time. Those left over go back in the
// order they came, so the pool ends as if they had never been taken.
template <class Record, class Pool>
class PoolBatch {
public:
  PoolBatch() = default;
  PoolBatch(const PoolBatch&) = delete;
  PoolBatch& operator=(const PoolBatch&) = delete;
  ~PoolBatch() { GiveBack(); }

  void* Take() {
    if (next_ == count_) {
      Pool::AllocateMany(slots_, kSize);
      count_ = kSize;
      next_ = 0;
    }
    // Records are a few cache lines each and mostly cold: ask for one a few ahead, so that
    // its lines arrive while this one is being filled.
    if (next_ + kAhead < count_) {
      const char* ahead = static_cast<const char*>(slots_[next_ + kAhead]);
      for (size_t line = 0; line < sizeof(Record); line += 64) __builtin_prefetch(ahead + line, 1);
    }
    return slots_[next_++];
  }
  // The last record taken goes back to be taken again.
  void Untake() { --next_; }

private:
  void GiveBack() {
    if (next_ >= count_) return;
    for (int32_t i = next_; i < count_ - 1; ++i) *static_cast<void**>(slots_[i]) = slots_[i + 1];
    Pool::ReleaseChain(slots_[next_], slots_[count_ - 1]);
    next_ = count_ = 0;
  }

  static constexpr int32_t kSize = 32;
  static constexpr int32_t kAhead = 2;
  void* slots_[kSize];
  int32_t next_ = 0;
  int32_t count_ = 0;
};

// The length of the zero-terminated text at `at`, found by an inline scan (names are a
// few bytes long), telling whether it holds a blank; the same errors as
// ZBuffer::GetStringLength.
inline int32_t TextLength(const uint8_t* data, int32_t size, int32_t at, bool& blank) {
  if (at < 0 || at >= size) throw ZException("Invalid buffer GetStringLength call.");
  bool seen = false;
  for (int32_t i = at; i < size; ++i) {
    if (data[i] == 0) {
      blank = seen;
      return i - at;
    }
    seen |= data[i] == ' ';
  }
  throw ZException("Not a terminated string for GetStringLength.");
}

[[noreturn]] void ThrowTooDeep() { throw ZException("ZBX nesting exceeds 1000 levels."); }

int64_t PositionOf(ZStream& stream) {
  try {
    return stream.GetPosition();
  } catch (const ZException&) {
    return 0;
  }
}

// The rest of a plain document whose magic has been read: parsed in one piece.
void ReadZBXBody(ZXMLNode& node, ZStream& stream) {
  ZMemoryStream rest;
  CopyStreamFully(stream, rest, INT32_MAX);
  const ZBuffer bytes = rest.Detach();
  node.ParseZBX(bytes, 0);
}

// ReadZBX with a report of whether the magic was there, so that callers trying several
// forms can tell a damaged document from a document of another form.
void ReadZBXForm(ZXMLNode& node, ZStream& stream, bool& recognised) {
  recognised = false;
  uint8_t magic[4];
  if (ReadFully(stream, magic, 4) != 4 || std::memcmp(magic, kMagic, 4) != 0) throw ZException("Not an ZBX file.");
  recognised = true;
  ReadZBXBody(node, stream);
}

// A few bytes already read from a stream, then the rest of it: what the inflater reads
// after the first bytes were looked at, so that no backward seek is needed.
class PrefixedStream : public ZStream {
public:
  PrefixedStream(const uint8_t* prefix, int32_t count, ZStream& rest) : prefix_(prefix), count_(count), rest_(rest) {}
  int32_t Read(void* buffer, int32_t size) override {
    if (size <= 0 || at_ >= count_) return rest_.Read(buffer, size);
    const int32_t n = size < count_ - at_ ? size : count_ - at_;
    std::memcpy(buffer, prefix_ + at_, size_t(n));
    at_ += n;
    return n;
  }

private:
  const uint8_t* prefix_;
  int32_t count_;
  int32_t at_ = 0;
  ZStream& rest_;
};

// LoadZBX reporting whether either attempt found the magic. When the compressed attempt
// found it and the plain one does not, the compressed attempt's error is the one that
// explains the failure. A plain document is told by its first bytes: the magic can never
// begin a zlib stream (its first byte names no compression method), so it goes straight
// to the plain reader instead of through a failed inflation.
void LoadZBXForm(ZXMLNode& node, ZStream& stream, bool& recognised) {
  recognised = false;
  uint8_t first[4];
  const int32_t got = ReadFully(stream, first, 4);
  if (got == 4 && std::memcmp(first, kMagic, 4) == 0) {
    recognised = true;
    ReadZBXBody(node, stream);
    return;
  }
  try {
    PrefixedStream source(first, got, stream);
    ZZlibStream inflater;
    inflater.Open(&source, false, 100);
    ReadZBXForm(node, inflater, recognised);
    return;
  } catch (const ZException&) {
    if (!recognised) throw ZException("Not an ZBX file.");
    throw;
  }
}

} // namespace

// Writing.

void ZXMLNode::WriteZBX(ZStream& stream, bool compress) const {
  if (ZGlobalOptions::IsZBXDisabled()) {
    WriteTextXML(stream, compress, false);
    return;
  }
  if (compress) {
    ZZlibStream deflater;
    deflater.Open(&stream, true, 100);
    WriteZBX(deflater, false);
    deflater.FinishDeflate();
    deflater.Close();
    return;
  }
  // Checked before anything is written, so the target gets no partial document.
  if (GetDepth(kMaxDepth) > kMaxDepth) ThrowTooDeep();
  ZXMLBinaryWriter writer(&stream, ZXMLBinaryWriter::kDefaultCapacity);
  writer.PutBytes(kMagic, 4);
  WriteZBXElement(writer, 0);
  writer.Flush();
}

void ZXMLNode::WriteZBXElement(ZXMLBinaryWriter& writer, int32_t depth) const {
  if (depth >= kMaxDepth) ThrowTooDeep();
  writer.PutByte('X');
  writer.WriteName(name_, true);
  for (const ZXMLAttribute* a = attributes_.First(); a; a = a->next) {
    writer.PutByte('A');
    writer.WriteAnsi(a->name.GetKey(), true);
    a->value.WriteBinary(writer);
  }
  if (!value_.IsEmpty()) {
    writer.PutByte('V');
    value_.WriteBinary(writer);
  }
  for (const ZXMLNode* child = children_.first_; child; child = child->next_) child->WriteZBXElement(writer, depth + 1);
  writer.PutByte(depth <= 0 ? '~' : '/');
}

void ZXMLNode::SaveToFile(const ZString& path, bool compress) const {
  if (ZGlobalOptions::IsZBXDisabled()) {
    SaveToTextFile(path, compress);
    return;
  }
  // Serialised completely before the file is touched: a tree that cannot be written
  // leaves the old file as it was.
  ZMemoryStream memory;
  WriteZBX(memory, compress);
  ZFileStream file(path, ZFileStream::kReadWrite | ZFileStream::kCreate);
  file.Write(memory.GetData(), memory.GetLength());
  file.Close();
}

ZString& ZXMLNode::ToBase64Text(ZString& out) const {
  ZMemoryStream memory;
  WriteZBX(memory, true);
  out = memory.ReadBase64(true, true);
  return out;
}

// Reading.

void ZXMLNode::ReadZBX(ZStream& stream) {
  bool recognised;
  ReadZBXForm(*this, stream, recognised);
}

int32_t ZXMLNode::ParseZBX(const ZBuffer& block, int32_t offset) {
  const uint8_t* data = block.GetData();
  const int32_t size = block.GetSize();
  // Declared before the tree, so that records it still holds go back after a failed
  // parse has taken the tree down.
  PoolBatch<ZXMLNode, ZXMLNodePool> nodes;
  PoolBatch<ZXMLAttribute, ZXMLAttributePool> records;
  ZXMLNode loaded;
  ZXMLNode* current = nullptr;
  int32_t depth = 0;
  int32_t at = offset < 0 ? size : offset;
  // Names are zero-terminated Latin-1 in the block, widened once into their place.
  const char* name = nullptr;
  int32_t nameLength = 0;
  bool blank = false;
  auto readName = [&] {
    nameLength = TextLength(data, size, at, blank);
    name = reinterpret_cast<const char*>(data + at);
    at += nameLength + 1;
  };
  for (;;) {
    if (at >= size) throw ZException("Unexpected ZBX end.");
    const uint8_t command = data[at++];
    switch (command) {
    case 'X': {
      readName();
      if (!current) {
        loaded.name_.AssignAnsi(name);
        current = &loaded;
        depth = 1;
        break;
      }
      if (depth >= kMaxDepth) ThrowTooDeep();
      ZXMLNode* child = new (nodes.Take()) ZXMLNode;
      child->pooled_ = true;
      child->parent_ = current;
      current->children_.Append(child);  // owned by the tree from here on
      if (nameLength > 0) child->name_.AssignAnsi(name);
      current = child;
      ++depth;
      break;
    }
    case 'A': {
      if (!current) throw ZException("Incorrect ZBX command identifier.");
      readName();
      ZXMLAttribute* record;
      if (blank) {
        ZString spaced;
        spaced.AssignAnsi(name);
        spaced.RemoveWhitespace();
        record = ZXMLAttribute::New(ZHashedString(spaced), ZVariant());
      } else {
        record = new (records.Take()) ZXMLAttribute;
        try {
          if (nameLength > 0) record->name.key.AssignAnsi(name);
        } catch (...) {
          record->~ZXMLAttribute();
          records.Untake();
          throw;
        }
        // The bytes hash as the units they widen to.
        record->name.hash = ZHashUnits(name, nameLength);
      }
      try {
        at = record->value.ReadBinary(block, at);
      } catch (...) {
        ZXMLAttribute::Release(record);
        throw;
      }
      current->attributes_.Append(record);
      break;
    }
    case 'V':
      if (!current) throw ZException("Incorrect ZBX command identifier.");
      at = current->value_.ReadBinary(block, at);
      break;
    case '/':
      if (!current || current == &loaded) throw ZException("Incorrect ZBX ending.");
      current = current->parent_;
      --depth;
      break;
    case '~':
      if (!current || current != &loaded) throw ZException("Unexpected ZBX end.");
      TakeContents(loaded);
      return at;
    default: throw ZException("Incorrect ZBX command identifier.");
    }
  }
}

void ZXMLNode::LoadZBX(ZStream& stream) {
  bool recognised;
  LoadZBXForm(*this, stream, recognised);
}

void ZXMLNode::Load(ZStream& stream) {
  const int64_t start = PositionOf(stream);
  bool recognised = false;
  std::optional<ZException> binaryError;
  try {
    LoadZBXForm(*this, stream, recognised);
    return;
  } catch (const ZException& e) {
    if (recognised) binaryError = e;
  }
  stream.Seek(start, ZStream::kBegin);
  std::optional<ZException> textError;
  try {
    // Leaves this node as it was when it fails.
    LoadTextXML(stream);
    return;
  } catch (const ZException& e) {
    textError = e;
  }
  stream.Seek(start, ZStream::kBegin);
  uint8_t first;
  if (stream.Read(&first, 1) != 1) ThrowStreamReadError();
  if (first == '$') {
    const ZString line = stream.LoadLine();
    ZMemoryStream decoded;
    decoded.WriteBase64(line, false);
    decoded.Seek(0, ZStream::kBegin);
    Load(decoded);
    return;
  }
  // No form fits: a document of ours that is damaged says why; anything else gets the
  // text reader's account.
  throw binaryError ? *binaryError : *textError;
}

void ZXMLNode::LoadFromFile(const ZString& path) {
  ZFileStream file(path, ZFileStream::kRead);
  Load(file);
}
