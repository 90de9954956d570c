/*
 * Checks what the text XML loader accepts, refuses and leaves untouched. Documents that load are
 * compared through the one-line text TreeText gives; broken ones through the message and code of
 * the ZException, which LoadFailure collects. Compressed input is made in memory with zlib, by
 * Compressed for ordinary documents and by CompressedRun for one too large to build as text.
 * FailingStream stands in for a source that breaks off in the middle of a read. Each test builds
 * its own nodes and streams, so the tests need no order among themselves.
 */
#include "library/io/xml/ZXMLNode.h"

#include "library/core/string/ZException.h"
#include "library/core/string/testing/ZStringPrinter.h"
#include "library/io/stream/ZMemoryStream.h"
#include "library/io/xml/testing/ZXMLTreeText.h"
#include "library/core/string/testing/ZThrownMessage.h"
#include "library/platform/testing/ZAllocationCounter.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Failure {
  std::string message;
  // Stays -1 when the load succeeded; the exceptions listed in the tests below carry 0 or 256.
  int32_t code = -1;
};

// Turns the outcome of a load into values that can be compared. A load that unexpectedly succeeds
// returns the tree in the message, so the failed comparison shows what was read.
Failure LoadFailure(const std::string& bytes) {
  ZXMLNode node;
  try {
    LoadText(node, bytes);
  } catch (const ZException& e) {
    return {Utf8Of(e.GetMessage()), e.GetCode()};
  }
  return {"loaded as " + TreeText(node), -1};
}

// zlib's compress takes the capacity in size and replaces it with the length used. The string
// starts at the worst case from compressBound and is then cut to that length; bytes left behind
// would trail the checksum.
std::string Compressed(const std::string& text) {
  uLongf size = compressBound(uLong(text.size()));
  std::string out(size, '\0');
  EXPECT_EQ(compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(text.data()),
                     uLong(text.size())),
            Z_OK);
  out.resize(size);
  return out;
}

// The tree is written as the name, the attributes in brackets, the value in quotes and the
// children in parentheses: a[k=1]"x"(b) is an element a with one attribute, a text and a child b.
struct DocumentCase {
  const char* input;
  const char* tree;
};

TEST(ZXMLTextReader, Documents) {
  // Text on both sides of a child joins into one value with a single blank, so <a>x<b/>y</a> gives
  // "x y". A raw line break folds to a blank in text but vanishes inside an attribute, where ab,
  // line feed, cd becomes abcd; one written as &#10; survives. Closing names match without regard
  // to case or accents, and whatever follows the first complete element is ignored.
  const DocumentCase cases[] = {
      {"<a>x<b/>y</a>", "a\"x y\"(b)"},
      {"<a>x<b>z</b>y</a>", "a\"x y\"(b\"z\")"},
      {"<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<r/>", "r"},
      {"<a>\n  one   two\n\t three  </a>", "a\"one two three\""},
      {"<a>&#10;x&#10;y &#10; z&#10;</a>", "a\"x\\ny \\n z\""},
      {"<a k=\"ab\ncd\" j=\" <&lt;> \"/>", "a[k=abcd,j= <<> ]"},
      {"<a k='x'/>", "a[k=x]"},
      {"<a k = ' say \"hi\" &amp; &#233; ' j=\"it's\"/>", "a[k= say \"hi\" & \xc3\xa9 ,j=it's]"},
      {"<a k='ab\ncd'/>", "a[k=abcd]"},
      {"<a k=5/>", "a[k=5]"},
      {"<a k=\"1\" K=\"2\"></a>", "a[k=1,K=2]"},
      {"<  a  k = \"v\"  >< / a >", "a[k=v]"},
      {"<A></a>", "A"},
      {"<\xc3\x89t\xc3\xa9></ete>", "\xc3\x89t\xc3\xa9"},
      {"<a/><b/>", "a"},
      {"<a/>text after the document <", "a"},
      {"<a>x<![CDATA[ <b> &amp;  c ]]></a>", "a\"x <b> &amp; c\""},
      {"<a><![cdata[y]]><![OTHER[z]]></a>", "a\"y\""},
      {"<a>&AMP; &#233;&#xE9;&#xe9; &#x41; &#100; &amp;lt; &amp;#65;</a>", "a\"& \xc3\xa9\xc3\xa9\xc3\xa9 A d &lt; &#65;\""},
      {"<a>&#x1F3B9; &#127929;</a>", "a\"\xf0\x9f\x8e\xb9 \xf0\x9f\x8e\xb9\""},
      {"<!DOCTYPE a><!-- a -- comment --><a>x<!--c-->y</a>", "a\"x y\""},
      {"<a>x< >y<=</a>", "a\"x y\""},
      {"<a k==x/>", "a[k=x]"},
      {"<a k=/>", "a[k=]"},
      {"<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<a>\xc0</a>", "a\"\xd0\x90\""},
  };
  for (const DocumentCase& c : cases) {
    // The old name must not show up in any expected tree: a successful load replaces the name too.
    ZXMLNode node("old");
    try {
      LoadText(node, c.input);
      EXPECT_EQ(TreeText(node), c.tree) << c.input;
    } catch (const ZException& e) {
      // Catching here lets the remaining cases run after one document fails to load.
      ADD_FAILURE() << c.input << ": " << Utf8Of(e.GetMessage());
    }
  }
}

