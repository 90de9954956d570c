/*
 * Runs the tokenizer's reading operations on short texts and often follows one with another,
 * because what stays unread matters as much as what is returned. The Tokens helper ties stream,
 * reader and class table together for a case. The tests of missing ends and of empty input also
 * check the end flag and that later calls come back empty.
 */
#include "library/io/xml/ZTextTokenizer.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/core/string/testing/ZThrownMessage.h"
#include "library/io/codec/ZTextReadContext.h"
#include "library/io/codec/ZUtf8Codec.h"
#include "library/io/stream/testing/ZVectorStream.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// A tokenizer over UTF-8 text with the markup parser's classes: blanks 0 to 32,
// delimiters ! " / < = >, everything else name characters.
class Tokens {
public:
  explicit Tokens(const std::string& text)
      : stream_(text), reader_(stream_, ZUtf8Codec::Get(), 16), tokenizer_(&reader_) {
    for (char c : std::string("!\"/<=>")) tokenizer_.SetClass(uint8_t(c), ZTextTokenizer::kDelimiter);
  }
  ZTextTokenizer* operator->() { return &tokenizer_; }
  ZTextTokenizer& operator*() { return tokenizer_; }

private:
  // The declaration order matters: reader_ is built on stream_ and tokenizer_ points to reader_,
  // so each has to be constructed before its user and destroyed after it.
  ZVectorStream stream_;
  ZTextReadContext reader_;
  ZTextTokenizer tokenizer_;
};

std::string U(const ZString& s) { return Utf8Of(s); }

TEST(ZTextTokenizer, AttributeWithQuotedValue) {
  Tokens t("name=\"a b\">");
  EXPECT_EQ(U(t->NextToken()), "name");
  EXPECT_EQ(t->NextDelimiter(), u'=');
  EXPECT_EQ(t->NextDelimiter(), u'"');
  // The opening quote was consumed by the call before; otherwise this read would stop at once with
  // an empty text.
  EXPECT_EQ(U(t->ReadUntilChar(u'"', false)), "a b");
  EXPECT_EQ(t->NextDelimiter(), u'>');
  EXPECT_EQ(t->NextDelimiter(), 0);
  EXPECT_TRUE(t->IsEnd());
}

TEST(ZTextTokenizer, Tokens) {
  Tokens t(">x  long-name/\n  \n\xc3\xa9t\xc3\xa9 y");
  EXPECT_EQ(U(t->NextToken()), ">");  // a delimiter is returned and stays unread
  EXPECT_EQ(U(t->NextToken()), ">");
  EXPECT_EQ(t->NextDelimiter(), u'>');
  EXPECT_EQ(t->NextDelimiter(), 0);   // a name character is not consumed
  EXPECT_EQ(U(t->NextToken()), "x");
  EXPECT_EQ(U(t->NextToken()), "long-name");
  EXPECT_EQ(t->NextDelimiter(), u'/');
  EXPECT_EQ(U(t->NextToken()), "\xc3\xa9t\xc3\xa9");  // over a blank line; codes above 127 are names
  EXPECT_EQ(t->NextNonBlank(), u'y');
  // Taking the last character does not set the end flag; only the next search for a line finds
  // that none is left.
  EXPECT_FALSE(t->IsEnd());
  EXPECT_EQ(U(t->NextToken()), "");
  EXPECT_TRUE(t->IsEnd());
}

TEST(ZTextTokenizer, LineEndSeparatesTokens) {
  Tokens t("ab\ncd");
  EXPECT_EQ(U(t->NextToken()), "ab");
  EXPECT_EQ(U(t->NextToken()), "cd");
}

TEST(ZTextTokenizer, ReadTextUntil) {
  struct Case {
    std::string input;
    std::string text, rest;
  } cases[] = {
      {"  one\ntwo  <x", " one two ", "x"},
      {"a<x", "a", "x"},
      {"   <x", " ", "x"},
      {"a\n\n\nb<", "a b", ""},
      {"no delimiter\nat all", "no delimiter at all", ""},
      {"word<x", "word", "x"},
      {"wo<rd", "wo", "rd"},
      {"\t tab and\tspace\t<", " tab and space ", ""},
  };
  // The token read afterwards shows that the delimiter was consumed, since NextToken would
  // otherwise return "<". In "a\n\n\nb<" the line end after "a" leaves one pending blank and the
  // empty lines add none, hence "a b".
  for (const Case& c : cases) {
    Tokens t(c.input);
    EXPECT_EQ(U(t->ReadTextUntil(u'<')), c.text) << c.input;
    EXPECT_EQ(U(t->NextToken()), c.rest) << c.input;
  }
}

