// Large resource libraries: the writer, reading them back through the index and entry
// streams, and the reader's checks of damaged files.
#include "library/io/resource/ZResourceLibraryWriter.h"

#include "library/core/string/ZStringArray.h"
#include "library/core/string/testing/ZStringPrinter.h"
#include "library/core/string/testing/ZThrownMessage.h"
#include "library/io/resource/ZLargeResourceLibrary.h"
#include "library/io/resource/ZResourceIndex.h"
#include "library/io/resource/ZResourceLibraryStream.h"
#include "library/io/stream/ZBZIP2Stream.h"
#include "library/io/stream/ZFileStream.h"
#include "library/io/stream/ZHashStream.h"
#include "library/io/stream/ZMemoryStream.h"
#include "library/io/stream/ZZlibStream.h"
#include "library/io/stream/testing/ZZlibText.h"
#include "library/io/thread/ZTaskPool.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/platform/testing/ZTestEnvironment.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Reads until a call returns 0. Blocks of 1000 bytes make an entry of 100,000 bytes span many
// reads, so position keeping between calls is tested too.
std::string ReadAll(ZStream& stream) {
  std::string text;
  char block[1000];
  for (int32_t got; (got = stream.Read(block, sizeof(block))) > 0;) text.append(block, size_t(got));
  return text;
}

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void PutFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// Hands each "resource" node the bytes stored under its id.
class MemoryOpener : public ZResourceSourceOpener {
public:
  ZStream* OpenSource(const ZString&, ZXMLNode& node) override {
    // The id alone decides, not the element's name, so a node called "inner" is stored as well
    // once it has an id. An id without contents makes at() throw instead of being skipped.
    if (!node.HasAttribute("id")) return nullptr;
    const std::string& bytes = contents.at(Utf8Of(node.GetCachedAttribute().ToString()));
    auto* stream = new ZMemoryStream;
    stream->Write(bytes.data(), int32_t(bytes.size()));
    // Writing leaves the position at the end; without the rewind the writer would copy nothing.
    stream->Seek(0, ZStream::kBegin);
    return stream;
  }
  std::map<std::string, std::string> contents;
};

// A definition with the entries of `contents` under "resources", in map order.
void BuildDefinition(ZXMLNode& root, const MemoryOpener& opener) {
  root.SetName("library");
  ZXMLNode* resources = root.GetOrAddSubItem("resources");
  // The map sorts ids as text, so "Entry 10" comes before "Entry 2" and the tree is not in numeric
  // order.
  for (const auto& [id, bytes] : opener.contents) {
    ZXMLNode* entry = ZXMLNode::NewPooled("resource");
    resources->AppendChild(entry);
    entry->SetAttribute("id", ZVariant::FromString(ZStringOfUtf8(id)));
  }
}

void FillContents(MemoryOpener& opener, int count, uint32_t seed) {
  // The fixed seed gives the same bytes on every run, so a failure can be repeated.
  std::mt19937 random(seed);
  for (int i = 0; i < count; ++i) {
    std::string bytes;
    // Five entries give two empty ones (0 and 4), a short text (1), a long run of one letter (2)
    // and random bytes (3).
    switch (i % 4) {
    case 0: break;  // empty entry
    case 1: bytes = "small entry " + std::to_string(i); break;
    // Entry 2 is 100,002 times the letter c, which compresses to very little.
    case 2: bytes = std::string(100000 + size_t(i), char('a' + i % 26)); break;
    default:
      // Incompressible: the stored bytes outgrow the content.
      bytes.resize(70000);
      for (char& c : bytes) c = char(random());
    }
    opener.contents["Entry " + std::to_string(i)] = bytes;
  }
}

class ZResourceLibraryWriterTest : public ::testing::Test {
protected:
  std::string P(const std::string& name) const { return folder_.Path() + "/" + name; }