struct FailureCase {
  const char* input;
  const char* message;
  int32_t code;
};

// Documents as Python's xml libraries write them (xml.etree.ElementTree and
// xml.dom.minidom of Python 3.11), for the tree
//   <preset name="Crème brûlée" quote="say "hi" & 'bye'" lines="a\nb">
//     <param id="Gain" value="0.5">Café <ok></param>
//   </preset>
TEST(ZXMLTextReader, DocumentsOfOtherTools) {
  // The literal is split after \xa9 because a hex escape takes in every hex digit that follows,
  // and the e of the name would become part of it.
  const char* tree = "preset[name=Cr\xc3\xa8me br\xc3\xbbl\xc3\xa9" "e,quote=say \"hi\" & 'bye',lines=a\\nb]"
                     "(param[id=Gain,value=0.5]\"Caf\xc3\xa9 <ok>\")";
  const char* documents[] = {
      // ElementTree.write(encoding="utf-8", xml_declaration=True)
      "<?xml version='1.0' encoding='utf-8'?>\n<preset name=\"Cr\xc3\xa8me br\xc3\xbbl\xc3\xa9" "e\" quote=\"say "
      "&quot;hi&quot; &amp; 'bye'\" lines=\"a&#10;b\"><param id=\"Gain\" value=\"0.5\">Caf\xc3\xa9 &lt;ok&gt;</param>"
      "</preset>",
      // ElementTree.tostring(root): ASCII with character references, no declaration
      "<preset name=\"Cr&#232;me br&#251;l&#233;e\" quote=\"say &quot;hi&quot; &amp; 'bye'\" lines=\"a&#10;b\">"
      "<param id=\"Gain\" value=\"0.5\">Caf&#233; &lt;ok&gt;</param></preset>",
      // minidom's toprettyxml(indent="  ", encoding="utf-8") of a document whose attribute
      // line feed was written as a reference
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<preset name=\"Cr\xc3\xa8me br\xc3\xbbl\xc3\xa9" "e\" quote=\"say "
      "&quot;hi&quot; &amp; 'bye'\" lines=\"a&#10;b\">\n  <param id=\"Gain\" value=\"0.5\">Caf\xc3\xa9 &lt;ok&gt;"
      "</param>\n</preset>\n",
      // minidom's toxml()
      "<?xml version=\"1.0\" ?><preset name=\"Cr\xc3\xa8me br\xc3\xbbl\xc3\xa9" "e\" quote=\"say &quot;hi&quot; "
      "&amp; 'bye'\" lines=\"a&#10;b\"><param id=\"Gain\" value=\"0.5\">Caf\xc3\xa9 &lt;ok&gt;</param></preset>",
  };
  for (const char* document : documents) {
    ZXMLNode node;
    try {
      LoadText(node, document);
      EXPECT_EQ(TreeText(node), tree) << document;
    } catch (const ZException& e) {
      ADD_FAILURE() << document << ": " << Utf8Of(e.GetMessage());
    }
  }
  // What this system writes of that tree reads back the same, and keeps its own form.
  ZXMLNode node;
  LoadText(node, documents[0]);
  ZMemoryStream written;
  node.WriteTextXML(written, false, false);
  const std::string text(reinterpret_cast<const char*>(written.GetData()), size_t(written.GetLength()));
  // The declaration is exactly 38 characters long, so this compares the start of the output with
  // all of it.
  EXPECT_EQ(text.substr(0, 38), "<?xml version=\"1.0\" encoding=\"utf-8\"?>");
  // The writer escapes apostrophes as well as quotes, although the input had them raw. The text
  // differs from the source while the tree read back is the same.
  EXPECT_NE(text.find("quote=\"say &quot;hi&quot; &amp; &apos;bye&apos;\""), std::string::npos) << text;
  ZXMLNode back;
  LoadText(back, text);
  EXPECT_EQ(TreeText(back), tree);
}

