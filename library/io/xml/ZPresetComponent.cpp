/*
 * Ties the current preset's id and name to one preset type and sub-name, and hands both texts to
 * the shared record code for saving and loading.
 */
#include "library/io/xml/ZPresetComponent.h"

#include "library/io/xml/ZCurrentPreset.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"

void ZPresetComponent::SetPresetType(ZPresetObject* owner, const ZString& type, ZPresetObject* target,
                                     const ZString& subName) {
  owner_ = owner;
  target_ = target;
  // Owner and target are already replaced here, so a call with the same type can move the
  // component to another object and keep its current preset.
  if (type == type_ && subName == subName_) return;
  type_ = type;
  subName_ = subName;
  CurrentPresetID = ZString();
  CurrentPresetName = ZString();
}

void ZPresetComponent::StoreCurrentPreset(const ZXMLStoreContext& c) {
  ZCurrentPreset::Store(c, CurrentPresetID, CurrentPresetName);
}