  void Write(const std::string& name, ZXMLNode& root, ZResourceSourceOpener& opener, int32_t flags,
             ZTaskPool* pool = nullptr) {
    ZFileStream out(ZStringOfUtf8(P(name)), ZFileStream::kReadWrite | ZFileStream::kCreate);
    WriteResourceLibrary("", root, out, opener, flags, pool);
    out.Close();
  }

  // Opens the library and checks every entry through the index and an own-handle stream.
  void ExpectReadsBack(const std::string& name, const MemoryOpener& opener, int32_t flags) {
    ZLargeResourceLibrary library;
    library.Open(ZStringOfUtf8(P(name)));
    EXPECT_EQ(library.GetFlags(), flags);
    // Declared after the library it is built from, so it is destroyed first.
    ZResourceIndex index;
    index.Build(library);
    EXPECT_EQ(index.Count(), int32_t(opener.contents.size()));
    for (const auto& [id, bytes] : opener.contents) {
      ZStream* entry = index.Open(ZStringOfUtf8(id));
      // The size reported is that of the content, whatever number of bytes compression left in the
      // file.
      EXPECT_EQ(entry->GetSize(), int64_t(bytes.size()));
      EXPECT_EQ(ReadAll(*entry), bytes) << id << " flags " << flags;
      // The stream from CreateEntryStream is deleted by this test, while the one from the index is
      // left alone. Reading both in turn also shows that one does not disturb the content of the
      // other.
      std::unique_ptr<ZResourceLibraryStream> own(library.CreateEntryStream(*index.Find(ZStringOfUtf8(id)), true));
      EXPECT_EQ(ReadAll(*own), bytes) << id << " flags " << flags;
    }
  }

  ZTempFolder folder_;
};

TEST_F(ZResourceLibraryWriterTest, TheIndexTakesAPowerOfTwoBucketsAndGivesThemBackWhenCleared) {
  ZResourceIndex index;
  // One index object serves all rounds, so the table has to shrink from 5 entries to 2 and then
  // grow to 9. "Entry 1" exists in each round because the smallest count is 2.
  for (int count : {5, 2, 9}) {
    MemoryOpener opener;
    FillContents(opener, count, 3);
    ZXMLNode root;
    BuildDefinition(root, opener);
    Write("lib.zrf", root, opener, 0);
    ZLargeResourceLibrary library;
    library.Open(ZStringOfUtf8(P("lib.zrf")));
    index.Build(library);
    // The smallest power of two that is not below the count: 5 needs 8, 2 is one already, 9 needs
    // 16.
    const int32_t buckets = count == 5 ? 8 : count == 2 ? 2 : 16;
    EXPECT_EQ(index.BucketCount(), buckets) << count;
    EXPECT_EQ(index.BucketCapacity(), buckets) << count;
    EXPECT_EQ(index.Count(), count);
    EXPECT_EQ(ReadAll(*index.Open("Entry 1")), "small entry 1");
    index.Clear();
    EXPECT_EQ(index.Count(), 0);
    EXPECT_EQ(index.BucketCount(), 0);
    EXPECT_EQ(index.BucketCapacity(), 0) << "the bucket array is given back";
    EXPECT_EQ(index.Find("Entry 1"), nullptr);
  }
}

