#include "library/presets/ZPresetFolderTree.h"

#include "library/core/string/ZKey.h"
#include "library/core/string/testing/ZStringPrinter.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Folders sort by name with case ignored; folders whose names differ only in case keep
// the order of the preset file.
TEST(ZPresetFolderTreeTest, FoldersSortByNameAndEqualNamesKeepTheirFileOrder) {
  ZXMLNode root(ZString("presets"));
  for (const char* name : {"bass", "Pads", "BASS", "Acid", "Bass"}) {
    auto* folder = new ZXMLNode(ZString("Directory"));
    folder->SetAttribute(ZKey("Name"), ZVariant::FromString(ZString(name)));
    root.AppendChild(folder);
  }
  std::unique_ptr<ZTreeItem> item(ZPresetFolderTree::NewFolderItem(ZString(), &root));
  ZPresetFolderTree::FillFolderItem(item.get(), root);
  std::vector<std::string> names;
  for (ZTreeItem* child : item->children) names.push_back(Utf8Of(ZPresetFolderTree::FolderOf(child)->name));
  EXPECT_EQ(names, (std::vector<std::string>{"Acid", "bass", "BASS", "Bass", "Pads"}));
}

} // namespace