TEST(ZXMLTextReader, Failures) {
  // Blank or empty input yields the general parsing error, while a comment or declaration alone
  // parses and then fails for want of an element. The text quoted for stray content is cut short:
  // four groups of ten digits are reported as three, 32 characters. Faults found in the markup
  // carry code 256, the other failures 0.
  const FailureCase cases[] = {
      {"", "Error parsing a XML file.", 0},
      {" \n\t\r\n ", "Error parsing a XML file.", 0},
      {"<!-- only a comment -->", "The XML does not contain any elements.", 0},
      {"<?xml version=\"1.0\"?>", "The XML does not contain any elements.", 0},
      {"hello <a/>", "Text outside of any element. 'hello'", 0},
      {"  0123456789 0123456789 0123456789 0123456789 <a/>",
       "Text outside of any element. '0123456789 0123456789 0123456789'", 0},
      {"<a></b>", "Invalid file contents. Invalid closing element name.", 256},
      {"<a><b></a>", "Invalid file contents. Invalid closing element name.", 256},
      {"<", "Invalid file contents. No element name found. ' '", 256},
      {"<a></a x>", "Invalid file contents. Invalid closing element syntax. 'a'", 256},
      {"<a k/>", "Invalid file contents. Invalid character found where attribute was expected. '/'", 256},
      {"<a k", "Invalid file contents. Invalid character found where attribute was expected. ' '", 256},
      {"<a =x>", "Invalid file contents. Special character found where attribute was expected. '='", 256},
      {"<a/ x>", "Invalid file contents. Invalid element finishing sequence. ' '", 256},
      {"<a ? x>", "Invalid file contents. Invalid special element sequence. ' '", 256},
      {"<a k=\"x/>", "Invalid file contents. No ending delimiter found.", 256},
      {"<a><!-- x", "Invalid file contents. No ending delimiter found.", 256},
      {"<a><![CDATA[ x ]]", "Invalid file contents. No ending delimiter found.", 256},
      {"<?xml encoding=\"latin99\"?><a/>", "No codec found for encoding latin99.", 0},
      // Input that ends inside an element is a damaged document.
      {"<a>text", "Invalid file contents. The document ends inside an open element.", 256},
      {"<a><b/>", "Invalid file contents. The document ends inside an open element.", 256},
      {"</a>", "Invalid file contents. Closing element found outside of any element. 'a'", 256},
  };
  for (const FailureCase& c : cases) {
    Failure f = LoadFailure(c.input);
    EXPECT_EQ(f.message, c.message) << c.input;
    EXPECT_EQ(f.code, c.code) << c.input;
  }
}

