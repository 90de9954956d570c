#include "library/io/xml/ZCurrentPreset.h"

#include "library/core/string/ZKey.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"

ZString ZCurrentPreset::NameOfId(const ZString& id) {
  for (int32_t i = id.Length() - 1; i >= 0; --i)
    if (id[i] == u'~') return id.Mid(i + 1, id.Length() - i - 1);
  return id;
}

void ZCurrentPreset::Store(const ZXMLStoreContext& c, ZString& id, ZString& name) {
  if (!c.node) return;
  if (c.IsSaving()) {
    // The name follows from the id, so only the id is written.
    if (!id.IsEmpty()) c.Store(ZKey("CurrentPresetID"), id, ZString());
    return;
  }
  c.Store(ZKey("CurrentPresetID"), id, ZString());
  // Older states carry the name as well; it wins over the id's last part.
  if (c.node->GetAttributes().Find("CurrentPresetName")) c.Store(ZKey("CurrentPresetName"), name, ZString());
  else name = NameOfId(id);
}
