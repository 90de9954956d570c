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
#include <optional>

namespace {

constexpr uint8_t kMagic[4] = {0x00, 'Z', 'B', 'X'};
// Levels a tree may have, the top element being the first. Outside data deeper than this
// is refused, and the writer refuses what the reader would.
constexpr int32_t kMaxDepth = 1000;

[[noreturn]] void ThrowTooDeep() { throw ZException("ZBX nesting exceeds 1000 levels."); }

int64_t PositionOf(ZStream& stream) {
  try {
    return stream.GetPosition();
  } catch (const ZException&) {
    return 0;
  }
}

// ReadZBX with a report of whether the magic was there, so that callers trying several
// forms can tell a damaged document from a document of another form.
void ReadZBXForm(ZXMLNode& node, ZStream& stream, bool& recognised) {
  recognised = false;
  uint8_t magic[4];
  if (ReadFully(stream, magic, 4) != 4 || std::memcmp(magic, kMagic, 4) != 0) throw ZException("Not an ZBX file.");
  recognised = true;
  ZMemoryStream rest;
  CopyStreamFully(stream, rest, INT32_MAX);
  const ZBuffer bytes = rest.Detach();
  node.ParseZBX(bytes, 0);
}

// LoadZBX reporting whether either attempt found the magic. When the compressed attempt
// found it and the plain one does not, the compressed attempt's error is the one that
// explains the failure.
void LoadZBXForm(ZXMLNode& node, ZStream& stream, bool& recognised) {
  const int64_t start = PositionOf(stream);
  std::optional<ZException> compressedError;
  try {
    ZZlibStream inflater;
    inflater.Open(&stream, false, 100);
    ReadZBXForm(node, inflater, recognised);
    return;
  } catch (const ZException& e) {
    if (recognised) compressedError = e;
  }
  stream.Seek(start, ZStream::kBegin);
  try {
    ReadZBXForm(node, stream, recognised);
  } catch (const ZException&) {
    if (!recognised && compressedError) {
      recognised = true;
      throw *compressedError;
    }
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
  ZXMLNode loaded;
  ZXMLNode* current = nullptr;
  int32_t depth = 0;
  int32_t at = offset < 0 ? size : offset;
  ZString name;
  auto readName = [&] {
    const int32_t length = block.GetStringLength(at);
    name.AssignAnsi(reinterpret_cast<const char*>(data + at));
    at += length + 1;
  };
  for (;;) {
    if (at >= size) throw ZException("Unexpected ZBX end.");
    const uint8_t command = data[at++];
    switch (command) {
    case 'X': {
      readName();
      if (!current) {
        loaded.name_ = name;
        current = &loaded;
        depth = 1;
        break;
      }
      if (depth >= kMaxDepth) ThrowTooDeep();
      ZXMLNode* child = NewPooled(name);
      current->AppendChild(child);
      current = child;
      ++depth;
      break;
    }
    case 'A': {
      if (!current) throw ZException("Incorrect ZBX command identifier.");
      readName();
      if (name.FindExact(" ") >= 0) name.RemoveWhitespace();
      ZXMLAttribute* record = ZXMLAttribute::New(ZHashedString(name), ZVariant());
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
