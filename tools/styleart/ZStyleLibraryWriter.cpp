/*
 * Entries accumulate in two places: each added resource puts its bytes at the end of one data
 * block and a child element recording its id, stored size and offset in the definition tree.
 * Building then serializes that tree into memory and joins a 12-byte header, the tree and the data
 * block. Building changes neither, so more entries can be added and the result built again.
 */
#include "tools/styleart/ZStyleLibraryWriter.h"

#include "library/io/stream/ZFileStream.h"
#include "library/io/stream/ZStream.h"
#include "library/io/variant/ZVariant.h"
#include "tools/styleart/ZArtOutput.h"

#include <cstring>

namespace {

// Collects what is written.
class ZByteSink : public ZStream {
public:
  void Write(const void* data, int32_t size) override {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    bytes.insert(bytes.end(), p, p + size);
  }
  // Writes only append, so the position is always the end and equals the size.
  int64_t GetPosition() override { return int64_t(bytes.size()); }
  int64_t GetSize() override { return int64_t(bytes.size()); }
  std::vector<uint8_t> bytes;
};

ZVariant Int(int32_t v) {
  ZVariant x;
  x.SetInt32(v);
  return x;
}

ZString Text(const std::string& s) {
  ZString t;
  t.AssignAnsi(s.c_str(), int32_t(s.size()));
  return t;
}

} // namespace

ZStyleLibraryWriter::ZStyleLibraryWriter() : definition_(ZString("library")) {
  // Points into definition_, so every later Add attaches its element to this same node.
  resources_ = definition_.GetOrAddSubItem("resources");
}

void ZStyleLibraryWriter::LoadDefinition(const std::string& path) {
  ZXMLNode root;
  ZFileStream file(Text(path), ZFileStream::kRead);
  root.LoadTextXML(file);
  definition_.Merge(root);
}

void ZStyleLibraryWriter::Add(const std::string& name, const std::vector<uint8_t>& bytes, bool compress) {
  const std::vector<uint8_t> stored = compress ? Compress(bytes) : bytes;
  ZXMLNode* entry = ZXMLNode::NewPooled("resource");
  resources_->AppendChild(entry);
  entry->SetAttribute("id", ZVariant::FromString(Text(name)));
  // This is the size after any compression, the number of bytes to take from the data block.
  entry->SetAttribute("size", Int(int32_t(stored.size())));
  // Read before the insert below, while data_ still ends where this entry will start: entries
  // storing 100 and 40 bytes get offsets 0 and 100.
  entry->SetAttribute("offset", Int(int32_t(data_.size())));
  if (compress) entry->SetAttribute("compressed", Int(1));
  data_.insert(data_.end(), stored.begin(), stored.end());
}

std::vector<uint8_t> ZStyleLibraryWriter::Build() const {
  ZByteSink definition;
  definition_.WriteZBX(definition, true);
  // The two lengths locate the parts: with a 200-byte definition and 140 data bytes, the data
  // starts at 212 and the result is 352 bytes.
  const int32_t header[3] = {0, int32_t(definition.bytes.size()), int32_t(data_.size())};
  // Sized once and filled in place (g++ 12 at -O3 misreads growing inserts into a 12-byte vector).
  std::vector<uint8_t> out(sizeof header + definition.bytes.size() + data_.size());
  std::memcpy(out.data(), header, sizeof header);
  // An empty vector may return a null data(), which memcpy must not be given even for zero bytes.
  if (!definition.bytes.empty()) std::memcpy(out.data() + sizeof header, definition.bytes.data(), definition.bytes.size());
  if (!data_.empty()) std::memcpy(out.data() + sizeof header + definition.bytes.size(), data_.data(), data_.size());
  return out;
}
