#include "product/ZSkinPictures.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/io/picture/ZIMG.h"
#include "library/gui/pictures/ZPicture.h"
#include "library/io/module/ZSharedResources.h"
#include "library/io/stream/ZMemoryStream.h"
#include "library/io/xml/ZXMLNode.h"
#include "product/ZProductDefinition.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace {

TEST(ZSkinPictures, TableHasTheListedSizesAndTypes) {
  struct Case {
    const char* name;
    int32_t width, height, type, frameHeight;
  };
  const Case cases[] = {
      {"A", 20, 60, 0, 0},          {"B", 20, 60, 0, 0},           {"Bypass", 86, 172, 0, 0},
      {"ColourBG", 130, 130, 0, 0}, {"ColourROT", 130, 130, 0, 0}, {"COPY", 70, 60, 0, 0},
      {"db", 26, 18, 0, 0},         {"Delay1BP", 96, 140, 0, 0},   {"Delay2BP", 96, 140, 0, 0},
      {"Dispersion", 98, 4998, 2, 98}, {"DryWetOut", 132, 132, 0, 0}, {"DUALSWITCH", 525, 1076, 2, 0},
      {"Feed", 98, 4998, 2, 98},    {"FeedbackFilter", 220, 92, 0, 0}, {"FeedbackGain", 214, 5136, 0, 0},
      {"FeedbackGainROT", 214, 214, 0, 0}, {"Freeze", 220, 92, 0, 0}, {"HP", 42, 54, 0, 0},
      {"L", 30, 40, 0, 0},          {"Level", 98, 4998, 2, 98},    {"Logo", 261, 442, 2, 0},
      {"LP", 42, 54, 0, 0},         {"meterBG", 40, 1240, 1, 0},   {"meterHL", 40, 1240, 1, 0},
      {"MeterSliderI", 52, 32, 0, 0}, {"MeterSliderO", 52, 32, 0, 0}, {"Modulation1BP", 176, 140, 0, 0},
      {"Modulation2BP", 176, 140, 0, 0}, {"oversampling", 226, 240, 0, 0}, {"PANIC", 20, 60, 0, 0},
      {"PanoramaBG", 132, 132, 0, 0}, {"PanoramaROT", 132, 132, 0, 0}, {"perc", 20, 18, 0, 0},
      {"plugin", 2320, 1600, 1, 0}, {"R", 30, 40, 0, 0},           {"Rate", 98, 4998, 2, 0},
      {"REDO", 70, 60, 0, 0},       {"Smile", 472, 12342, 2, 0},   {"Sync", 220, 92, 0, 0},
      {"UNDO", 70, 60, 0, 0},
  };
  ASSERT_EQ(std::size(cases), size_t(ZSkinPictures::kCount));
  for (int32_t i = 0; i < ZSkinPictures::kCount; ++i) {
    const ZSkinPictures::Entry& entry = ZSkinPictures::kEntries[i];
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    EXPECT_STREQ(entry.name, c.name);
    ZMemoryStream in;
    in.Attach(entry.data, entry.size);
    const ZIMG::Header header = ZIMG::ReadHeader(in);
    EXPECT_EQ(header.width, c.width);
    EXPECT_EQ(header.height, c.height);
    EXPECT_EQ(header.type, c.type);
    EXPECT_EQ(header.frameHeight, c.frameHeight);
    const int32_t parts = header.colourSize + header.alphaSize;
    EXPECT_EQ(parts, c.type == 1 ? 0 : entry.size - 36);
    if (c.type == 0) {
      EXPECT_EQ(header.alphaSize, 0);
    }
    int32_t reserved[2];
    std::memcpy(reserved, entry.data + 28, 8);
    EXPECT_EQ(reserved[0], -1);
    EXPECT_EQ(reserved[1], -1);
  }
}

TEST(ZSkinPictures, RegisteredOnceAndEveryPictureDecodes) {
  ZSkinPictures::Register();
  ASSERT_TRUE(ZSkinPictures::IsRegistered());
  ZPictureMap& table = ZSharedResources::Instance().Pictures();
  ZPicture* smile = FindPicture(table, ZString("Smile"));
  ASSERT_NE(smile, nullptr);
  ZSkinPictures::Register();
  EXPECT_EQ(FindPicture(table, ZString("smile")), smile);
  for (const ZSkinPictures::Entry& entry : ZSkinPictures::kEntries) {
    ZPicture* picture = FindPicture(table, ZString(entry.name));
    ASSERT_NE(picture, nullptr) << entry.name;
    ZMemoryStream in;
    in.Attach(entry.data, entry.size);
    const ZIMG::Header header = ZIMG::ReadHeader(in);
    // The header's size is known before decoding; the pixels come on first use.
    EXPECT_EQ(picture->Bitmap.Width, header.width) << entry.name;
    EXPECT_EQ(picture->Bitmap.Height, header.height) << entry.name;
    ZBitmap* bitmap = picture->GetBitmap();
    EXPECT_EQ(bitmap->Width, header.width) << entry.name;
    EXPECT_EQ(bitmap->Height, header.height) << entry.name;
    EXPECT_NE(bitmap->Pixels, nullptr) << entry.name;
  }
  EXPECT_EQ(smile->Bitmap.Width, 472);
  EXPECT_EQ(smile->Bitmap.Height, 51 * 242);
  ZPicture* gain = FindPicture(table, ZString("FeedbackGain"));
  EXPECT_EQ(gain->Bitmap.Width, 214);
  EXPECT_EQ(gain->Bitmap.Height, 24 * 214);
  // Opaque JPEG pictures; strips keep a frame per state.
  EXPECT_EQ(*FindPicture(table, ZString("plugin"))->GetBitmap()->PixelAt(100, 100) >> 24, 255u);
}

TEST(ZSkinPictures, EveryPictureTheDefinitionNamesIsInTheTable) {
  std::set<std::string> table;
  for (const ZSkinPictures::Entry& entry : ZSkinPictures::kEntries) table.insert(entry.name);
  std::set<std::string> used;
  ZXMLNode definition;
  ZProductDefinition::Load(definition);
  for (ZXMLNode* control = definition.GetFirstChild(); control; control = control->GetNext()) {
    for (const char* key : {"image", "imagerotated", "imagearc", "imagebackground", "imagehighlight"}) {
      if (!control->HasAttribute(ZHashedString(key))) continue;
      ZString name;
      control->GetCachedAttribute().GetString(name);
      used.insert(Utf8Of(name));
      EXPECT_TRUE(table.count(Utf8Of(name))) << Utf8Of(name);
    }
  }
  EXPECT_FALSE(used.count("MeterSliderI"));
  EXPECT_FALSE(used.count("MeterSliderO"));
  EXPECT_TRUE(table.count("MeterSliderI"));
  EXPECT_TRUE(table.count("MeterSliderO"));
  EXPECT_FALSE(used.count("plugin"));  // the panel background, not a control's
}

} // namespace
