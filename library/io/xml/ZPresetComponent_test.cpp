// The current-preset record: written only when set, read back, forgotten with a new type.
#include "library/io/xml/ZPresetComponent.h"

#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "library/io/xml/testing/ZXMLTreeText.h"

#include <gtest/gtest.h>

namespace {

// One component is saved in three states, a second one loads two of the resulting elements, and
// finally the type changes.
TEST(ZPresetComponent, TheCurrentPresetTravelsWithTheOwnersSettings) {
  ZPresetComponent presets;
  presets.SetPresetType(nullptr, ZString("ZADSR"));
  ZXMLNode empty(ZString("e"));
  presets.StoreCurrentPreset(ZXMLStoreContext{ZXMLStoreContext::kSave, &empty});
  EXPECT_EQ(TreeText(empty), "e");

  // Saving looks at the id alone, so a name without one leaves the element bare.
  presets.CurrentPresetName = ZString("Soft");
  ZXMLNode named(ZString("e"));
  presets.StoreCurrentPreset(ZXMLStoreContext{ZXMLStoreContext::kSave, &named});
  EXPECT_EQ(TreeText(named), "e") << "a name without an id is no stored preset";
  presets.CurrentPresetID = ZString("Pads~Soft");
  ZXMLNode both(ZString("e"));
  presets.StoreCurrentPreset(ZXMLStoreContext{ZXMLStoreContext::kSave, &both});
  EXPECT_EQ(TreeText(both), "e[CurrentPresetID=Pads~Soft]");

  ZPresetComponent loaded;
  // The element carries just the id, so the name "Soft" is derived from "Pads~Soft"; no preset
  // type has to be set for loading.
  loaded.StoreCurrentPreset(ZXMLStoreContext{0, &both});
  EXPECT_EQ(loaded.CurrentPresetID, ZString("Pads~Soft"));
  EXPECT_EQ(loaded.CurrentPresetName, ZString("Soft"));
  // Loading over a filled component: the missing id reads as empty, and the name derived from it
  // is empty as well.
  loaded.StoreCurrentPreset(ZXMLStoreContext{0, &empty});
  EXPECT_TRUE(loaded.CurrentPresetName.IsEmpty()) << "an absent record is no current preset";

  // Type and the default empty sub-name both match, so the call returns before the texts are
  // cleared.
  presets.SetPresetType(nullptr, ZString("ZADSR"));
  EXPECT_EQ(presets.CurrentPresetID, ZString("Pads~Soft")) << "the same type keeps it";
  presets.SetPresetType(nullptr, ZString("ZSignalGenerator"));
  EXPECT_TRUE(presets.CurrentPresetID.IsEmpty());
  EXPECT_EQ(presets.GetPresetType(), ZString("ZSignalGenerator"));
}

} // namespace
