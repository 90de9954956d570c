#include "library/io/xml/ZPresetComponent.h"

#include "library/core/string/ZKey.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"

void ZPresetComponent::SetPresetType(ZPresetObject* owner, const ZString& type, ZPresetObject* target,
                                     const ZString& subName) {
  owner_ = owner;
  target_ = target;
  if (type == type_ && subName == subName_) return;
  type_ = type;
  subName_ = subName;
  CurrentPresetID = ZString();
  CurrentPresetName = ZString();
}

void ZPresetComponent::StoreCurrentPreset(const ZXMLStoreContext& c) {
  if (!c.node) return;
  if (c.IsSaving()) {
    if (!CurrentPresetID.IsEmpty()) c.Store(ZKey("CurrentPresetID"), CurrentPresetID, ZString());
    if (!CurrentPresetName.IsEmpty()) c.Store(ZKey("CurrentPresetName"), CurrentPresetName, ZString());
    return;
  }
  c.Store(ZKey("CurrentPresetID"), CurrentPresetID, ZString());
  c.Store(ZKey("CurrentPresetName"), CurrentPresetName, ZString());
}
