/*
 * Feeds mark-up texts to the event reader and compares what it reports with an expected trace. A
 * handler turns each tag and text event into a piece of one string, so order, nesting and blanks
 * are checked together. The cases cover ordinary mark-up, syntax errors part-way through, great
 * depth and a handler that stops the reader.
 */
#include "library/io/xml/ZXMLEventParser.h"

#include "library/core/string/ZException.h"
#include "library/core/string/testing/ZStringPrinter.h"
#include "library/io/xml/ZXMLEventHandler.h"
#include "library/io/xml/ZXMLNode.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Writes every event as "<name a=v>", "</name>", "</name a=v>" or "[text]".
class Log : public ZXMLEventHandler {
public:
  int32_t OnElement(const ZString& name, ZXMLAttributeList* attributes, uint8_t closing) override {
    text += closing ? "</" : "<";
    text += Utf8Of(name);
    for (ZXMLAttribute* a = attributes ? attributes->First() : nullptr; a; a = a->next) {
      text += " " + Utf8Of(a->name.GetKey()) + "=" + Utf8Of(a->value.ToString());
    }
    text += ">";
    // The event is logged before the stop is decided, so the stopping one still shows in text.
    // Closing tags count too, and since elements is already 1 at the first check, the default -1
    // never matches.
    return ++elements == stopAfter ? 1 : 0;
  }
  void OnText(const ZString& piece) override { text += "[" + Utf8Of(piece) + "]"; }

  std::string text;
  int elements = 0;
  int stopAfter = -1;
};

std::string Events(const char* markup) {
  Log log;
  ZXMLEventParser::Parse(ZString(markup), log);
  return log.text;
}

TEST(ZXMLEventParser, ReportsTagsAndTextsAsTheyCome) {
  struct Case {
    const char* markup;
    const char* events;
  };
  for (const Case& c : {
           Case{"Hold <b>Ctrl</b> for  more\nlines", "[Hold ]<b>[Ctrl]</b>[ for  more\nlines]"},
           Case{"<img icon=presets />", "</img icon=presets>"},
           Case{"<td valign=center width=MaxStdIconSizeX fillalpha=\"50\">",
                "<td valign=center width=MaxStdIconSizeX fillalpha=50>"},
           Case{"</x><y>unclosed", "</x><y>[unclosed]"},
           Case{"&lt;a&gt; &amp; &#65;", "[<a> & A]"},
           Case{"a<!-- note --><![CDATA[  raw <b>  ]]>", "[a][raw <b>]"},
           Case{"", ""},
       }) {
    EXPECT_EQ(Events(c.markup), c.events) << c.markup;
  }
}

TEST(ZXMLEventParser, SyntaxErrorsThrowAfterTheEventsBeforeThem) {
  for (const char* markup : {"text<3", "a</b c>", "<b/x>", "<b x y>"}) {
    Log log;
    try {
      ZXMLEventParser::Parse(ZString(markup), log);
      ADD_FAILURE() << markup;
    } catch (const ZException& e) {
      // Searching backwards from position 0 can match only at the very start, so this tests the
      // prefix and leaves the detail open.
      EXPECT_EQ(Utf8Of(e.GetMessage()).rfind("Invalid file contents. ", 0), 0u) << markup;
    }
  }
  Log log;
  EXPECT_THROW(ZXMLEventParser::Parse(ZString("ok<b>x</b>y<3"), log), ZException);
  EXPECT_EQ(log.text, "[ok]<b>[x]</b>[y]");
}

TEST(ZXMLEventParser, AnyDepthAndTheHandlerMayStop) {
  std::string deep;
  // None of these tags is closed, so a reader that recursed for each open one could exhaust the
  // stack here.
  for (int i = 0; i < 100000; ++i) deep += "<b>";
  Log log;
  ZXMLEventParser::Parse(ZString(deep.c_str()), log);
  EXPECT_EQ(log.elements, 100000);
  Log stopping;
  stopping.stopAfter = 2;
  ZXMLEventParser::Parse(ZString("<a>1<b>2<c>3"), stopping);
  EXPECT_EQ(stopping.text, "<a>[1]<b>");
}

} // namespace