TEST_F(ZResourceLibraryWriterTest, LibrariesReadBackForEveryFlagSet) {
  MemoryOpener opener;
  FillContents(opener, 8, 7);
  // The list includes sets without bit 1 but with bit 2, so the definition's compression is also
  // tried on its own, next to plain entries.
  for (int32_t flags : {0, 1, 1 | 2, 1 | 4, 1 | 16, 1 | 8, 2, 2 | 4, 2 | 16, 1 | 2 | 4 | 8, 1 | 2 | 16}) {
    ZXMLNode root;
    BuildDefinition(root, opener);
    Write("lib.zrf", root, opener, flags);
    ExpectReadsBack("lib.zrf", opener, flags);

    // The trailer: MD5 of the serialised definition, its stored size, the flags; the
    // definition lies right before it.
    const std::string file = FileBytes(P("lib.zrf"));
    int64_t stored;
    int32_t written;
    // Counted from the end: the last 4 bytes are the flags and the 8 before them the stored size.
    std::memcpy(&stored, &file[file.size() - 12], 8);
    std::memcpy(&written, &file[file.size() - 4], 4);
    EXPECT_EQ(written, flags);
    ZMemoryStream definition;
    // The trailer takes 16 + 8 + 4 = 28 bytes. In a file of 1000 bytes with a stored definition of
    // 200, the definition starts at 1000 - 28 - 200 = 772.
    definition.Write(&file[file.size() - 28 - size_t(stored)], int32_t(stored));
    definition.Seek(0, ZStream::kBegin);
    ZMemoryStream plain;
    ZStream* tree = &definition;
    if (flags & 2) {
      ZZlibStream zlib;
      ZBZIP2Stream bzip2;
      ZStream* decoder = &zlib;
      // Decodes by the writer's rule: bzip2 goes first and leaves scrambling out, so bit 16
      // matters only for zlib.
      if (flags & 4) {
        bzip2.Open(&definition, false, 100);
        decoder = &bzip2;
      } else {
        zlib.Open(&definition, false, 100);
        zlib.SetScramble((flags & 16) != 0);
      }
      const std::string bytes = ReadAll(*decoder);
      // Copied out because both decoders end with this block, while the tree is loaded after it.
      plain.Write(bytes.data(), int32_t(bytes.size()));
      plain.Seek(0, ZStream::kBegin);
      tree = &plain;
    }
    ZXMLNode storedTree;
    storedTree.Load(*tree);
    // By now the writer has added the start and size attributes to root, so equality also shows
    // that they were set before the definition was serialised.
    EXPECT_EQ(storedTree.Compare(root), 0) << "flags " << flags;
  }
}

TEST_F(ZResourceLibraryWriterTest, PlainEntriesLieVerbatimInWalkOrder) {
  MemoryOpener opener;
  opener.contents = {{"a", "first"}, {"b", "second entry"}, {"c", "third"}};
  ZXMLNode root;
  BuildDefinition(root, opener);
  // A nested entry comes right after its parent in the walk.
  ZXMLNode* nested = root.GetRequiredSubItem("resources")->GetFirstChild()->GetOrAddSubItem("inner");
  nested->SetAttribute("id", ZVariant::FromString("d"));
  // Added only after BuildDefinition, which would otherwise have made an ordinary "resource"
  // element for it. It must be there before Write, when the opener looks the id up.
  opener.contents["d"] = "nested";
  Write("lib.zrf", root, opener, 0);
  const std::string file = FileBytes(P("lib.zrf"));
  // The lengths 5, 6, 12 and 5 add up to 28, with nothing between the entries. The starts are
  // therefore 0, 5, 11 and 23.
  EXPECT_EQ(file.substr(0, 28), "firstnestedsecond entrythird");
  // Begins at -1 so that the first start, 0, already counts as greater.
  int64_t previous = -1;
  for (const char* id : {"a", "d", "b", "c"}) {
    ZXMLNode* node =
        root.GetRequiredSubItem("resources")->FindSubItemByAttribute("resource", "id", ZVariant::FromString(id));
    // The search looks for "resource" elements under "resources", and "d" sits on an element
    // called "inner" one level deeper, so it is taken from the pointer kept above.
    if (!node) node = nested;
    const int64_t start = node->GetRequiredAttribute("filestart").GetInt64();
    EXPECT_GT(start, previous) << id;
    EXPECT_EQ(node->GetRequiredAttribute("filesize").GetInt64(), int64_t(opener.contents[id].size()));
    EXPECT_EQ(file.substr(size_t(start), opener.contents[id].size()), opener.contents[id]);
    previous = start;
  }
}

