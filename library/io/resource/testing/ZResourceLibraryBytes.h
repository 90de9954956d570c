// Test helper: the stream form of an in-memory resource library built by hand (header,
// compressed binary definition, data block), entries added one by one.
//
//   ZResourceLibraryBytes bytes;
//   bytes.Add("resource", "zstyle", "<style/>", false);
//   std::string image = bytes.Build();
#pragma once

#include "library/io/stream/testing/ZVectorStream.h"
#include "library/io/stream/testing/ZZlibText.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"

#include <cstdint>
#include <string>

class ZResourceLibraryBytes {
public:
  ZResourceLibraryBytes() : definition_("library") { resources_ = definition_.GetOrAddSubItem("resources"); }

  static ZVariant Int(int32_t v) {
    ZVariant x;
    x.SetInt32(v);
    return x;
  }

  ZXMLNode* Add(const char* element, const char* id, const std::string& bytes, bool compress) {
    const std::string stored = compress ? ZDeflated(bytes) : bytes;
    ZXMLNode* entry = ZXMLNode::NewPooled(element);
    resources_->AppendChild(entry);
    entry->SetAttribute("id", ZVariant::FromString(id));
    entry->SetAttribute("size", Int(int32_t(stored.size())));
    entry->SetAttribute("offset", Int(int32_t(data_.size())));
    if (compress) entry->SetAttribute("compressed", Int(1));
    data_ += stored;
    return entry;
  }
  std::string Build() const {
    ZVectorStream definition;
    definition_.WriteZBX(definition, true);
    const int32_t header[3] = {0, int32_t(definition.Bytes().size()), int32_t(data_.size())};
    return std::string(reinterpret_cast<const char*>(header), 12) + definition.Text() + data_;
  }

  ZXMLNode definition_;
  ZXMLNode* resources_;
  std::string data_;
};
