/*
 * Checks the behaviour that ZFrameStyle offers before any look is loaded: colours, scaling,
 * resource libraries, style file names, the data folder and picture loading. The cases build small
 * libraries in memory and use temporary folders, so they need no installed styles. Failures are
 * checked by the exact message or by the state left behind, since callers see both.
 */
#include "library/gui/styles/ZStyle.h"

#include "library/core/string/ZException.h"
#include "library/core/string/ZStringArray.h"
#include "library/core/string/testing/ZThrownMessage.h"
#include "library/gui/styles/testing/ZStyleTestSupport.h"
#include "library/io/resource/ZResourceLibrary.h"
#include "library/io/stream/testing/ZVectorStream.h"
#include "library/platform/testing/ZTestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

TEST(ZStyleTest, AFreshStyleAnswersWhiteWithoutAControlAndNoScheme) {
  ZFrameStyle style;
  for (int32_t i = 0; i < 5; ++i) {
    ZColor c;
    EXPECT_EQ(style.GetColor(c, i, nullptr, 0).GetValue(), 0xFFFFFFFFu) << i;
  }
  EXPECT_EQ(style.ColorScheme, -1);
}

TEST(ZStyleTest, ScalingRoundsHalvesToEvenAndKeepsValuesNearOne) {
  ZFrameStyle style;
  // The ties tell the rounding rule apart: 7 at 1.5 is 10.5 and goes down to 10, while 10 at 0.75
  // is 7.5 and goes up to 8. Rounding halves up would give 11 for the first.
  struct Case {
    double scale;
    int32_t value, expected;
  } cases[] = {{1.005, 7, 7}, {1.5, 7, 10}, {1.25, 2, 2}, {1.5, 3, 4}, {0.75, 10, 8}, {2.0, -3, -6}, {1.0, 9, 9}};
  for (const Case& c : cases) {
    style.Scale = c.scale;
    EXPECT_EQ(style.ScaleX(c.value), c.expected) << c.scale << " " << c.value;
    EXPECT_EQ(style.ScaleY(c.value), c.expected) << c.scale << " " << c.value;
  }
  // The product is 1e15, far beyond 32 bits, and must saturate instead of wrapping.
  style.Scale = 1e12;
  EXPECT_EQ(style.ScaleX(1000), INT32_MAX);
}

TEST(ZStyleTest, CloneIsNotAServiceOfTheAbstractStyle) {
  ZFrameStyle style;
  // The delete matters only if Clone returns an object after all; the expected exception comes
  // first.
  EXPECT_EQ(ZThrownMessage([&] { delete style.Clone(); }), "Service \"Clone style\" is not implemented.");
}

TEST(ZStyleTest, SavingWithoutResourcesFailsAndWritesNothing) {
  ZFrameStyle style;
  ZVectorStream out;
  EXPECT_EQ(ZThrownMessage([&] { style.SaveResources(out); }), "Style resources have not been loaded.");
  // The check for resources has to come before the first write, or a failed save would leave a
  // partial stream.
  EXPECT_TRUE(out.Bytes().empty());
}

TEST(ZStyleTest, ResourcesSaveAndLoadBackAndAGivenLibraryStaysMarked) {
  ZFrameStyle style;
  style.SetResources(StyleLibrary(MinimalDefinition("Resize=\"1.5\""), {{"bitmapyes", TgaBytes(2, 2, 0xFF00FF00)}}));
  EXPECT_EQ(style.ResourcesGiven, 1);
  ZVectorStream saved;
  style.SaveResources(saved);
  // Loading reads from the current position, so the stream goes back to its start after the save.
  saved.Seek(0, 0);
  style.LoadResources(saved);
  EXPECT_EQ(style.ResourcesGiven, 1);
  EXPECT_TRUE(style.GetResources().HasResource("bitmapyes"));
  ZString resize;
  EXPECT_EQ(Utf8Of(style.GetResources().GetAttributeString(resize, "Resize", ZString())), "1.5");
  // A stream that is no library leaves the style without one.
  ZVectorStream junk;
  junk.Write("not a library", 13);
  junk.Seek(0, 0);
  EXPECT_THROW(style.LoadResources(junk), ZException);
  // The failed load does not fall back to the former library; the style ends up with none.
  EXPECT_EQ(style.Resources, nullptr);
}