TEST_F(ZResourceLibraryWriterTest, OffsetsCountFromWhereTheLibraryBegins) {
  MemoryOpener opener;
  opener.contents = {{"x", "payload"}};
  ZXMLNode root;
  BuildDefinition(root, opener);
  ZMemoryStream out;
  // Puts the output at position 6 before the library begins. The entry is written there, and 6 - 6
  // gives the expected start of 0.
  out.Write("HEADER", 6);
  WriteResourceLibrary("", root, out, opener, 0);
  EXPECT_EQ(root.GetRequiredSubItem("resources")->GetFirstChild()->GetRequiredAttribute("filestart").GetInt64(), 0);
}

TEST_F(ZResourceLibraryWriterTest, DefaultOpenerStoresFileNodesFromTheirSourcePaths) {
  PutFile(P("real.bin"), "bytes of the source file");
  // Both files exist with different bytes, so storing the one named by "path" would show up in the
  // content read back.
  PutFile(P("named.bin"), "not these");
  ZXMLNode root("library");
  ZStringArray paths;
  paths.Add("named.bin");
  // An existing folder, which makes this node a "dir"; the name before it gives a "file".
  paths.Add(ZStringOfUtf8(folder_.Path()));
  AddResourceFileNodes(paths, root);
  ZXMLNode* file = root.GetFirstChild();
  ZXMLNode* dir = file->GetNext();
  EXPECT_EQ(file->GetName(), "file");
  EXPECT_EQ(dir->GetName(), "dir");
  file->SetAttribute("srcpath", ZVariant::FromString("real.bin"));
  ZResourceFileOpener opener;
  {
    ZFileStream out(ZStringOfUtf8(P("lib.zrf")), ZFileStream::kReadWrite | ZFileStream::kCreate);
    WriteResourceLibrary(ZStringOfUtf8(folder_.Path()), root, out, opener, 1);
    out.Close();
  }
  // The source text has 24 characters. The attribute keeps that content size although the entry is
  // stored compressed.
  EXPECT_EQ(file->GetRequiredAttribute("filesize").GetInt64(), 24);
  // The opener returns null for the "dir" node, so the writer skips it without recording a place.
  EXPECT_FALSE(dir->HasAttribute("filestart"));
  EXPECT_FALSE(dir->HasAttribute("filesize"));

  ZLargeResourceLibrary library;
  library.Open(ZStringOfUtf8(P("lib.zrf")));
  std::unique_ptr<ZResourceLibraryStream> entry(library.CreateEntryStream(*library.GetFirstChild(), false));
  EXPECT_EQ(ReadAll(*entry), "bytes of the source file");

  ZXMLNode bare("library");
  // The upper-case name is still taken as a file node, so the opener goes on to ask for its path
  // and fails there rather than skipping the node.
  bare.AppendChild(ZXMLNode::NewPooled("FILE"));
  ZMemoryStream out;
  EXPECT_EQ(ZThrownMessage([&] { WriteResourceLibrary("", bare, out, opener, 0); }),
            "Could not find required attribute (path).");
}

// The trailer of a library whose definition is `stored`, with that digest and size field.
std::string Trailer(const std::string& digestOf, int64_t size, int32_t flags) {
  // Digest source and size field are separate parameters, so a test can pair a correct digest with
  // a wrong size.
  ZMD5Stream md5;
  md5.Write(digestOf.data(), int32_t(digestOf.size()));
  md5.Finish();
  uint8_t digest[16];
  md5.GetDigest(digest);
  std::string trailer(reinterpret_cast<const char*>(digest), 16);
  // Appends the raw bytes of both integers in the order the writer uses: size, then flags.
  trailer.append(reinterpret_cast<const char*>(&size), 8);
  trailer.append(reinterpret_cast<const char*>(&flags), 4);
  return trailer;
}

std::string OpenMessage(const std::string& bytes) {
  ZMemoryStream in;
  in.Write(bytes.data(), int32_t(bytes.size()));
  ZLargeResourceLibrary library;
  // The stream still stands at its end after the write, so ReadDefinition has to find the trailer
  // by itself.
  return ZThrownMessage([&] { library.ReadDefinition(in); });
}

