// ZXMLStoreTree.h
//
// A store context that owns its tree: the root element lives inside the context, and the
// context starts in save mode. For code that stores settings into a fresh tree and then
// hands the tree on (to a file, a preset, the configuration files).
//
//   ZXMLStoreTree tree("Configuration");
//   editor.StoreSettings(tree);                 // saves into tree.root
//   configuration.SaveGlobalConfiguration(tree.root);
//
// Not copyable (the context points at its own root). Construction allocates the name.
#pragma once

#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"

class ZXMLStoreTree : public ZXMLStoreContext {
public:
  // An empty root named `rootName` (no value, attributes or children), save mode.
  explicit ZXMLStoreTree(const ZString& rootName);
  ZXMLStoreTree(const ZXMLStoreTree&) = delete;
  ZXMLStoreTree& operator=(const ZXMLStoreTree&) = delete;

  ZXMLNode root;
};