TEST(ZTextTokenizer, ReadUntilChar) {
  {
    Tokens t("ab\ncd\"rest");
    EXPECT_EQ(U(t->ReadUntilChar(u'"', false)), "abcd");  // line ends dropped
    EXPECT_EQ(U(t->NextToken()), "rest");
  }
  {
    Tokens t("  a \t b \n c\"x");
    // The blanks around the line end count as one run, so "b" and "c" are one space apart.
    EXPECT_EQ(U(t->ReadUntilChar(u'"', true)), " a b c");
    EXPECT_EQ(U(t->NextToken()), "x");
  }
  {
    Tokens t("  keep  \"");
    EXPECT_EQ(U(t->ReadUntilChar(u'"', false)), "  keep  ");
  }
}

TEST(ZTextTokenizer, ReadUntilString) {
  {
    Tokens t(" a  b--> c");
    // The double blank before "b" shrinks to one space, while the blank after the terminator stays
    // unread.
    EXPECT_EQ(U(t->ReadUntilString(ZString("-->"))), "a b");
    EXPECT_EQ(t->NextNonBlank(), u'c');
  }
  {
    Tokens t("x\n-->y");
    EXPECT_EQ(U(t->ReadUntilString(ZString("-->"))), "x");  // nothing before it in the word
    EXPECT_EQ(U(t->NextToken()), "y");
  }
  {
    Tokens t("cdata]]>tail");
    // The terminator is found inside the word at 5, so reading goes on at 5 + 3 = 8, in the middle
    // of that word.
    EXPECT_EQ(U(t->ReadUntilString(ZString("]]>"))), "cdata");
    EXPECT_EQ(U(t->NextToken()), "tail");
  }
  {
    Tokens t("aEND");
    EXPECT_EQ(U(t->ReadUntilString(ZString("end"))), "a");  // ASCII case ignored
  }
}

TEST(ZTextTokenizer, MissingEndThrows) {
  struct Case {
    const char* input;
    int op;  // 0 raw char, 1 collapsed char, 2 string
  } cases[] = {
      {" a -- > c", 2},  // a terminator never spans a blank
      {"ab\ncd", 0},
      {"ab\ncd", 1},
      {"x  ", 2},
  };
  // In the first case "--" and ">" are separate words, so neither holds "-->" and the search runs
  // to the end of the input.
  for (const Case& c : cases) {
    Tokens t(c.input);
    try {
      if (c.op == 2) {
        t->ReadUntilString(ZString("-->"));
      } else {
        t->ReadUntilChar(u'"', c.op == 1);
      }
      ADD_FAILURE() << c.input;
    } catch (const ZException& e) {
      EXPECT_EQ(U(e.GetMessage()), "Invalid file contents. No ending delimiter found.");
      EXPECT_EQ(e.GetCode(), 256);
    }
    EXPECT_TRUE(t->IsEnd());
    // After the end every operation gives its empty result, without throwing.
    EXPECT_EQ(U(t->ReadUntilChar(u'"', false)), "");
    EXPECT_EQ(U(t->ReadUntilString(ZString("-->"))), "");
  }
}

TEST(ZTextTokenizer, EmptyInputAndNoSource) {
  // An empty stream and a null source must behave alike; the first NextToken sets the end flag and
  // the calls after it meet an ended tokenizer.
  for (bool withSource : {true, false}) {
    Tokens input("");
    ZTextTokenizer none(nullptr);
    ZTextTokenizer& t = withSource ? *input : none;
    EXPECT_EQ(U(t.NextToken()), "");
    EXPECT_TRUE(t.IsEnd());
    EXPECT_EQ(t.NextDelimiter(), 0);
    EXPECT_EQ(t.NextNonBlank(), 0);
    EXPECT_EQ(U(t.ReadTextUntil(u'<')), "");
    EXPECT_EQ(U(t.ReadUntilChar(u'"', false)), "");
    EXPECT_EQ(U(t.ReadUntilString(ZString("-->"))), "");
  }
  // Only blank lines: no token, no delimiter.
  Tokens blank("\n \n\t\n");
  // One call passes over all the blank lines, because a line end never stops the search.
  EXPECT_EQ(blank->NextDelimiter(), 0);
  EXPECT_TRUE(blank->IsEnd());
}

TEST(ZTextTokenizer, ClassTableDecides) {
  Tokens t("a:b c");
  // Zero is kName, so SetClasses turns everything but ':' and ' ' into name characters, replacing
  // the default blanks and the delimiters set by Tokens.
  uint8_t classes[256] = {};
  classes[uint8_t(':')] = ZTextTokenizer::kBlank;
  classes[uint8_t(' ')] = ZTextTokenizer::kDelimiter;
  t->SetClasses(classes);
  EXPECT_EQ(U(t->NextToken()), "a");   // ended by the blank ':', which is passed over
  EXPECT_EQ(U(t->NextToken()), "b");   // ended by the delimiter ' ', which stays
  EXPECT_EQ(t->NextDelimiter(), u' ');
  EXPECT_EQ(t->NextNonBlank(), u'c');  // NextNonBlank ignores the table
}

} // namespace