TEST(ZLargeResourceLibrary, DefinitionSizeIsCheckedBeforeAnythingIsRead) {
  const std::string some(100, 'x');
  // One byte above the limit of 2 * 1024 * 1024 = 2097152. The stream has only 128 bytes, so
  // getting the size message instead of a read error shows which check comes first.
  EXPECT_EQ(OpenMessage(some + Trailer("", 2097153, 0)),
            "Invalid large resource library format (incorrect definition size 2097153).");
  EXPECT_EQ(OpenMessage(some + Trailer("", -1, 0)),
            "Invalid large resource library format (incorrect definition size -1).");
  // The largest size passes the check and then finds the file too short.
  EXPECT_EQ(OpenMessage(some + Trailer("", 2097152, 0)), "Could not read the required data from stream.");
  // An empty definition with the right digest reaches the tree reader, which has nothing.
  EXPECT_EQ(OpenMessage(some + Trailer("", 0, 0)), "Could not read the required data from stream.");
  // One byte less than a trailer.
  EXPECT_EQ(OpenMessage(std::string(27, '\0')), "Could not read the required data from stream.");
}

TEST_F(ZResourceLibraryWriterTest, ChangedDefinitionBytesAreDetected) {
  MemoryOpener opener;
  opener.contents = {{"a", "content of a"}, {"b", "content of b"}};
  // Once with a plain and once with a compressed definition. The entries are plain both times,
  // which the last part of the loop relies on.
  for (int32_t flags : {0, 2}) {
    ZXMLNode root;
    BuildDefinition(root, opener);
    Write("lib.zrf", root, opener, flags);
    const std::string good = FileBytes(P("lib.zrf"));
    int64_t stored;
    std::memcpy(&stored, &good[good.size() - 12], 8);
    // The first and the last byte of the stored definition: the trailer is 28 bytes long, so the
    // byte just before it is at size - 29.
    for (size_t at : {good.size() - 28 - size_t(stored), good.size() - 29}) {
      std::string bad = good;
      // Flipping one bit guarantees a byte that differs, whatever its value was.
      bad[at] = char(bad[at] ^ 0x20);
      PutFile(P("bad.zrf"), bad);
      ZLargeResourceLibrary library;
      const std::string message = ZThrownMessage([&] { library.Open(ZStringOfUtf8(P("bad.zrf"))); });
      // A changed compressed byte may already fail to inflate.
      if (flags == 0 || message != "Source compressed stream has invalid content.") {
        EXPECT_EQ(message, "Resource library file is corrupt.") << "flags " << flags << " at " << at;
      }
      // A failed Open must leave neither a partly read tree nor an open stream behind.
      EXPECT_EQ(library.GetChildCount(), 0);
      EXPECT_EQ(library.GetStream(), nullptr);
    }
    // A changed entry byte leaves the library readable.
    std::string changed = good;
    // Offset 0 holds the first letter of "content of a", since "a" comes first in the map. The
    // digest covers only the definition, so Open does not notice the change and the entry simply
    // reads differently.
    changed[0] = 'C';
    PutFile(P("changed.zrf"), changed);
    ZLargeResourceLibrary library;
    library.Open(ZStringOfUtf8(P("changed.zrf")));
    ZResourceIndex index;
    index.Build(library);
    // The upper-case "A" finds the entry stored as "a".
    EXPECT_EQ(ReadAll(*index.Open("A")), "Content of a");
  }
}

