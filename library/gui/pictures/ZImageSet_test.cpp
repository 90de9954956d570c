/*
 * Checks picture sets and single pictures with small flat-coloured ZIMG blocks and temporary
 * files, telling one variant from another by its width. A set and its table point at the same
 * pictures, so equal pointers show sharing, and each table is declared before the sets that use it
 * so that it outlives them. The Loaded flag is read before GetBitmap wherever laziness matters,
 * because the first GetBitmap call sets it.
 */
#include "library/gui/pictures/ZImageSet.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/core/string/testing/ZThrownMessage.h"
#include "library/gui/graphics/ZBitmap.h"
#include "library/gui/pictures/ZPicture.h"
#include "library/io/picture/testing/ZIMGWriter.h"
#include "library/platform/testing/ZTestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Square ZIMG pictures of a flat colour, kept alive for the tables that borrow them.
const std::vector<uint8_t>& Square(int32_t side, uint32_t color = 0xFF336699u) {
  // Pictures keep the raw address of a block's bytes. When the outer vector grows, the inner
  // vectors move but their heap buffers stay put, so registered addresses hold to the end of the
  // run. The returned reference itself is good only until the next call.
  static std::vector<std::vector<uint8_t>> kept;
  std::vector<uint8_t> pixels(size_t(side) * side * 4);
  // Four bytes make one pixel: a side of 8 gives 256 bytes and 64 copies of the colour.
  for (size_t i = 0; i < pixels.size(); i += 4) std::memcpy(&pixels[i], &color, 4);
  kept.push_back(ZIMGWriter::Pixels(side, side, pixels.data()));
  return kept.back();
}

