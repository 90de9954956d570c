/*
 * Feeds definition bytes to an XML node by two routes: Load takes whichever bytes
 * ZProductDocuments has in use, while Setting reads a private tree made from the embedded block,
 * so a replacement never changes what Setting returns.
 */
#include "product/ZProductDefinition.h"

#include "library/io/stream/ZMemoryStream.h"
#include "library/io/xml/ZXMLNode.h"
#include "product/ZProductDocuments.h"

#include <memory>

namespace {

void LoadBytes(ZXMLNode& node, const uint8_t* data, int32_t size) {
  ZMemoryStream in;
  in.Attach(data, size);
  node.Load(in);
}

} // namespace

void ZProductDefinition::Load(ZXMLNode& node) {
  const ZProductDocument document = ZProductDocuments::Definition();
  LoadBytes(node, document.data, document.size);
}

ZString ZProductDefinition::Setting(const char* key) {
  // Built once: the embedded block cannot change, and readers never write the tree.
  static const std::unique_ptr<ZXMLNode> root = [] {
    auto tree = std::make_unique<ZXMLNode>();
    LoadBytes(*tree, kData, kSize);
    return tree;
  }();
  ZString text;
  root->GetAttributeString(text, ZHashedString(key), ZString());
  return text;
}