// A library in memory: entries stored by hand, then the writer's definition and trailer.
struct HandMade {
  HandMade(const std::string& entries, int64_t start, int64_t size, int32_t flags) {
    memory.Write(entries.data(), int32_t(entries.size()));
    ZXMLNode* entry = root.GetOrAddSubItem("resources")->GetOrAddSubItem("resource");
    entry->SetAttribute("id", ZVariant::FromString("e"));
    ZVariant v;
    v.SetInt64(start);
    entry->SetAttribute("filestart", v);
    v.SetInt64(size);
    entry->SetAttribute("filesize", v);
    // Writes the start and size as given, without comparing them to the entry bytes, so a case can
    // describe an entry that does not fit.
    WriteResourceLibraryDefinition(root, memory, flags);
    library.ReadDefinition(memory);
    index.Build(library);
  }
  ZXMLNode root{"library"};
  // Declared before the library and the index, so it outlives them; entry reads after construction
  // still draw on it.
  ZMemoryStream memory;
  ZLargeResourceLibrary library;
  ZResourceIndex index;
};

TEST(ZLargeResourceLibrary, EntriesMustLieBeforeTheDefinition) {
  struct Case {
    const char* what;
    int64_t start, size;
    int32_t flags;
    const char* message;
  };
  // "hello" fills bytes 0 to 4, so the definition starts at 5. Start 2 with size 3 ends exactly
  // there and is allowed, size 4 ends at 6 and is not. Start 6 is refused even with size 0.
  const Case cases[] = {
      {"inside", 2, 3, 0, "<nothing thrown>"},
      {"reaching into the definition", 2, 4, 0, "Invalid resource library entry range."},
      {"starting after the entries", 6, 0, 0, "Invalid resource library entry range."},
      {"negative start", -1, 2, 0, "Invalid resource library entry range."},
      {"negative size", 0, -2, 1, "Invalid resource library entry range."},
  };
  for (const Case& c : cases) {
    // Built outside the ZThrownMessage call, so reading the definition and building the index must
    // accept a bad range; the error is due only when the entry is opened.
    HandMade made("hello", c.start, c.size, c.flags);
    EXPECT_EQ(ZThrownMessage([&] { made.index.Open("e"); }), c.message) << c.what;
  }
  HandMade made("hello", 0, 5, 0);
  EXPECT_EQ(ReadAll(*made.index.Open("E")), "hello");
  EXPECT_EQ(ZThrownMessage([&] { made.index.Open("f"); }), "Resource \"f\" does not exist.");
  ZXMLNode* entry = made.library.GetRequiredSubItem("resources")->GetFirstChild();
  // Removed after the index was built and the entry opened once. The name is still found, and the
  // error shows that each Open reads the attributes from the tree again.
  entry->RemoveAttribute("filesize");
  EXPECT_EQ(ZThrownMessage([&] { made.index.Open("e"); }), "Could not find required attribute (filesize).");
}

TEST(ZLargeResourceLibrary, CompressedEntryShorterThanItsSizeFails) {
  // Five bytes of content are declared as 10. Opening succeeds, and the read gets 5 of the 10 it
  // asked for, which is the truncation error.
  HandMade made(ZDeflated("hello"), 0, 10, 1);
  ZStream* entry = made.index.Open("e");
  char buffer[10];
  EXPECT_EQ(ZThrownMessage([&] { entry->Read(buffer, 10); }), "Resource library entry is truncated.");
  // A size below the content ends the entry there.
  HandMade shorter(ZDeflated("hello"), 0, 3, 1);
  // The declared size limits the output to 3 of the 5 bytes, and the end there is a normal one,
  // not an error.
  EXPECT_EQ(ReadAll(*shorter.index.Open("e")), "hel");
}

TEST(ZLargeResourceLibrary, StoredEntriesSeekInsideThemselves) {
  // The entry covers "234567". Position 3 inside it is the 5, and one before its end is the 7, not
  // the 9 that ends the surrounding bytes.
  HandMade made("0123456789", 2, 6, 0);
  ZStream* entry = made.index.Open("e");
  entry->Seek(3, ZStream::kBegin);
  char c;
  ASSERT_EQ(entry->Read(&c, 1), 1);
  EXPECT_EQ(c, '5');
  entry->Seek(-1, ZStream::kEnd);
  ASSERT_EQ(entry->Read(&c, 1), 1);
  EXPECT_EQ(c, '7');
  // That read brought the position to 6, the entry's size.
  EXPECT_TRUE(entry->IsEnd());
}