TEST(ZXMLTextReader, NestingIsLimited) {
  // Opens all the elements before closing any, so nested(2) is <e><e></e></e> and the count equals
  // the depth.
  auto nested = [](int levels) {
    std::string s;
    for (int i = 0; i < levels; ++i) s += "<e>";
    for (int i = 0; i < levels; ++i) s += "</e>";
    return s;
  };
  ZXMLNode node;
  LoadText(node, nested(1000));
  // Counting starts at 1 because the node itself is the document element, not a container around
  // it.
  int depth = 1;
  for (const ZXMLNode* n = node.GetFirstChild(); n; n = n->GetFirstChild()) ++depth;
  EXPECT_EQ(depth, 1000);
  Failure f = LoadFailure(nested(1001));
  EXPECT_EQ(f.message, "Invalid file contents. Elements are nested more than 1000 levels deep.");
  EXPECT_EQ(f.code, 256);
}

TEST(ZXMLTextReader, FailedLoadKeepsTheNode) {
  ZXMLNode node("keep");
  node.SetAttribute("k", ZVariant::FromString("v"));
  node.GetOrAddSubItem("child")->SetValue(ZVariant::FromString("x"));
  // The inputs fail at different stages: at the end of input with two elements open, at a wrong
  // closing name after an attribute and a child were read, and before any element. ParseTextXML
  // builds a separate node and takes it over last, so none of them leaves a trace here.
  for (const char* bad : {"<a><b>", "<a k=\"1\"><b/></c>", ""}) {
    EXPECT_THROW(LoadText(node, bad), ZException) << bad;
    EXPECT_EQ(TreeText(node), "keep[k=v](child\"x\")") << bad;
  }
  LoadText(node, "<new/>");
  EXPECT_EQ(TreeText(node), "new");
}

TEST(ZXMLTextReader, CompressedAndPlainLoadAlike) {
  const std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<r a=\"1\">v<c>w</c><d/></r>\n";
  ZXMLNode plain;
  ZXMLNode packed;
  LoadText(plain, text);
  LoadText(packed, Compressed(text));
  EXPECT_EQ(TreeText(plain), "r[a=1]\"v\"(c\"w\",d)");
  EXPECT_EQ(packed.Compare(plain), 0);
}

TEST(ZXMLTextReader, StartsAtTheStreamPosition) {
  const std::string bytes = "skip<a>x</a>";
  ZMemoryStream stream;
  stream.Attach(bytes.data(), int32_t(bytes.size()));
  // LoadTextXML first tries the bytes as zlib data and then seeks back to where it started. Going
  // back to 0 instead of 4 would put "skip" in front of the element and fail as text outside of
  // any element.
  stream.Seek(4, ZStream::kBegin);
  ZXMLNode node;
  node.LoadTextXML(stream);
  EXPECT_EQ(TreeText(node), "a\"x\"");
}

TEST(ZXMLTextReader, DamagedCompressedDocumentsFail) {
  std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<r>";
  for (int i = 0; i < 200; ++i) text += "<item n=\"" + std::to_string(i) + "\">some text " + std::to_string(i) + "</item>\n";
  text += "</r>\n";
  const std::string packed = Compressed(text);
  // Cut inside the data, inside an element's text, and just before the checksum.
  for (size_t keep : {packed.size() / 2, packed.size() - 40, packed.size() - 2}) {
    Failure f = LoadFailure(packed.substr(0, keep));
    EXPECT_EQ(f.message, "Source compressed stream has invalid content.") << keep;
  }
  std::string flipped = packed;
  flipped[packed.size() - 3] ^= 0x40;  // the checksum
  EXPECT_EQ(LoadFailure(flipped).message, "Source compressed stream has invalid content.");
  flipped = packed;
  flipped[packed.size() / 3] ^= 0x55;
  // Only failure as such is required, as -1 stands for a load that succeeded.
  EXPECT_NE(LoadFailure(flipped).code, -1);
  // A compressed stream holding bad text reports the text's failure, without a second
  // attempt as plain text.
  EXPECT_EQ(LoadFailure(Compressed("<a>")).message, "Invalid file contents. The document ends inside an open element.");
}

