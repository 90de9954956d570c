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
#include <typeinfo>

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
    if (next_ == kSize / 2 && count_ == kSize) AskForNextBatch();
    return slots_[next_++];
  }
  // The last record taken goes back to be taken again.
  void Untake() { --next_; }

private:
  // The pool's free list is a chain through the records' first words, so taking a batch
  // is a walk of dependent loads, each a cache miss in a big tree. Trees are taken down
  // in the order they were built, so the chain mostly runs through memory at one
  // record's step: when this batch did, the next batch's first lines are asked for at
  // the same step while half of this one is still to be filled. A wrong guess costs
  // only the prefetches.
  void AskForNextBatch() const {
    // Addresses as integers: the guesses may lie outside any object.
    const uintptr_t last = reinterpret_cast<uintptr_t>(slots_[kSize - 1]);
    const uintptr_t step = last - reinterpret_cast<uintptr_t>(slots_[kSize - 2]);
    if (step != sizeof(Record) && step != 0 - sizeof(Record)) return;
    for (uintptr_t i = 1; i <= uintptr_t(kSize); ++i) __builtin_prefetch(reinterpret_cast<const char*>(last + step * i), 1);
  }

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

// A zero-terminated name in the block: its length, whether it holds a blank, and for a
// name of one to seven bytes whose word could be read whole, its bytes as one
// zero-padded word (0 otherwise).
struct BlockName {
  const char* text;
  int32_t length;
  bool blank;
  uint64_t word;
};

// Reads the name at `at`, with the errors of ZBuffer::GetStringLength. Eight bytes at a
// time while eight remain: a word's first zero byte and any blank before it are found
// with the borrow trick (the lowest byte it flags is always a true match).
inline BlockName ReadName(const uint8_t* data, int32_t size, int32_t at) {
  if (at < 0 || at >= size) throw ZException("Invalid buffer GetStringLength call.");
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  constexpr uint64_t kHighs = 0x8080808080808080ull;
  constexpr uint64_t kBlanks = 0x2020202020202020ull;
  BlockName name{reinterpret_cast<const char*>(data + at), 0, false, 0};
  uint64_t blanks = 0;
  int32_t i = at;
  for (; size - i >= 8; i += 8) {
    uint64_t word;
    std::memcpy(&word, data + i, 8);
    const uint64_t zeros = (word - kOnes) & ~word & kHighs;
    const uint64_t spaced = word ^ kBlanks;
    const uint64_t found = (spaced - kOnes) & ~spaced & kHighs;
    if (zeros) {
      const uint64_t before = (zeros & (0 - zeros)) - 1;  // the bits below the terminator
      name.blank = blanks != 0 || (found & before) != 0;
      name.length = i - at + int32_t(__builtin_ctzll(zeros) >> 3);
      if (i == at) name.word = word & (before >> 7);
      return name;
    }
    blanks |= found;
  }
  bool seen = blanks != 0;
  for (; i < size; ++i) {
    if (data[i] == 0) {
      name.blank = seen;
      name.length = i - at;
      return name;
    }
    seen |= data[i] == ' ';
  }
  throw ZException("Not a terminated string for GetStringLength.");
}

// Attribute-name hashes met in one parse, by the name's word: a tree repeats a few short
// names thousands of times, and the one-at-a-time hash is a serial chain per byte.
class NameHashes {
public:
  uint32_t Of(const BlockName& name) {
    if (name.word == 0) return ZHashUnits(name.text, name.length);
    Entry& entry = entries_[(name.word * 0x9E3779B97F4A7C15ull) >> 58];
    if (entry.word != name.word) {
      entry.word = name.word;
      entry.hash = ZHashUnits(name.text, name.length);
    }
    return entry.hash;
  }

private:
  struct Entry {
    uint64_t word = 0;
    uint32_t hash = 0;
  };
  Entry entries_[64];
};

// One fixed-size number stored as ZVariant::ReadBinary stores it (the typed store puts
// the same bytes and tag), when all its bytes are in the block.
template <class T, void (ZVariant::*Set)(T) noexcept>
inline bool StoreNumber(ZVariant& value, const uint8_t* bytes, int32_t left, int32_t& at) {
  if (left < int32_t(sizeof(T))) return false;
  T number;
  std::memcpy(&number, bytes, sizeof(T));
  (value.*Set)(number);
  at += 1 + int32_t(sizeof(T));
  return true;
}

// Most values of a tree are numbers: those whose bytes are all in the block are stored
// here, without the variant reader's call and range checks. False leaves everything
// else, errors included, to ReadBinary.
inline bool ReadNumber(ZVariant& value, const uint8_t* data, int32_t size, int32_t& at) {
  const int32_t left = size - at - 1;
  if (left < 0) return false;
  const uint8_t* bytes = data + at + 1;
  switch (data[at]) {
  case 'd': return StoreNumber<double, &ZVariant::SetDouble>(value, bytes, left, at);
  case '1': return StoreNumber<int8_t, &ZVariant::SetInt8>(value, bytes, left, at);
  case '4': return StoreNumber<int32_t, &ZVariant::SetInt32>(value, bytes, left, at);
  case '2': return StoreNumber<int16_t, &ZVariant::SetInt16>(value, bytes, left, at);
  case 'f': return StoreNumber<float, &ZVariant::SetFloat>(value, bytes, left, at);
  case '8': return StoreNumber<int64_t, &ZVariant::SetInt64>(value, bytes, left, at);
  default: return false;
  }
}

