/*
 * Checks which icon ZFile::GetIcon picks for folders and files. The tests build folder trees in a
 * temporary folder, write PNG pictures made here byte by byte, and compare role, picture and
 * scale. A folder picture that was loaded once is kept under its file's path for the whole run, so
 * a test must write the picture it wants before the first successful lookup.
 */
#include "library/io/file/ZFileIcon.h"

#include "library/core/string/ZException.h"
#include "library/core/string/testing/ZStringPrinter.h"
#include "library/io/file/ZFile.h"
#include "library/io/file/testing/ZFakeUserFolders.h"
#include "library/io/file/testing/ZFileTesting.h"
#include "library/platform/testing/ZTestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <zlib.h>

namespace {

namespace fs = std::filesystem;

void AppendBigEndian(std::string& out, uint32_t v) {
  // The highest byte goes first, as PNG requires: 32 becomes 00 00 00 20.
  for (int shift = 24; shift >= 0; shift -= 8) out += char((v >> shift) & 0xFF);
}

void AppendChunk(std::string& out, const char* type, const std::string& data) {
  // The length counts the data alone, while the checksum below covers type and data together.
  AppendBigEndian(out, uint32_t(data.size()));
  const std::string body = type + data;
  out += body;
  AppendBigEndian(out, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
}

// A complete grey PNG picture, `width` by 1 pixels.
std::string Png(uint32_t width) {
  std::string ihdr;
  // Lands at byte 16 of the file, after 8 bytes of signature, 4 of length and 4 of type, which is
  // where PngWidth reads it.
  AppendBigEndian(ihdr, width);
  AppendBigEndian(ihdr, 1);
  // The length 5 is needed because the text holds zero bytes and would otherwise end after its
  // first byte.
  ihdr += std::string("\x08\x00\x00\x00\x00", 5); // 8 bits, grey, deflate, no filter, no interlace
  // A PNG row starts with one filter byte, here 0 for none, followed by a grey byte for each
  // pixel.
  std::string row(width + 1, '\x80');
  row[0] = '\0';
  uLongf size = compressBound(uLong(row.size()));
  std::string idat(size, '\0');
  compress(reinterpret_cast<Bytef*>(idat.data()), &size, reinterpret_cast<const Bytef*>(row.data()), uLong(row.size()));
  // compressBound gave only an upper limit; compress has stored the real size, and the rest must
  // not enter the chunk.
  idat.resize(size);
  std::string png("\x89PNG\r\n\x1a\n", 8);
  AppendChunk(png, "IHDR", ihdr);
  AppendChunk(png, "IDAT", idat);
  AppendChunk(png, "IEND", "");
  return png;
}

class ZFileIconTest : public ::testing::Test {
protected:
  std::string P(const std::string& name) const { return folder_.Path() + "/" + name; }
  const ZFileIcon* Icon(const std::string& name) const { return ZFile::GetIcon(ZStringOfUtf8(P(name))); }

  ZTempFolder folder_;
};

TEST_F(ZFileIconTest, FolderPictureIsInheritedUntilAFolderHasItsOwn) {
  fs::create_directories(P("Music/Live/Encore"));
  fs::create_directories(P("Music/Studio"));
  WriteFileBytes(P("Music/.directoryicon"), Png(32));
  // 19 is the widest picture that still gets scale 1; the 32 above gets 2.
  WriteFileBytes(P("Music/Live/.directoryicon"), Png(19));

  const ZFileIcon* music = Icon("Music");
  ASSERT_EQ(music->role, ZFileIcon::kCustom);
  EXPECT_EQ(Utf8Of(music->picture), P("Music/.directoryicon"));
  EXPECT_EQ(music->scale, 2);
  // Compares pointers: the search climbs from Studio to Music and must return the one object kept
  // for that file.
  EXPECT_EQ(Icon("Music/Studio"), music);
  EXPECT_EQ(Icon("Music"), music);

  const ZFileIcon* live = Icon("Music/Live");
  EXPECT_EQ(Utf8Of(live->picture), P("Music/Live/.directoryicon"));
  EXPECT_EQ(live->scale, 1);
  EXPECT_EQ(Icon("Music/Live/Encore"), live);

  // Files take their type's picture even inside such a folder.
  EXPECT_EQ(Icon("Music/Studio/take.wav")->role, ZFileIcon::kAudioFile);
}

TEST_F(ZFileIconTest, PictureThatIsNoPngFailsAndIsNotKept) {
  fs::create_directories(P("Odd"));
  // Exactly 24 bytes, so the header is read in full and it is the signature that rejects it.
  WriteFileBytes(P("Odd/.directoryicon"), "GIF89a, not a png at all");
  EXPECT_EQ(CatchZException([&] { Icon("Odd"); }).GetMessage(), ZString("Error loading a PNG file."));
  // The exception came before anything was stored, so the next lookup reads this new file.
  WriteFileBytes(P("Odd/.directoryicon"), Png(24));
  EXPECT_EQ(Icon("Odd")->role, ZFileIcon::kCustom);
}

TEST_F(ZFileIconTest, UserFoldersAndPlainFolders) {
  // The folders must exist, since GetIcon treats a path that is no folder as a file.
  for (const char* name : {"home", "home/Desktop", "home/Documents", "home/Downloads", "other"}) {
    fs::create_directories(P(name));
  }
  ZFakeUserFolders user(P("home"), P("home/Desktop"), P("home/Documents"), P("home/Downloads"));
  struct Case {
    std::string name;
    ZFileIcon::Role role;
    const char* picture;
  } cases[] = {
      {"home", ZFileIcon::kHomeFolder, "home"},
      {"home/Documents", ZFileIcon::kDocumentsFolder, "documents"},
      {"home/Downloads", ZFileIcon::kDownloadsFolder, "downloads"},
      {"home/Desktop", ZFileIcon::kDesktopFolder, "desktop"},
      {"other", ZFileIcon::kFolder, "folder"},
  };
  for (const Case& c : cases) {
    const ZFileIcon* icon = Icon(c.name);
    EXPECT_EQ(icon->role, c.role) << c.name;
    EXPECT_EQ(icon->picture, ZString(c.picture)) << c.name;
    EXPECT_EQ(icon->scale, 2) << c.name;
  }
  // The empty path skips the picture search and matches no user folder.
  EXPECT_EQ(ZFile::GetIcon(ZString())->role, ZFileIcon::kFolder);
}

TEST(ZFileIcon, FilesByExtension) {
  struct Case {
    const char* path;
    ZFileIcon::Role role;
  } cases[] = {
      {"/x/song.WAV", ZFileIcon::kAudioFile}, {"/x/loop.aiff", ZFileIcon::kAudioFile},
      {"/x/cover.PNG", ZFileIcon::kImageFile}, {"/x/notes.txt", ZFileIcon::kTextFile},
      {"/x/archive.zip", ZFileIcon::kFile},   {"/x/README", ZFileIcon::kFile},
  };
  // None of these paths needs to exist: the name alone decides, and "WAV" and "PNG" show that case
  // is ignored.
  for (const Case& c : cases) EXPECT_EQ(ZFile::GetIcon(c.path)->role, c.role) << c.path;
}

TEST(ZFileIcon, RootEndsTheSearch) {
  if (fs::exists("/.directoryicon")) GTEST_SKIP() << "this machine's root has a folder picture";
  // The root is its own parent, so the search must stop there instead of looping.
  EXPECT_EQ(ZFile::GetIcon("/")->role, ZFileIcon::kFolder);
}

} // namespace