// Delivers its bytes, then fails like a broken disk.
class FailingStream : public ZStream {
public:
  // failAt must not exceed the number of bytes, since Read copies up to that point without looking
  // at the length of the string.
  FailingStream(std::string bytes, size_t failAt) : bytes_(std::move(bytes)), failAt_(failAt) {}
  int32_t Read(void* buffer, int32_t size) override {
    if (at_ >= failAt_) throw ZException("Could not read the required data from stream.", ZException::kInvalidData);
    // A read that crosses the limit is shortened, and the next one throws. With failAt 9, "<a>some
    // text</a>" delivers "<a>some t" first.
    size_t n = std::min(size_t(size), failAt_ - at_);
    std::memcpy(buffer, bytes_.data() + at_, n);
    at_ += n;
    return int32_t(n);
  }

private:
  std::string bytes_;
  size_t failAt_;
  // Bytes delivered so far; never passes failAt_.
  size_t at_ = 0;
};

TEST(ZXMLTextReader, StreamFailureIsNotTheEndOfTheDocument) {
  const std::string text = "<a>some text</a>";
  // Fails before the first byte, inside the text, and just before the final '>'. In each case the
  // reader sees an end of data, and ParseTextXML must then report the stored stream failure in
  // place of its own parse error.
  for (size_t failAt : {size_t(0), size_t(9), text.size() - 1}) {
    FailingStream stream(text, failAt);
    ZXMLNode node("keep");
    try {
      // Called directly because LoadTextXML would need to seek back for its second attempt, and
      // this stream implements only Read.
      node.ParseTextXML(stream);
      ADD_FAILURE() << failAt;
    } catch (const ZException& e) {
      EXPECT_EQ(Utf8Of(e.GetMessage()), "Could not read the required data from stream.");
      EXPECT_EQ(e.GetCode(), 256);
    }
    EXPECT_EQ(TreeText(node), "keep");
  }
  // The document is complete before the failure: nothing is missing.
  FailingStream whole(text, text.size());
  ZXMLNode node;
  node.ParseTextXML(whole);
  EXPECT_EQ(TreeText(node), "a\"some text\"");
}

// Parses share the node, attribute and buffer pools and the entity entries.
TEST(ZXMLTextReaderThreads, DocumentsLoadOnSeveralThreads) {
  std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<r>";
  for (int i = 0; i < 50; ++i) text += "<p id=\"" + std::to_string(i) + "\" n=\"a &amp; b\">text &lt;" + std::to_string(i) + "&gt;</p>";
  text += "</r>";
  ZXMLNode expected;
  LoadText(expected, text);
  const std::string packed = Compressed(text);
  std::vector<std::thread> threads;
  std::atomic<int> mismatches{0};
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < 20; ++round) {
        ZXMLNode node;
        // Even threads read the plain form on even rounds and odd threads the compressed one, and
        // the reverse on odd rounds. As the output is compressed on even rounds, the four threads
        // together cover all four pairs of input and output form.
        LoadText(node, (t + round) % 2 ? packed : text);
        ZMemoryStream out;
        node.WriteTextXML(out, round % 2 == 0, false);
        out.Seek(0, ZStream::kBegin);
        ZXMLNode back;
        back.LoadTextXML(out);
        // Threads only count, and the check follows after the join. The shared expected tree is
        // read but not changed, so it needs no lock.
        if (node.Compare(expected) != 0 || back.Compare(expected) != 0) ++mismatches;
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(mismatches.load(), 0);
}