[[noreturn]] void ThrowTooDeep() { throw ZException("ZBX nesting exceeds 1000 levels."); }

int64_t PositionOf(ZStream& stream) {
  try {
    return stream.GetPosition();
  } catch (const ZException&) {
    return 0;
  }
}

// Functions marked hot in this file are on the path of every compact state save and load:
// the linker keeps them together with it (see CustomPluginStore.cpp).

// A whole document in `view` (after its magic): parsed apart and taken over only when
// nothing but zero padding follows its final '~'. Data after the end is a damaged
// document, never a shorter one (a cut or overwritten state must fail, not load in part).
[[gnu::hot]] void ParseWholeZBX(ZXMLNode& node, const ZBuffer& view) {
  ZXMLNode parsed;
  const int32_t end = parsed.ParseZBX(view, 0);
  const uint8_t* data = view.GetData();
  for (int32_t i = end; i < view.GetSize(); ++i)
    if (data[i] != 0) throw ZException("Unexpected data after the ZBX end.");
  node.TakeContents(parsed);
}

// The rest of a plain document whose magic has been read: parsed in one piece.
[[gnu::hot]] void ReadZBXBody(ZXMLNode& node, ZStream& stream) {
  // A document already in a plain memory stream is parsed where it lies; the stream ends
  // at its end, as after the read below.
  if (typeid(stream) == typeid(ZMemoryStream)) {
    auto& memory = static_cast<ZMemoryStream&>(stream);
    const int64_t at = memory.GetPosition();
    const int32_t length = memory.GetLength();
    if (at >= 0 && at <= length) {
      ZBuffer view;
      if (length > at) view.Attach(const_cast<uint8_t*>(memory.GetData()) + at, length - int32_t(at));
      memory.Seek(length, ZStream::kBegin);
      ParseWholeZBX(node, view);
      return;
    }
  }
  // Otherwise the rest is read straight into one growing block (an inflater writes its
  // output there), as much as the stream delivers up to 2 GiB.
  ZBuffer bytes;
  int32_t used = 0;
  for (;;) {
    if (used == bytes.GetSize()) {
      if (used == INT32_MAX) break;
      bytes.Resize(used == 0 ? 65536 : (used > INT32_MAX / 2 ? INT32_MAX : used * 2));
    }
    const int32_t got = stream.Read(bytes.GetData() + used, bytes.GetSize() - used);
    if (got <= 0) break;
    used += got;
  }
  ZBuffer view;
  if (used > 0) view.Attach(bytes.GetData(), used);
  ParseWholeZBX(node, view);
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
[[gnu::hot]] void LoadZBXForm(ZXMLNode& node, ZStream& stream, bool& recognised) {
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

[[gnu::hot]] void ZXMLNode::WriteZBX(ZStream& stream, bool compress) const {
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

[[gnu::hot]] int32_t ZXMLNode::ParseZBX(const ZBuffer& block, int32_t offset) {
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
  BlockName name;
  NameHashes hashes;
  auto readName = [&] {
    name = ReadName(data, size, at);
    at += name.length + 1;
  };
  for (;;) {
    if (at >= size) throw ZException("Unexpected ZBX end.");
    const uint8_t command = data[at++];
    switch (command) {
    case 'X': {
      readName();
      if (!current) {
        loaded.name_.AssignAnsi(name.text, name.length);
        current = &loaded;
        depth = 1;
        break;
      }
      if (depth >= kMaxDepth) ThrowTooDeep();
      ZXMLNode* child = new (nodes.Take()) ZXMLNode;
      child->pooled_ = true;
      child->parent_ = current;
      current->children_.Append(child);  // owned by the tree from here on
      child->name_.AssignAnsi(name.text, name.length);
      current = child;
      ++depth;
      break;
    }
    case 'A': {
      if (!current) throw ZException("Incorrect ZBX command identifier.");
      readName();
      ZXMLAttribute* record;
      if (name.blank) {
        ZString spaced;
        spaced.AssignAnsi(name.text, name.length);
        spaced.RemoveWhitespace();
        record = ZXMLAttribute::New(ZHashedString(spaced), ZVariant());
      } else {
        record = new (records.Take()) ZXMLAttribute;
        try {
          record->name.key.AssignAnsi(name.text, name.length);
        } catch (...) {
          record->~ZXMLAttribute();
          records.Untake();
          throw;
        }
        // The bytes hash as the units they widen to.
        record->name.hash = hashes.Of(name);
      }
      try {
        if (!ReadNumber(record->value, data, size, at)) at = record->value.ReadBinary(block, at);
      } catch (...) {
        ZXMLAttribute::Release(record);
        throw;
      }
      current->attributes_.Append(record);
      break;
    }
    case 'V':
      if (!current) throw ZException("Incorrect ZBX command identifier.");
      if (!ReadNumber(current->value_, data, size, at)) at = current->value_.ReadBinary(block, at);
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

[[gnu::hot]] void ZXMLNode::Load(ZStream& stream) {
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
