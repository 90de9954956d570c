#include "product/ZProductDefinition.h"

#include "library/io/stream/ZMemoryStream.h"
#include "library/io/xml/ZXMLNode.h"

#include <memory>

void ZProductDefinition::Load(ZXMLNode& node) {
  ZMemoryStream in;
  in.Attach(kData, kSize);
  node.Load(in);
}

ZString ZProductDefinition::Setting(const char* key) {
  // Built once: the embedded block cannot change, and readers never write the tree.
  static const std::unique_ptr<ZXMLNode> root = [] {
    auto tree = std::make_unique<ZXMLNode>();
    Load(*tree);
    return tree;
  }();
  ZString text;
  root->GetAttributeString(text, ZHashedString(key), ZString());
  return text;
}
