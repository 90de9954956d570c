/*
 * Checks the current-preset record by a round trip through an XML element: a record is saved into
 * a fresh element, the element's text form is compared, and a second record loads from it. Further
 * cases set the attributes by hand, to reach states that saving does not produce, such as a stored
 * name or a numeric id.
 */
#include "library/io/xml/ZCurrentPreset.h"

#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "library/io/xml/testing/ZXMLTreeText.h"
#include "library/core/string/testing/ZStringPrinter.h"
#include "library/io/variant/ZVariant.h"

#include <gtest/gtest.h>

namespace {

ZXMLStoreContext Saving(ZXMLNode& node) { return {ZXMLStoreContext::kSave, &node}; }
// Flags of 0 lack kSave, so Store takes its loading branch.
ZXMLStoreContext Loading(ZXMLNode& node) { return {0, &node}; }

// For "Bass~" the last "~" is at index 4 of 5 units, so the name is the zero units after it;
// "Init" has none and names itself.
TEST(ZCurrentPreset, SavingWritesOnlyTheIdAndLoadingNamesThePresetByItsLastPart) {
  struct Case {
    const char* id;
    const char* saved;
    const char* name;
  } cases[] = {
      {"x~Lead", "e[CurrentPresetID=x~Lead]", "Lead"},
      {"Bass~Deep~Sub 2", "e[CurrentPresetID=Bass~Deep~Sub 2]", "Sub 2"},
      {"Bass~", "e[CurrentPresetID=Bass~]", ""},
      {"Init", "e[CurrentPresetID=Init]", "Init"},
      {"~3", "e[CurrentPresetID=~3]", "3"},
      {"", "e", ""},
  };
  for (const Case& c : cases) {
    ZCurrentPreset current;
    current.Id = ZString(c.id);
    current.Name = ZString("kept out of the element");
    ZXMLNode element(ZString("e"));
    current.Store(Saving(element));
    EXPECT_EQ(TreeText(element), c.saved) << c.id;

    ZCurrentPreset loaded;
    // Filled in beforehand so that the empty-id case, whose element has no attribute, proves that
    // loading overwrites both texts.
    loaded.Name = ZString("before");
    loaded.Id = ZString("before");
    loaded.Store(Loading(element));
    EXPECT_EQ(Utf8Of(loaded.Id), c.id);
    EXPECT_EQ(Utf8Of(loaded.Name), c.name) << c.id;
  }
}

TEST(ZCurrentPreset, AStoredNameWinsOverTheIdsLastPart) {
  ZXMLNode element(ZString("e"));
  element.SetAttribute("CurrentPresetID", ZVariant::FromString(ZString("Bass~Deep")));
  element.SetAttribute("CurrentPresetName", ZVariant::FromString(ZString("Renamed")));
  ZCurrentPreset loaded;
  loaded.Store(Loading(element));
  EXPECT_EQ(Utf8Of(loaded.Id), "Bass~Deep");
  EXPECT_EQ(Utf8Of(loaded.Name), "Renamed");

  // A name alone (an older state without id) is kept as the name.
  ZXMLNode nameOnly(ZString("e"));
  nameOnly.SetAttribute("CurrentPresetName", ZVariant::FromString(ZString("Soft")));
  // The record still holds "Bass~Deep" from the load above, so this also shows that a missing id
  // clears the old one.
  loaded.Store(Loading(nameOnly));
  EXPECT_TRUE(loaded.Id.IsEmpty());
  EXPECT_EQ(Utf8Of(loaded.Name), "Soft");
}

TEST(ZCurrentPreset, AttributesOfAnotherTypeLoadAsText) {
  ZXMLNode element(ZString("e"));
  ZVariant number;
  number.SetInt32(42);
  element.SetAttribute("CurrentPresetID", number);
  ZCurrentPreset loaded;
  loaded.Store(Loading(element));
  EXPECT_EQ(Utf8Of(loaded.Id), "42");
  EXPECT_EQ(Utf8Of(loaded.Name), "42");
}

} // namespace
