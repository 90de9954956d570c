/*
 * Makes a saving context and points it at its own root once that member exists.
 */
#include "plugin/core/ZXMLStoreTree.h"

ZXMLStoreTree::ZXMLStoreTree(const ZString& rootName) : ZXMLStoreContext{kSave, nullptr}, root(rootName) {
  node = &root;
}