TEST(ZStyleTest, StyleNamesAreTheSortedStyleFilesOfTheDataFolder) {
  ZTempFolder folder;
  for (const char* name : {"B.zstyle", "a.zstyle", "notes.txt"}) std::ofstream(folder.Path() + "/" + name) << "x";
  std::filesystem::create_directory(folder.Path() + "/sub.zstyle");
  // Neither a folder nor a link counts as a style file, even with the right ending, so of the five
  // entries two remain.
  std::filesystem::create_symlink(folder.Path() + "/a.zstyle", folder.Path() + "/link.zstyle");
  ZFrameStyle style;
  style.DataPath = ZStringOfUtf8(folder.Path());
  ZStringArray names;
  style.GetStyleNames(names);
  ASSERT_EQ(names.Count(), 2);
  // The extension is dropped and the order ignores case: by byte value "B" would come before "a".
  EXPECT_EQ(Utf8Of(names[0]), "a");
  EXPECT_EQ(Utf8Of(names[1]), "B");
}

TEST(ZStyleTest, TheDataFolderDefaultsToTheGlobalStylesFolder) {
  ZTempFolder roots;
  ZScopedEnvironment global("SORVELIN_GLOBAL_DATA", roots.Path().c_str());
  ZFrameStyle style;
  const std::string path = Utf8Of(style.GetDataPath());
  EXPECT_EQ(path.substr(path.size() - 7), "ZStyles");
  // The temporary root starts out without this folder, so asking for the path must also have
  // created it.
  EXPECT_TRUE(std::filesystem::is_directory(path));
  style.DataPath = ZString("/elsewhere");
  EXPECT_EQ(Utf8Of(style.GetDataPath()), "/elsewhere");
}

// Records what the style is asked to apply and loads nothing, so the resources stay as the caller
// left them.
class ZRecordingSettingsStyle : public ZFrameStyle {
public:
  void ApplySettings(ZXMLNode& node) override {
    ++applied;
    attributes = node.GetAttributeCount() + node.GetChildCount();
  }
  int32_t applied = 0;
  // Starts at -1 so that a call with an empty node, which gives 0, differs from no call at all.
  int32_t attributes = -1;
};

TEST(ZStyleTest, WithoutTheBuiltInEntryTheDefaultLoadAppliesEmptySettings) {
  ZRecordingSettingsStyle style;
  style.LoadDefaultResources();
  EXPECT_EQ(style.applied, 1);
  EXPECT_EQ(style.attributes, 0);
  EXPECT_EQ(style.Resources, nullptr);
  // The load then has nothing to read.
  EXPECT_EQ(ZThrownMessage([&] { style.LoadStyle(nullptr); }), "Style resources have not been loaded.");
}

TEST(ZStyleTest, PicturesKeepTheirSizeBetweenOneAndOneAndAHalf) {
  ZFrameStyle style;
  style.SetResources(StyleLibrary(MinimalDefinition(), {{"pic", TgaBytes(20, 10, 0xFF102030)},
                                                        {"mask", MaskBytes(16, 16, 200)},
                                                        {"broken", "neither TGA nor JPEG"}}));
  // From 1.0 to just below 1.5 the picture keeps its 20 by 10 pixels; outside that range it
  // scales. At 0.75 the height is 7.5 and rounds to 8.
  struct Case {
    double scale;
    int32_t w, h;
  } cases[] = {{1.0, 20, 10}, {1.25, 20, 10}, {1.4999999, 20, 10}, {1.5, 30, 15}, {0.75, 15, 8}};
  for (const Case& c : cases) {
    style.Scale = c.scale;
    ZBitmap b;
    style.LoadResourcePicture(b, "pic", true);
    EXPECT_EQ(b.Width, c.w) << c.scale;
    EXPECT_EQ(b.Height, c.h) << c.scale;
    EXPECT_FALSE(b.IsChanged());
    // With the last argument false the picture keeps its own size at all of these scales.
    style.LoadResourcePicture(b, "pic", false);
    EXPECT_EQ(b.Width, 20) << c.scale;
  }
  // A missing or damaged picture is one transparent pixel before scaling.
  style.Scale = 2.0;
  for (const char* name : {"missing", "broken"}) {
    ZBitmap b;
    style.LoadResourcePicture(b, name, true);
    // One pixel at scale 2.0 becomes 2 by 2, and all four must stay fully transparent.
    ASSERT_EQ(b.Width, 2) << name;
    ASSERT_EQ(b.Height, 2) << name;
    for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(b.Pixels[i], 0u) << name;
  }
  // Masks scale at every scale; a missing one is empty.
  style.Scale = 1.25;
  ZAlphaMask m;
  style.LoadResourceMask(m, "mask", true);
  // At 1.25 a picture would keep its size, but the mask grows from 16 to 20.
  EXPECT_EQ(m.Width, 20);
  EXPECT_EQ(m.Height, 20);
  EXPECT_EQ(*m.MaskAt(10, 10), 200);
  // The same mask object is used again, so this also shows that a failed load drops the former
  // contents.
  style.LoadResourceMask(m, "missing", true);
  EXPECT_TRUE(m.IsEmpty());
}

}  // namespace
