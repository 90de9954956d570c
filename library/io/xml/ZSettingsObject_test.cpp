// Presets of small settings objects: the object's own store in either direction, and
// nothing stored when the base save is refused.
#include "library/io/xml/ZSettingsObject.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"

#include <gtest/gtest.h>

namespace {

class Tuning : public ZSettingsObject {
public:
  void Store(const ZXMLStoreContext& context) override { context.Store("Reference", reference, 440.0); }
  double reference = 440.0;
};

TEST(ZSettingsObject, PresetsAreTheObjectsStore) {
  Tuning tuning;
  tuning.reference = 432.0;
  ZXMLNode preset(ZString("preset"));
  EXPECT_FALSE(tuning.SavePreset(preset, 0, nullptr, false, ZString())) << "no dialog: the save is refused";
  EXPECT_EQ(preset.GetAttributeCount(), 0);
  EXPECT_TRUE(tuning.SavePreset(preset, 0, nullptr, true, ZString()));
  EXPECT_EQ(preset.GetAttributeCount(), 1);

  Tuning loaded;
  EXPECT_TRUE(loaded.LoadPreset(preset, nullptr));
  EXPECT_EQ(loaded.reference, 432.0);
  ZXMLNode empty(ZString("preset"));
  EXPECT_TRUE(loaded.LoadPreset(empty, nullptr));
  EXPECT_EQ(loaded.reference, 440.0) << "a missing key loads the default";
}

} // namespace