TEST(ZLargeResourceLibrary, IndexTakesEntryElementsWithAnId) {
  ZLargeResourceLibrary library;
  ZXMLNode* resources = library.GetOrAddSubItem("resources");
  for (const char* name : {"resource", "resourceX", "res", "resource"}) resources->AppendChild(ZXMLNode::NewPooled(name));
  int i = 0;
  for (ZXMLNode* n = resources->GetFirstChild(); n; n = n->GetNext(), ++i) {
    // The ids are 0, 1 and 2, and the last "resource" gets none. "resourceX" counts because its
    // name begins with "resource"; "res" has an id but the wrong name, so two entries remain.
    if (i != 3) n->SetAttribute("id", ZVariant::FromString(ZString::Int(i)));
  }
  ZResourceIndex index;
  index.Build(library);
  EXPECT_EQ(index.Count(), 2);
  EXPECT_NE(index.Find("0"), nullptr);
  EXPECT_NE(index.Find("1"), nullptr);
  EXPECT_EQ(index.Find("2"), nullptr);

  ZLargeResourceLibrary bare;
  // Builds over an index that still holds two entries, which must be replaced. The bare library
  // has no "resources" element at first; building the index adds an empty one.
  index.Build(bare);
  EXPECT_EQ(index.Count(), 0);
  EXPECT_TRUE(bare.HasSubItem("resources"));
}

TEST(ZResourceLibraryWriterThreads, ParallelEntriesReadBackWhateverTheirOrder) {
  // More entries than one batch of tasks.
  MemoryOpener opener;
  // The batch size is 65, so the tasks run in two full groups and a rest of 20.
  FillContents(opener, 150, 3);
  ZTaskPool pool;
  // With four workers the entries may be appended in any order, so the test compares contents by
  // id and leaves the layout in the file open.
  pool.SetThreadCount(4);
  // The second set asks for bzip2 and scrambling together. The writer then does not scramble, and
  // the reader has to come to the same choice.
  for (int32_t flags : {1, 1 | 4 | 16}) {
    ZXMLNode root;
    BuildDefinition(root, opener);
    ZMemoryStream out;
    WriteResourceLibrary("", root, out, opener, flags, &pool);
    // The library was written from position 0, and the rewind puts the stream back at its first
    // byte.
    out.Seek(0, ZStream::kBegin);
    ZLargeResourceLibrary library;
    library.ReadDefinition(out);
    ZResourceIndex index;
    index.Build(library);
    for (const auto& [id, bytes] : opener.contents) {
      ASSERT_EQ(ReadAll(*index.Open(ZStringOfUtf8(id))), bytes) << id;
    }
  }
}

TEST(ZResourceLibraryWriterThreads, AFailingSourceReachesTheCaller) {
  class FailingOpener : public ZResourceSourceOpener {
  public:
    ZStream* OpenSource(const ZString&, ZXMLNode& node) override {
      if (!node.HasAttribute("id")) return nullptr;
      // Opening succeeds and only reading fails. For entries compressed on the pool the exception
      // therefore arises on a worker and has to be carried over to the caller.
      return new Failing;
    }
    class Failing : public ZStream {
    public:
      int32_t Read(void*, int32_t) override { throw ZException("Source broke."); }
    };
  };
  MemoryOpener contents;
  // More than one group of 65: when the tasks of the first group fail, the writer stops and the
  // last five sources are not opened.
  FillContents(contents, 70, 5);
  ZXMLNode root;
  BuildDefinition(root, contents);
  FailingOpener opener;
  // Shared by both rounds, so a failed run must leave the pool fit for the next one.
  ZTaskPool pool;
  pool.SetThreadCount(2);
  for (int32_t flags : {1, 1 | 8}) {
    ZMemoryStream out;
    EXPECT_EQ(ZThrownMessage([&] { WriteResourceLibrary("", root, out, opener, flags, &pool); }), "Source broke.");
  }
}

} // namespace
