/*
 * Sets up a tab-set item and stores its selected tab.
 */
#include "plugin/parameters/ZParameterTabSet.h"

#include "library/io/xml/ZXMLStoreContext.h"

void ZParameterTabSet::Init(ZParameterGroup* owner, const ZString& name, const ZString& id, const ZString& help,
                            int32_t setting) {
  Register(owner, name, id, help);
  SetFlag(kNotTableItem, true);
  tabOptions_ = uint8_t((tabOptions_ & 0xC0) | 0x3A);
  setting_ = setting;
  selectedTab_ = 0;
}

void ZParameterTabSet::InitWithoutId(ZParameterGroup* owner, const ZString& name) {
  Init(owner, name, ZString("~"), ZString(), 4);
}

void ZParameterTabSet::Store(const ZXMLStoreContext& context, bool full) {
  if (GetId().IsEmpty() || !HasFlag(kStored)) return;
  // Saved in the "#" form; loads read the form the tree's key scheme says.
  const bool hashForm = context.IsSaving() || (context.flags & ZXMLStoreContext::kOption) != 0;
  ZString key = GetStoreName(hashForm, full);
  key.Append("Tab");
  // Tab 0 is left out of a normal save because loading a missing key gives 0 anyway.
  if (context.IsSaving() && selectedTab_ <= 0 && !full) return;
  // One call serves both directions: it writes the tab when saving and reads it back when loading,
  // with 0 for a missing key.
  context.Store(ZHashedString(key), selectedTab_, 0);
}