// zlib data of `head` followed by `megabytes` megabytes of the letter x. Each megabyte is
// compressed after a full flush, which makes every one of them the same bytes: one is
// made and repeated, and the checksum is combined from the pieces'.
std::string CompressedRun(const std::string& head, int32_t megabytes) {
  const std::string run(size_t(1) << 20, 'x');
  z_stream z{};
  EXPECT_EQ(deflateInit(&z, 9), Z_OK);
  // pump calls deflate once per piece, so this buffer must hold the entire output of a call; 4 MiB
  // is ample for 1 MiB of input.
  std::vector<char> block(size_t(4) << 20);
  auto pump = [&](const std::string& data, int flush) {
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef*>(block.data());
    z.avail_out = uInt(block.size());
    EXPECT_NE(deflate(&z, flush), Z_STREAM_ERROR);
    EXPECT_EQ(z.avail_in, 0u);
    return std::string(block.data(), block.size() - z.avail_out);
  };
  // A full flush ends on a byte boundary and resets the dictionary, so the next piece refers to
  // nothing before it and can be repeated.
  std::string out = pump(head, Z_FULL_FLUSH);
  const std::string piece = pump(run, Z_FULL_FLUSH);
  EXPECT_EQ(pump(run, Z_FULL_FLUSH), piece) << "a megabyte compresses alike after a full flush";
  for (int32_t i = 0; i < megabytes; ++i) out += piece;
  // Ends the deflate data and appends a checksum, but zlib saw only the head and two runs,
  // whatever the number of megabytes. The checksum is therefore computed separately below.
  out += pump(std::string(), Z_FINISH);
  deflateEnd(&z);
  uLong check = adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef*>(head.data()), uInt(head.size()));
  const uLong runCheck = adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef*>(run.data()), uInt(run.size()));
  // adler32_combine extends the checksum by a block known only by its own checksum and length, so
  // the repeated text never has to exist in memory.
  for (int32_t i = 0; i < megabytes; ++i) check = adler32_combine(check, runCheck, z_off_t(run.size()));
  // Overwrites the last four bytes, highest byte first as zlib stores them: the shifts are 24, 16,
  // 8 and 0.
  for (int i = 0; i < 4; ++i) out[out.size() - 4 + size_t(i)] = char((check >> (24 - 8 * i)) & 0xFF);
  return out;
}

TEST(ZXMLTextReader, ARepeatedCompressedRunIsValidZlibData) {
  const std::string packed = CompressedRun("<a>", 3);
  std::string plain(size_t(4) << 20, '\0');
  uLongf size = uLongf(plain.size());
  // uncompress verifies the checksum as well, so Z_OK confirms the combined value. The 4 MiB
  // buffer leaves room for the 3 MiB and 3 bytes expected.
  ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(plain.data()), &size, reinterpret_cast<const Bytef*>(packed.data()),
                       uLong(packed.size())),
            Z_OK);
  plain.resize(size);
  EXPECT_EQ(plain, "<a>" + std::string(size_t(3) << 20, 'x'));
}

TEST(ZXMLTextReader, OneHugeLineFailsWithTheCapAndWithinTwiceItsMemory) {
  // About a megabyte of zlib data: "<a>" and then a gigabyte without a line end.
  const std::string packed = CompressedRun("<a>", 1024);
  // Stops the test if the run did not compress well: the input has to be tiny beside the gigabyte
  // it expands to.
  ASSERT_LT(packed.size(), size_t(2) << 20);
  ZXMLNode node("kept");
  ZMemoryStream in;
  in.Attach(packed.data(), int32_t(packed.size()));
  ZHeapPeak peak;
  ZExpectThrows([&] { node.Load(in); }, "Decompressed data exceeds the allowed size.", 256);
  EXPECT_LT(peak.Bytes(), 2 * kDecodedDataLimit);
  RecordProperty("PeakBytes", std::to_string(peak.Bytes()));
  // Running into the limit counts as any other failed load, so the node keeps its name and gains
  // no children.
  EXPECT_EQ(node.GetName(), "kept");
  EXPECT_EQ(node.GetChildCount(), 0);
}

} // namespace
