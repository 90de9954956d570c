// ZStoreNumberedItems.h
//
// Stores an array of objects as numbered child elements prefix + index ("LFO0", "LFO1",
// ...) of the context's element, as the plug-in state does for its multiparameters and
// modulators. Saving writes only the objects in use, each in a context that is exactly
// "saving" (no option bit); loading gives each object its element (names compared
// without regard to case) or, when the tree has none, resets it. So a load never merges
// with what the objects held before.
//
//   StoreNumberedItems(context, lfos, count, "LFO",
//                      [](ZLFO& l, const ZXMLStoreContext& c) { l.StoreSettings(c); },
//                      [](ZLFO& l) { return l.HasEnabledTarget(); },
//                      [](ZLFO& l) { l.CreateGUI(); });
//
// Runs where the stores run (storage path); saving allocates the elements.
#pragma once

#include "library/core/string/ZString.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"

#include <cstdint>

template <class T, class Store, class InUse, class Reset>
void StoreNumberedItems(const ZXMLStoreContext& parent, T* const* items, int32_t count, const char* prefix,
                        Store&& store, InUse&& inUse, Reset&& reset) {
  for (int32_t i = 0; i < count; ++i) {
    T* item = items[i];
    if (!item) continue;
    ZString name(prefix);
    name.Append(ZString::Int(i));
    if (parent.IsSaving()) {
      if (!inUse(*item)) continue;
      store(*item, ZXMLStoreContext{ZXMLStoreContext::kSave, parent.node->GetOrAddSubItem(name)});
    } else if (ZXMLNode* child = parent.node->FindSubItem(name)) {
      store(*item, parent.ForChild(child));
    } else {
      reset(*item);
    }
  }
}
