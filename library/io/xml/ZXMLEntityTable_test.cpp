#include "library/io/xml/ZXMLEntityTable.h"

#include "library/core/string/testing/ZStringPrinter.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

ZString Text(const std::u16string& s) { return ZString(s.data(), int32_t(s.size())); }

TEST(ZXMLEntityTable, Encode) {
  struct Case {
    std::u16string in, out;
  } cases[] = {
      {u"a<b&c", u"a&lt;b&amp;c"},
      {u"\"x\"", u"&quot;x&quot;"},
      {u"it's", u"it&apos;s"},
      {u"1\n2", u"1&#10;2"},
      {u"a>b", u"a&gt;b"},
      {u"tab\tcr\r", u"tab\tcr\r"},
      {u"&lt;", u"&amp;lt;"},
      {u"\u00e9\u0126&", u"\u00e9\u0126&amp;"},
      {u"", u""},
  };
  ZXMLEntityTable plain;
  ZXMLEntityTable prepared;
  prepared.PrepareLookup();
  for (const Case& c : cases) {
    EXPECT_EQ(plain.Encode(Text(c.in)), Text(c.out)) << Utf8Of(Text(c.in));
    EXPECT_EQ(prepared.Encode(Text(c.in)), Text(c.out)) << Utf8Of(Text(c.in));
    EXPECT_EQ(EncodeXMLEntities(Text(c.in)), Text(c.out));
  }
  // 8-bit constant texts encode the same way.
  EXPECT_EQ(plain.Encode(ZString("a<b&c")), ZString("a&lt;b&amp;c"));
}

TEST(ZXMLEntityTable, Decode) {
  struct Case {
    std::u16string in, out;
  } cases[] = {
      {u"a&lt;b&amp;c", u"a<b&c"},
      {u"&#10;", u"\n"},
      {u"&#13;", u"&#13;"},
      {u"&#x41;", u"&#x41;"},
      {u"&AMP;", u"&"},
      {u"&Amp;", u"&"},
      {u"&\u00c1mp;", u"&"},        // accented letters fold to their base letter
      {u"&ampx", u"&"},             // the character after the name goes, whatever it is
      {u"&amp;lt;", u"&lt;"},       // an inserted ampersand is not decoded again
      {u"&amp&lt;", u"&lt;"},
      {u"x&", u"x&"},
      {u"x&am", u"x&am"},           // a name cut short by the end
      {u"&amp", u"&"},              // only the character after the name is missing
      {u"&nbsp;&copy;", u"&nbsp;&copy;"},
      {u"&&quot;", u"&\""},
      {u"&apos;&gt;&quot;", u"'>\""},
      {u"plain", u"plain"},
  };
  ZXMLEntityTable table;
  for (const Case& c : cases) EXPECT_EQ(table.Decode(Text(c.in)), Text(c.out)) << Utf8Of(Text(c.in));
}

TEST(ZXMLEntityTable, DecodeWithCharacterReferences) {
  struct Case {
    std::u16string in, out;
  } cases[] = {
      {u"&#233;&#xE9;&#xe9;", u"\u00e9\u00e9\u00e9"},
      {u"&#13;&#9;&#x41;", u"\r\tA"},
      {u"&#100;", u"d"},                      // not the line feed's "#10" and one more
      {u"&#10;&#10x", u"\n\n"},              // the table's form still holds
      {u"&#x1F3B9;", u"\U0001F3B9"},
      {u"&#1114111;", u"\U0010FFFF"},
      {u"&#1114112;", u"&#1114112;"},         // beyond the last character
      {u"&#99999999999999999999;", u"&#99999999999999999999;"},
      {u"&#0;&#1;&#xD800;&#xFFFE;", u"&#0;&#1;&#xD800;&#xFFFE;"},  // not characters a document may hold
      {u"&#X41;&#;&#x;&#65", u"&#X41;&#;&#x;&#65"},
      {u"&amp;#65;", u"&#65;"},               // decoded once only
  };
  ZXMLEntityTable table;
  for (const Case& c : cases) EXPECT_EQ(table.Decode(Text(c.in), true), Text(c.out)) << Utf8Of(Text(c.in));
  EXPECT_EQ(table.Decode(Text(u"&#233;")), Text(u"&#233;")) << "off unless asked for";
}

TEST(ZXMLEntityTable, UnchangedTextsAreNotCopied) {
  ZXMLEntityTable table;
  ZString borrowed("no references here");
  EXPECT_EQ(table.Encode(borrowed).AnsiText(), borrowed.AnsiText());
  EXPECT_EQ(table.Decode(borrowed).AnsiText(), borrowed.AnsiText());
}

// Random texts over the table's characters, look-alikes and wide characters, long enough
// to cross the 1024-unit output chunks.
std::u16string RandomText(std::mt19937& random) {
  static const char16_t alphabet[] = u"&<>'\"\n\r\tamp;ltgquos#10AMP\u00e1\u0100\u20ac\uffff";
  std::uniform_int_distribution<int> length(0, 3000);
  std::uniform_int_distribution<size_t> pick(0, sizeof alphabet / 2 - 2);
  std::u16string s(size_t(length(random)), u' ');
  for (char16_t& c : s) c = alphabet[pick(random)];
  return s;
}

TEST(ZXMLEntityTable, LookupAndTableOrderAgreeAndDecodingRestores) {
  std::mt19937 random(12345);
  ZXMLEntityTable plain;
  ZXMLEntityTable prepared;
  prepared.PrepareLookup();
  prepared.PrepareLookup();  // rebuilding replaces the first lookup
  for (int i = 0; i < 200; ++i) {
    ZString text = Text(RandomText(random));
    ZString encoded = plain.Encode(text);
    ASSERT_EQ(prepared.Encode(text), encoded);
    ASSERT_EQ(plain.Decode(encoded), text);
  }
}

TEST(ZXMLEntityTableThreads, SharedEncoderFromManyThreads) {
  std::vector<std::thread> threads;
  std::vector<int> wrong(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t, &wrong] {
      for (int i = 0; i < 500; ++i) {
        if (!(EncodeXMLEntities(ZString(u"<a href=\"x\">&</a>")) ==
              ZString(u"&lt;a href=&quot;x&quot;&gt;&amp;&lt;/a&gt;")))
          ++wrong[size_t(t)];
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong, std::vector<int>(4, 0));
}

} // namespace
