// Arbitrary search texts (read as UTF-8) over a fixed preset tree: the query is parsed as
// the window parses it, the folder labels are counted and the rows are filled. Nothing
// may throw; a search lists no more rows than the subtree holds presets.
#include "library/core/string/ZSearchFilter.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZPresetObject.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/platform/ZPlatformText.h"
#include "library/presets/ZPresetFile.h"
#include "library/presets/ZPresetList.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

ZXMLNode* Add(ZXMLNode& parent, const char* element, const char* key, const char* name) {
  ZXMLNode* n = ZXMLNode::NewPooled(ZString(element));
  parent.AppendChild(n);
  n->SetAttribute(ZHashedString(key), ZVariant::FromString(ZString(name)));
  return n;
}

ZXMLNode& Tree() {
  static ZXMLNode* root = [] {
    auto* r = new ZXMLNode(ZString("fuzzpresets"));
    const char* names[] = {"Bass one", "bass", "Lead", "", "Pad & Keys", "a|b", "Mix Z", "\xc3\xa9t\xc3\xa9"};
    ZXMLNode* folder = Add(*r, "Directory", "Name", "Leads");
    for (const char* n : names) {
      Add(*r, "preset", "name", n)->SetAttribute("info", ZVariant::FromString(ZString("Author: X")));
      Add(*folder, "preset", "name", n);
    }
    Add(*Add(*r, "Directory", "Name", "Randomizer"), "preset", "name", "hidden");
    ZPresetFile::CompressPresets(*r);
    return r;
  }();
  return *root;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::u16string units = ZPlatformUtf8ToUtf16(std::string(reinterpret_cast<const char*>(data), size));
  const ZString text(units.data(), int32_t(units.size()));
  ZXMLNode& root = Tree();
  ZSearchFilter query;
  const bool inForce = ZPresetList::ParseSearch(text, query);
  ZPresetList::FolderLabelMarkup(root, ZString(), inForce ? &query : nullptr);
  ZPresetList::FolderLabelMarkup(*root.GetFirstChild(), ZString("Leads"), inForce ? &query : nullptr);
  ZPresetObject owner;
  ZPresetList::Options options;
  options.query = inForce ? &query : nullptr;
  options.autoOpen = true; // the fixed tree stays as it is
  options.sorted = size % 2 == 1;
  std::vector<ZPresetList::Row> rows;
  ZPresetList::AddPresetRows(root, true, options, &owner, nullptr, rows);
  Check(int32_t(rows.size()) <= root.CountSubItemsDeep(ZString("preset")));
  int32_t total = 0, matching = 0;
  ZPresetList::CountPresets(root, options.query, total, matching);
  Check(matching <= total && int32_t(rows.size()) <= matching);
  return 0;
}
