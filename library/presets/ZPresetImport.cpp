/*
 * Joins outside preset trees to the user's tree in two steps: the information text goes onto the
 * loaded tree first, then that tree is merged or copied in. This order keeps the text off presets
 * already in the folder. The prefixing walk goes depth first along parent links instead of
 * recursing, so deep nesting costs no stack.
 */
#include "library/presets/ZPresetImport.h"

#include "library/core/string/ZKey.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/presets/ZPresetMerge.h"

void ZPresetImport::PrefixInformation(ZXMLNode& tree, const ZString& text) {
  if (text.IsEmpty()) return;
  for (ZXMLNode* e = tree.GetFirstChild(); e;) {
    if (ZXMLNode::SameName(e->GetName(), ZString("preset"))) {
      ZString info = text;
      ZString old;
      e->GetAttributeString(old, ZKey("info"), ZString());
      info.Append(old);
      // Trimming follows joining, so a blank ending the text still separates it from the old
      // information.
      info.TrimLeft();
      info.TrimRight();
      e->SetAttribute(ZKey("info"), ZVariant::FromString(info));
    }
    if (e->GetFirstChild()) {
      e = e->GetFirstChild();
      continue;
    }
    while (e && e != &tree && !e->GetNext()) e = e->GetParent();
    e = e && e != &tree ? e->GetNext() : nullptr;
  }
}

int32_t ZPresetImport::Import(ZXMLNode& folder, ZXMLNode& loaded, bool replace, const ZString& information) {
  PrefixInformation(loaded, information);
  if (!replace) return ZPresetMerge::MergePresets(folder, loaded, -1, ZPresetMerge::kAddAll);
  folder.DeleteChildren();
  folder.CopySubitems(loaded);
  return folder.CountSubItemsDeep(ZString("preset"));
}