void Register(ZPictureTable& table, const char* name, const std::vector<uint8_t>& bytes) {
  RegisterPictureData(table, ZString(name), bytes.data(), int32_t(bytes.size()));
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Reads the width field directly instead of calling GetBitmap, so listing the widths decodes
// nothing and later Loaded checks stay meaningful.
std::vector<int32_t> Widths(const ZImageSet& set) {
  std::vector<int32_t> out;
  for (int32_t i = 0; i < set.Count(); ++i) out.push_back(set[i]->Bitmap.Width);
  return out;
}

TEST(ImageSet, VariantNamesContinueTheTrailingNumber) {
  struct Case {
    const char* name;
    const char* base;
    int32_t first;
  };
  // "7" has no digits left once its first character stays in the base, so it starts at 2. The
  // number in the last case does not fit 32 bits and ends at 64, one past the highest variant, so
  // no variant would be looked up.
  const Case cases[] = {{"knob", "knob", 2}, {"knob5", "knob", 6}, {"icon12", "icon", 13},
                        {"12", "1", 3},      {"7", "7", 2},        {"k99999999999", "k", 64}};
  for (const Case& c : cases) {
    ZString base;
    int32_t first = 0;
    ZImageSet::SplitVariantName(ZString(c.name), base, first);
    EXPECT_EQ(Utf8Of(base), c.base) << c.name;
    EXPECT_EQ(first, c.first) << c.name;
  }
}

TEST(ImageSet, LoadsVariantsSmallestFirstUntilOneIsMissing) {
  ZPictureTable table;
  Register(table, "knob", Square(64));
  Register(table, "knob2", Square(32));
  Register(table, "knob3", Square(16));
  // There is no "knob4", so the search ends there and this picture is never reached.
  Register(table, "knob5", Square(8));
  ZImageSet set;
  set.LoadWithVariants(ZPictureRequest{ZString("KNOB"), &table, nullptr, nullptr});
  EXPECT_EQ(Widths(set), (std::vector<int32_t>{16, 32, 64}));
  // Sizes known from the headers: nothing decoded yet.
  EXPECT_FALSE(set[0]->Loaded);
  ZImageSet none;
  none.LoadWithVariants(ZPictureRequest{ZString("nothing"), &table, nullptr, nullptr});
  EXPECT_EQ(none.Count(), 0);
  // Lookups ignore case and accents.
  EXPECT_EQ(FindPicture(table, ZString(u"KN\u00d3B2")), set[1]);
}

TEST(ImageSet, ChoosesTheFirstVariantWideEnough) {
  ZPictureTable table;
  Register(table, "a", Square(64));
  Register(table, "a2", Square(32));
  Register(table, "a3", Square(16));
  ZImageSet set;
  set.LoadWithVariants(ZPictureRequest{ZString("a"), &table, nullptr, nullptr});
  // The order is 16, 32, 64. A request for 20 needs at least 18, so 16 fails and 32 is taken; 18
  // needs just 16, which the first variant meets; 100 needs 98, which none has, so the last one is
  // returned.
  EXPECT_EQ(set.GetBitmap(20, false)->Width, 32);
  EXPECT_EQ(set.GetBitmap(18, false)->Width, 16);
  EXPECT_EQ(set.GetBitmap(100, false)->Width, 64);
  // With halving allowed a smaller first variant is made once and kept.
  EXPECT_EQ(set.GetBitmap(10, true)->Width, 8);
  // The 8 wide half of the 16 wide variant joined the set. It meets 10 - 2 = 8 itself, so the next
  // call finds it and makes no other.
  EXPECT_EQ(set.Count(), 4);
  EXPECT_EQ(set.GetBitmap(10, true)->Width, 8);
  EXPECT_EQ(set.Count(), 4);
  // Halving a flat colour must give the same colour back, alpha included.
  EXPECT_EQ(*set.GetBitmap(10, true)->PixelAt(3, 3), 0xFF336699u);
  // Pictures narrower than 8 are chosen only when nothing else is left.
  ZPictureTable tiny;
  Register(tiny, "t", Square(16));
  Register(tiny, "t2", Square(6));
  ZImageSet small;
  small.LoadWithVariants(ZPictureRequest{ZString("t"), &tiny, nullptr, nullptr});
  // The 6 wide variant comes first and would satisfy 2 - 2 = 0, but it is under 8 wide and not the
  // last, so the 16 wide one is chosen.
  EXPECT_EQ(small.GetBitmap(2, false)->Width, 16);
  ZImageSet alone;
  alone.AddPicture(ZPictureRequest{ZString("t2"), &tiny, nullptr, nullptr});
  // Here the 6 wide picture is also the last variant, which lifts the minimum width.
  EXPECT_EQ(alone.GetBitmap(2, false)->Width, 6);
}

TEST(ImageSet, NoHalfOfAnOddSize) {
  ZPictureTable table;
  std::vector<uint8_t> pixels(16 * 15 * 4, 0xFF);
  const std::vector<uint8_t> odd = ZIMGWriter::Pixels(16, 15, pixels.data());
  RegisterPictureData(table, ZString("odd"), odd.data(), int32_t(odd.size()));
  ZImageSet set;
  set.AddPicture(ZPictureRequest{ZString("odd"), &table, nullptr, nullptr});
  // The width 16 could be halved but the height 15 could not, so the whole picture is returned and
  // the count stays at 1.
  EXPECT_EQ(set.GetBitmap(4, true)->Width, 16);
  EXPECT_EQ(set.Count(), 1);
}

TEST(ImageSet, AdjustedCopiesAreSharedByTheirKey) {
  ZPictureTable table;
  Register(table, "k", Square(8, 0xFFC86432u));
  ZColorAdjustSettings flat;
  flat.ColorizeEnable = true;
  // With contrast 0 the colour C86432 comes out as the grey 7F7F7F, so one pixel tells whether the
  // adjustment was applied.
  flat.AdjustContrast = 0;
  ZImageSet one, two;
  ZPictureRequest request{ZString("k"), &table, &flat, nullptr};
  ASSERT_TRUE(one.AddPicture(request));
  ASSERT_TRUE(two.AddPicture(request));
  // The second request finds the copy that the first one left in the table.
  EXPECT_EQ(one[0], two[0]);
  ZPicture* copy = one[0];
  EXPECT_NE(copy, FindPicture(table, ZString("k")));
  // A copy is stored under the picture's name, a "#" and the adjustment's key, so the plain name
  // still leads to the original.
  ZString key("k#");
  key.Append(flat.GetKey());
  EXPECT_EQ(copy, FindPicture(table, key));
  // The size is taken over from the source, so it is known before either picture is decoded.
  EXPECT_EQ(copy->Bitmap.Width, 8);
  EXPECT_FALSE(copy->Loaded);
  EXPECT_EQ(*copy->GetBitmap()->PixelAt(0, 0), 0xFF7F7F7Fu);
  // The copy was decoded and recoloured just before; the source must still show its own colour.
  EXPECT_EQ(*FindPicture(table, ZString("k"))->GetBitmap()->PixelAt(0, 0), 0xFFC86432u);
}

TEST(ImageSet, PictureFilesFromTheFolder) {
  ZTempFolder temp;
  const std::string folder = temp.Path();
  ZBitmap png(12, 12);
  png.Fill(ZColor(1, 2, 3));
  png.SavePNG(ZStringOfUtf8(folder + "/plain.png"));
  WriteFile(folder + "/lazy.zimg", Square(24));
  png.SavePNG(ZStringOfUtf8(folder + "/both.png"));
  // The PNG is 12 wide and the ZIMG file 10, so the width shows which of the two was read.
  WriteFile(folder + "/both.zimg", Square(10));
  const ZString where = ZStringOfUtf8(folder);
  ZPictureTable table;
  ZImageSet set;
  // Without an extension: the ZIMG file when there is one (lazy), else the PNG at once.
  ASSERT_TRUE(set.AddPicture(ZPictureRequest{ZString("both"), &table, nullptr, &where}));
  EXPECT_EQ(set[0]->Bitmap.Width, 10);
  EXPECT_FALSE(set[0]->Loaded);
  ASSERT_TRUE(set.AddPicture(ZPictureRequest{ZString("plain"), &table, nullptr, &where}));
  EXPECT_TRUE(set[0]->Loaded);
  EXPECT_EQ(set[0]->Bitmap.Width, 12);
  ASSERT_TRUE(set.AddPicture(ZPictureRequest{ZString("lazy.zimg"), &table, nullptr, &where}));
  // A name that spells out "zimg" is lazy too; this call decodes the file.
  EXPECT_EQ(set[0]->GetBitmap()->Width, 24);
  ASSERT_TRUE(set.AddPicture(ZPictureRequest{ZString("plain.png"), &table, nullptr, &where}));
  // The table key keeps the extension, so "plain.png" is an entry of its own beside "plain".
  EXPECT_NE(FindPicture(table, ZString("plain.png")), nullptr);
  // Missing files, no table or folder, and names leading out of the folder add nothing.
  std::filesystem::create_directories(folder + "/skin");
  // The file really exists one level above the skin folder, so the refusals below come from the
  // name and not from a missing file.
  png.SavePNG(ZStringOfUtf8(folder + "/outside.png"));
  const ZString skin = ZStringOfUtf8(folder + "/skin");
  const ZString empty;
  EXPECT_FALSE(set.AddPicture(ZPictureRequest{ZString("missing"), &table, nullptr, &where}));
  // This file exists as well, which leaves the null table and the empty folder as the reasons for
  // failing.
  png.SavePNG(ZStringOfUtf8(folder + "/other.png"));
  EXPECT_FALSE(set.AddPicture(ZPictureRequest{ZString("other"), nullptr, nullptr, &where}));
  EXPECT_FALSE(set.AddPicture(ZPictureRequest{ZString("other"), &table, nullptr, &empty}));
  EXPECT_FALSE(set.AddPicture(ZPictureRequest{ZString("../outside.png"), &table, nullptr, &skin}));
  EXPECT_FALSE(set.AddPicture(ZPictureRequest{ZStringOfUtf8(folder + "/outside.png"), &table, nullptr, &skin}));
  EXPECT_EQ(FindPicture(table, ZString("missing")), nullptr);
  // Both, plain, lazy.zimg and plain.png were added; the failed requests left the set as it was.
  EXPECT_EQ(set.Count(), 4);
}

TEST(Picture, AFailedLoadThrowsOnceAndKeepsWhatItLeft) {
  std::vector<uint8_t> damaged = Square(8);
  // Cutting the tail leaves the header whole: registering succeeds and gives the width 8, and the
  // failure shows up when the pixels are decoded.
  damaged.resize(damaged.size() - 10);
  ZPictureTable table;
  RegisterPictureData(table, ZString("broken"), damaged.data(), int32_t(damaged.size()));
  ZPicture* picture = FindPicture(table, ZString("broken"));
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->Bitmap.Width, 8);
  EXPECT_EQ(ZThrownMessage([&] { picture->GetBitmap(); }), "Error loading image from a data storage.");
  // Loaded is set before decoding starts, so the second call returns the bitmap without trying
  // again.
  EXPECT_EQ(ZThrownMessage([&] { picture->GetBitmap(); }), "<nothing thrown>");
  EXPECT_EQ(picture->GetBitmap()->Width, 8); // sized, partly read
  // A file picture names its file; a copy of a broken picture says so.
  ZTempFolder temp;
  const std::string path = temp.Path() + "/gone.zimg";
  WriteFile(path, Square(4));
  ZPicture file;
  // The header is read while the file still exists; it is removed afterwards so that the later
  // decoding fails.
  file.SetFile(ZStringOfUtf8(path), ZColorAdjustSettings());
  std::filesystem::remove(path);
  EXPECT_EQ(ZThrownMessage([&] { file.GetBitmap(); }), "Error loading image " + path + ".");
  // The size from the header is reset before loading, and a file that cannot be opened never sets
  // a new one.
  EXPECT_EQ(file.GetBitmap()->Width, 0);
  ZPicture broken;
  broken.SetData(damaged.data(), int32_t(damaged.size()), ZColorAdjustSettings());
  ZPicture copy;
  copy.SetSource(&broken, ZColorAdjustSettings());
  // The source throws its own data storage error first; the copy catches it and reports the copy
  // instead.
  EXPECT_EQ(ZThrownMessage([&] { copy.GetBitmap(); }), "Error loading image from a copy.");
  // A header that is no ZIMG picture is refused at once and registers nothing.
  const std::vector<uint8_t> junk(40, 7);
  EXPECT_EQ(ZThrownMessage([&] { RegisterPictureData(table, ZString("junk"), junk.data(), 40); }),
            "ZIMG file is corrupt.");
  EXPECT_EQ(FindPicture(table, ZString("junk")), nullptr);
}

} // namespace
