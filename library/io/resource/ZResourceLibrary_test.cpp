/*
 * Checks how an in-memory resource library finds, reads, saves and reloads its entries, and what a
 * failed load leaves behind. The tests build a byte image, usually with one plain and one
 * compressed entry, load it from a stream, a memory block or a file, and compare the result with
 * the known text. The failure tables spoil the image differently in each case and expect an exact
 * message and an empty library.
 */
#include "library/io/resource/ZResourceLibrary.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/core/string/testing/ZThrownMessage.h"
#include "library/io/resource/testing/ZResourceLibraryBytes.h"
#include "library/io/stream/ZFileStream.h"
#include "library/io/stream/ZMemoryStream.h"
#include "library/platform/testing/ZTestEnvironment.h"
#include "library/io/stream/testing/ZVectorStream.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

namespace {

using namespace std::string_literals;

using LibraryBytes = ZResourceLibraryBytes;

ZVariant Int(int32_t v) { return ZResourceLibraryBytes::Int(v); }

// The block is seven bytes, so longer entries need several reads: the 14-byte knob text takes at
// least two before a read returns 0 and ends the loop.
std::string ReadAll(ZStream& stream) {
  std::string text;
  char block[7];
  for (int32_t got; (got = stream.Read(block, sizeof(block))) > 0;) text.append(block, size_t(got));
  return text;
}

// The plain entry fills bytes 0 to 13 of the data block and the compressed one starts at 14.
// Knob.png must stay first, because the damage cases alter the first child.
void AddTwoEntries(LibraryBytes& bytes) {
  bytes.Add("resource", "Knob.png", "PNG knob bytes", false);
  bytes.Add("resource", "Help.txt", std::string(3000, 'h') + "end", true);
}

std::string TwoEntries() {
  LibraryBytes bytes;
  AddTwoEntries(bytes);
  return bytes.Build();
}

void LoadFrom(ZResourceLibrary& library, const std::string& bytes) {
  ZVectorStream in(bytes, 5);  // short reads must not matter
  library.Load(in);
}

TEST(ZResourceLibrary, EntriesReadBackByNameInAnyLetterCase) {
  ZResourceLibrary library;
  LoadFrom(library, TwoEntries());
  ASSERT_EQ(library.GetEntryCount(), 2);
  EXPECT_EQ(library.GetEntry(0)->GetName(), "Knob.png");
  EXPECT_FALSE(library.GetEntry(0)->IsCompressed());
  EXPECT_TRUE(library.GetEntry(1)->IsCompressed());
  EXPECT_EQ(library.GetEntry(1)->GetDefinition()->GetName(), "resource");

  ZResourceEntry& knob = library.GetResource("KNOB.PNG");
  EXPECT_EQ(&knob, library.GetEntry(0));
  EXPECT_EQ(ReadAll(knob.GetMemoryStream()), "PNG knob bytes");
  EXPECT_EQ(ReadAll(knob.GetStream()), "PNG knob bytes") << "each call starts over";
  EXPECT_EQ(ReadAll(library.GetResource("help.TXT").GetStream()), std::string(3000, 'h') + "end");
  EXPECT_EQ(ReadAll(library.GetResource("help.TXT").GetStream()), std::string(3000, 'h') + "end");
  EXPECT_TRUE(library.HasResource("knob.png"));
  EXPECT_FALSE(library.HasResource("knob"));
  EXPECT_EQ(ZThrownMessage([&] { library.GetResource("Missing"); }), "Cannot find requested resource (Missing).");
  EXPECT_EQ(ZThrownMessage([&] { library.GetResource("Help.txt").GetMemoryStream(); }),
            "Attempt to attach compressed resource using memory-stream.");
}

TEST(ZResourceLibrary, NewStreamsReadOneEntryIndependently) {
  ZResourceLibrary library;
  LoadFrom(library, TwoEntries());
  for (const char* name : {"Knob.png", "Help.txt"}) {
    const std::string expected = ReadAll(library.GetResource(name).GetStream());
    std::unique_ptr<ZStream> first(library.GetResource(name).NewStream());
    std::unique_ptr<ZStream> second(library.GetResource(name).NewStream());
    char head[4];
    // Four bytes are taken from the first stream before the second is read to its end; with a
    // shared position, one of them would come up short.
    ASSERT_EQ(first->Read(head, 4), 4);
    EXPECT_EQ(ReadAll(*second), expected) << name;
    EXPECT_EQ(std::string(head, 4) + ReadAll(*first), expected) << name;
  }
}

TEST(ZResourceLibrary, SaveAndLoadAgainKeepDefinitionAndBytes) {
  ZResourceLibrary library;
  LoadFrom(library, TwoEntries());
  ZVectorStream saved;
  library.Save(saved);
  int32_t header[3];
  std::memcpy(header, saved.Bytes().data(), 12);
  // The header is three 32-bit numbers: zero, the stored definition's length and the data block's
  // length. Together with its own 12 bytes they account for the whole image.
  EXPECT_EQ(header[0], 0);
  EXPECT_EQ(header[2], library.GetData().GetSize());
  EXPECT_EQ(int64_t(12) + header[1] + header[2], int64_t(saved.Bytes().size()));

  ZResourceLibrary again;
  LoadFrom(again, saved.Text());
  EXPECT_EQ(again.Compare(library), 0);
  ASSERT_EQ(again.GetEntryCount(), 2);
  for (int32_t i = 0; i < 2; ++i) {
    EXPECT_EQ(again.GetEntry(i)->GetName(), library.GetEntry(i)->GetName());
    EXPECT_EQ(ReadAll(again.GetEntry(i)->GetStream()), ReadAll(library.GetEntry(i)->GetStream()));
  }
}

// Element names count by the prefix "resource" in any letter case, so "resourceX" and "RESOURCE"
// become entries. "res" is too short: its byte still lies in the data block at offset 1, but it
// takes no index, and "three" moves up to 1.
TEST(ZResourceLibrary, EntryElementsAreThoseNamedResourceSomething) {
  LibraryBytes bytes;
  bytes.Add("resourceX", "one", "1", false);
  bytes.Add("res", "two", "2", false);
  bytes.Add("RESOURCE", "three", "3", false);
  ZResourceLibrary library;
  LoadFrom(library, bytes.Build());
  ASSERT_EQ(library.GetEntryCount(), 2);
  EXPECT_EQ(library.GetEntry(0)->GetName(), "one");
  EXPECT_EQ(library.GetEntry(1)->GetName(), "three");
}

TEST(ZResourceLibrary, DamagedLibrariesFailAndLeaveItEmpty) {
  struct Case {
    const char* what;
    std::string (*make)();
    const char* message;
  };
  // Cutting at 11 bytes leaves the 12-byte header one short, and cutting at 20 leaves only 8 bytes
  // of the definition.
  const Case cases[] = {
      {"short header", [] { return TwoEntries().substr(0, 11); }, "Could not read the required data from stream."},
      {"short definition", [] { return TwoEntries().substr(0, 20); },
       "Could not read the required data from stream."},
      {"short data",
       [] {
         const std::string full = TwoEntries();
         return full.substr(0, full.size() - 1);
       },
       "Could not read the required data from stream."},
      {"negative data size",
       [] {
         std::string full = TwoEntries();
         const int32_t size = -1;
         // Byte 8 is where the header's third number, the data size, begins.
         std::memcpy(&full[8], &size, 4);
         return full;
       },
       "Invalid resource library format."},
      {"entry past the data block",
       [] {
         LibraryBytes bytes;
         AddTwoEntries(bytes);
         // Only three bytes of the block remain from this offset while the entry claims 14, so it
         // would end 11 bytes past the block.
         bytes.resources_->GetFirstChild()->SetAttribute("offset", Int(int32_t(bytes.data_.size()) - 3));
         return bytes.Build();
       },
       "Invalid resource library format."},
      {"negative entry offset",
       [] {
         LibraryBytes bytes;
         AddTwoEntries(bytes);
         bytes.resources_->GetFirstChild()->SetAttribute("offset", Int(-1));
         return bytes.Build();
       },
       "Invalid resource library format."},
      {"entry without size",
       [] {
         LibraryBytes bytes;
         AddTwoEntries(bytes);
         bytes.resources_->GetFirstChild()->RemoveAttribute("size");
         return bytes.Build();
       },
       "Could not find required attribute (size)."},
  };
  for (const Case& c : cases) {
    ZResourceLibrary library;
    // The failure has to hit a library that already holds two entries, so that the zero counts
    // show the former content is dropped as well, not just the new.
    LoadFrom(library, TwoEntries());
    EXPECT_EQ(ZThrownMessage([&] { LoadFrom(library, c.make()); }), c.message) << c.what;
    EXPECT_EQ(library.GetEntryCount(), 0) << c.what;
    EXPECT_EQ(library.GetChildCount(), 0) << c.what;
    EXPECT_EQ(library.GetData().GetSize(), 0) << c.what;
  }
}

TEST(ZResourceLibrary, MemoryLoadBorrowsTheBlockFromTheStreamPosition) {
  // The words on both sides show that loading begins at the stream's position and does not take
  // the rest of the block for data.
  const std::string image = "skip" + TwoEntries() + "tail";
  ZMemoryStream block;
  block.Attach(image.data(), int32_t(image.size()));
  block.Seek(4, ZStream::kBegin);
  // Declared after the image and the block, so it is destroyed before the bytes it borrows.
  ZResourceLibrary library;
  library.LoadFromMemoryStream(block);
  ASSERT_EQ(library.GetEntryCount(), 2);
  EXPECT_TRUE(library.GetData().IsBorrowed());
  // Worked out from the end of the image: back over the four bytes of "tail", then over the data
  // block.
  const uint8_t* const data = reinterpret_cast<const uint8_t*>(image.data()) + image.size() - 4 -
                              library.GetData().GetSize();
  EXPECT_EQ(library.GetData().GetData(), data) << "the data block is not copied";
  // Loading leaves the position at the start of the data block, not behind it.
  EXPECT_EQ(block.GetPosition(), int64_t(image.size()) - 4 - library.GetData().GetSize());
  EXPECT_EQ(ReadAll(library.GetResource("knob.png").GetStream()), "PNG knob bytes");
  EXPECT_EQ(ReadAll(library.GetResource("help.txt").GetStream()), std::string(3000, 'h') + "end");
  library.Clear();
  EXPECT_EQ(image.substr(image.size() - 4), "tail") << "clearing forgets the borrowed block";
}

TEST(ZResourceLibrary, EntriesOfAConstantBlockAreReadOnly) {
  // An embedded resource lies in read-only memory: a write through its entry would crash.
  const std::string image = TwoEntries();
  ZMemoryStream block;
  block.Attach(static_cast<const void*>(image.data()), int32_t(image.size()));
  ZResourceLibrary library;
  library.LoadFromMemoryStream(block);
  ZMemoryStream& knob = library.GetResource("knob.png").GetMemoryStream();
  // Four bytes would fit in the 14-byte entry, so lack of room is not what stops this write.
  ZExpectThrows([&] { knob.Write("XXXX", 4); }, "Service \"write to stream\" is not implemented.", 256);
  EXPECT_EQ(ReadAll(library.GetResource("knob.png").GetMemoryStream()), "PNG knob bytes");
  EXPECT_EQ(image, TwoEntries()) << "the constant block is untouched";
}

TEST(ZResourceLibrary, MemoryLoadRejectsSizesBeyondTheBlock) {
  // Marks a header field to leave as it is. It cannot be -1, because one case writes that as a
  // size.
  constexpr int32_t kKeep = INT32_MIN;
  struct Case {
    const char* what;
    int32_t definitionSize;  // kKeep: as built
    int32_t dataSize;
    int32_t cut;             // bytes cut off the end; -1: all but 11
    const char* message;
  };
  // Twice 0x7FFFFFF0 is 4294967264, which would wrap to -32 in 32 bits and so look smaller than
  // the block. A block one byte short gives the format message here, where the stream load reports
  // a failed read.
  const Case cases[] = {
      {"short header", kKeep, kKeep, -1, "Could not read the required data from stream."},
      {"definition beyond the block", 1 << 20, kKeep, 0, "Invalid resource library format."},
      {"sizes whose sum passes 2^31", 0x7FFFFFF0, 0x7FFFFFF0, 0, "Invalid resource library format."},
      {"negative definition size", -1, kKeep, 0, "Invalid resource library format."},
      {"block cut short", kKeep, kKeep, 1, "Invalid resource library format."},
  };
  for (const Case& c : cases) {
    std::string image = TwoEntries();
    int32_t header[3];
    std::memcpy(header, image.data(), 12);
    if (c.definitionSize != kKeep) header[1] = c.definitionSize;
    if (c.dataSize != kKeep) header[2] = c.dataSize;
    // The header goes back before the cut, while all 12 bytes exist; after shrinking to 11, this
    // copy would run past the text.
    std::memcpy(&image[0], header, 12);
    image.resize(c.cut < 0 ? 11 : image.size() - size_t(c.cut));
    ZMemoryStream block;
    block.Attach(image.data(), int32_t(image.size()));
    ZResourceLibrary library;
    LoadFrom(library, TwoEntries());
    EXPECT_EQ(ZThrownMessage([&] { library.LoadFromMemoryStream(block); }), c.message) << c.what;
    EXPECT_EQ(library.GetEntryCount(), 0) << c.what;
    EXPECT_EQ(library.GetChildCount(), 0) << c.what;
    EXPECT_EQ(library.GetData().GetSize(), 0) << c.what;
  }
}

TEST(ZResourceLibrary, LoadFileReadsTheWholeLibrary) {
  ZTempFolder folder;
  const std::string path = folder.Path() + "/Mod.zrf";
  // The unnamed stream is destroyed at the end of this statement, which closes the file, so its
  // bytes are written out before LoadFile opens it.
  std::ofstream(path, std::ios::binary) << TwoEntries();
  ZResourceLibrary library;
  library.LoadFile(ZString(path.c_str()));
  EXPECT_EQ(library.GetEntryCount(), 2);
  EXPECT_FALSE(library.GetData().IsBorrowed());
  EXPECT_EQ(ReadAll(library.GetResource("knob.png").GetStream()), "PNG knob bytes");
  EXPECT_THROW(library.LoadFile(ZString((folder.Path() + "/missing.zrf").c_str())), ZException);
}

} // namespace
