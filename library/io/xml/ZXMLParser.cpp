#include "library/io/xml/ZXMLParser.h"

#include "library/core/string/ZException.h"
#include "library/core/string/ZFormatter.h"
#include "library/core/string/ZTextCompare.h"
#include "library/io/codec/ZTextCodec.h"
#include "library/io/codec/ZTextReadContext.h"
#include "library/io/xml/ZTextTokenizer.h"
#include "library/io/xml/ZXMLEventHandler.h"
#include "library/io/xml/ZXMLEventParser.h"
#include "library/io/xml/ZXMLEntityTable.h"
#include "library/io/xml/ZXMLNode.h"

namespace {

struct ParserClasses {
  uint8_t table[256];
  ParserClasses() {
    for (int32_t c = 0; c < 256; ++c) table[c] = c <= 32 ? ZTextTokenizer::kBlank : ZTextTokenizer::kName;
    for (char c : {'!', '"', '/', '<', '=', '>'}) table[uint8_t(c)] = ZTextTokenizer::kDelimiter;
  }
};

const ParserClasses& Classes() {
  static const ParserClasses classes;
  return classes;
}

[[noreturn]] void ThrowInvalid(const ZString& detail) {
  ZString message("Invalid file contents. ");
  message.Append(detail);
  throw ZException(message, ZException::kInvalidData);
}

[[noreturn]] void ThrowInvalid(const char* detail, char16_t c) { ThrowInvalid(Format(detail).Arg(c).GetResult()); }

[[noreturn]] void ThrowInvalid(const char* detail, const ZString& text) {
  ThrowInvalid(Format(detail).Arg(text).GetResult());
}

bool SameText(const ZString& a, const char* b) { return CompareTextNoCase(a, ZString(b)) == 0; }

// Where a pass reports: the tree form's parser, or an event handler. Both answer true
// when the parse is to end.
class Receiver {
public:
  virtual bool Element(const ZString& name, ZXMLAttributeList* attributes, uint8_t closing) = 0;
  virtual bool Text(const ZString& text) = 0;

protected:
  ~Receiver() = default;
};

class TreeReceiver final : public Receiver {
public:
  explicit TreeReceiver(ZXMLParser& parser) : parser_(parser) {}
  bool Element(const ZString& name, ZXMLAttributeList* attributes, uint8_t closing) override {
    return parser_.OnElement(name, attributes, closing);
  }
  bool Text(const ZString& text) override { return parser_.OnText(text); }

private:
  ZXMLParser& parser_;
};

class EventReceiver final : public Receiver {
public:
  explicit EventReceiver(ZXMLEventHandler& handler) : handler_(handler) {}
  bool Element(const ZString& name, ZXMLAttributeList* attributes, uint8_t closing) override {
    return handler_.OnElement(name, attributes, closing) != 0;
  }
  bool Text(const ZString& text) override {
    handler_.OnText(text);
    return false;
  }

private:
  ZXMLEventHandler& handler_;
};

// One document's pass over the tokenizer. The event form keeps blanks, takes tags as they
// come (no nesting bound or check, a self-closing tag one closing event with its
// attributes) and reads to the end.
class ParseRun {
public:
  ParseRun(Receiver& handler, ZTextTokenizer& tokenizer, bool events)
      : handler_(handler), t_(tokenizer), events_(events) {}

  bool Run();

private:
  // Returns true when the parse has ended (the document element closed).
  bool EndTag();
  // True when the handler ended the parse with a CDATA section's text.
  bool Declaration();
  bool StartTag();
  // Reports a finished tag (or applies a processing instruction) and empties the list.
  bool Finish(const ZString& name, uint8_t closing);
  bool Element(const ZString& name, uint8_t closing);
  ZString AttributeValue();
  bool IsDelimiter(const ZString& token) const {
    return token.Length() == 1 && t_.GetClass(token.At(0)) == ZTextTokenizer::kDelimiter;
  }

  Receiver& handler_;
  ZTextTokenizer& t_;
  bool events_;
  ZXMLEntityTable entities_;
  ZXMLAttributeList pending_;
  int32_t depth_ = 0;
};

bool ParseRun::Run() {
  int32_t constructs = 0;
  for (;;) {
    ZString text = entities_.Decode(events_ ? t_.ReadExactUntil(u'<') : t_.ReadTextUntil(u'<'), true);
    if (!text.IsEmpty() && handler_.Text(text)) return constructs > 0;
    if (t_.IsEnd()) {
      // A document cut off inside an element is damaged, not a shorter document.
      if (depth_ > 0 && !events_) ThrowInvalid(ZString("The document ends inside an open element."));
      return constructs > 0;
    }
    const char16_t d = t_.NextDelimiter();
    ++constructs;
    // Any other delimiter after '<' is a stray pair: both characters are dropped.
    if (d == u'/' && EndTag()) return true;
    if (d == u'!' && Declaration()) return true;
    if (d == 0 && StartTag()) return true;
  }
}

bool ParseRun::EndTag() {
  ZString name = t_.NextToken();
  if (t_.NextDelimiter() != u'>') ThrowInvalid("Invalid closing element syntax. '{0}'", name);
  return Element(name, 1);
}

bool ParseRun::Declaration() {
  const char16_t c = t_.NextNonBlank();
  if (c == u'[') {
    ZString keyword = t_.ReadTextUntil(u'[');
    ZString content = t_.ReadUntilString(ZString("]]>"));
    if (!SameText(keyword, "CDATA")) return false;
    content.TrimLeft();
    content.TrimRight();
    return !content.IsEmpty() && handler_.Text(content);
  }
  if (c == u'-') t_.ReadUntilString(ZString("-->"));
  // A document type or other declaration; an internal subset ends at its first '>'.
  else if (c != u'>') t_.ReadUntilChar(u'>', true);
  return false;
}

bool ParseRun::StartTag() {
  ZString name = t_.NextToken();
  if (name.IsEmpty()) ThrowInvalid("No element name found. '{0}'", char16_t(0));
  for (;;) {
    const char16_t d = t_.NextDelimiter();
    if (d == u'>') return Finish(name, 0);
    if (d == u'/') {
      const char16_t next = t_.NextDelimiter();
      if (next != u'>') ThrowInvalid("Invalid element finishing sequence. '{0}'", next);
      if (events_) return Finish(name, 1);
      return Finish(name, 0) || Finish(name, 1);
    }
    if (d != 0) ThrowInvalid("Special character found where attribute was expected. '{0}'", d);
    ZString key = t_.NextToken();
    if (SameText(key, "?")) {
      const char16_t next = t_.NextDelimiter();
      if (next != u'>') ThrowInvalid("Invalid special element sequence. '{0}'", next);
      return Finish(name, 1);
    }
    const char16_t equals = t_.NextDelimiter();
    if (equals != u'=') ThrowInvalid("Invalid character found where attribute was expected. '{0}'", equals);
    ZString value = entities_.Decode(AttributeValue(), true);
    pending_.Append(ZXMLAttribute::New(ZHashedString(key), ZVariant::FromString(value)));
  }
}

ZString ParseRun::AttributeValue() {
  // Values between single quotes, as other tools write them (the XML declaration of many
  // among them included), are read like those between double quotes.
  if (t_.PeekNonBlank() == u'\'') {
    t_.NextNonBlank();
    return t_.ReadUntilChar(u'\'', false);
  }
  // NextToken shows a delimiter without consuming it.
  ZString token = t_.NextToken();
  if (!IsDelimiter(token)) return token;
  const char16_t d = token.At(0);
  if (d == u'/' || d == u'>') return ZString();  // no value: the tag ends here
  t_.NextDelimiter();
  if (d == u'"') return t_.ReadUntilChar(u'"', false);
  // Any other delimiter is passed over; a bare value may follow.
  token = t_.NextToken();
  return IsDelimiter(token) ? ZString() : token;
}

bool ParseRun::Finish(const ZString& name, uint8_t closing) {
  if (name.At(0) == u'?') {
    // A processing instruction: only its encoding is of interest. The new codec decodes
    // from the next line on.
    for (ZXMLAttribute* a = pending_.First(); a; a = a->next) {
      if (SameText(a->name.GetKey(), "encoding") && t_.GetSource()) {
        t_.GetSource()->SetCodec(FindCodec(a->value.ToString()));
      }
    }
    pending_.Clear(false);
    return false;
  }
  const bool ended = Element(name, closing);
  pending_.Clear(false);
  return ended;
}

bool ParseRun::Element(const ZString& name, uint8_t closing) {
  if (events_) return handler_.Element(name, &pending_, closing);
  if (!closing) {
    if (depth_ >= ZXMLParser::kMaxDepth) {
      ThrowInvalid(Format("Elements are nested more than {0} levels deep.").Arg(ZXMLParser::kMaxDepth).GetResult());
    }
    ++depth_;
    return handler_.Element(name, &pending_, 0);
  }
  const bool ended = handler_.Element(name, &pending_, 1);
  if (depth_ > 0) --depth_;
  return ended;
}

} // namespace

ZXMLParser::~ZXMLParser() = default;

bool ZXMLParser::Parse(ZTextTokenizer& tokenizer) {
  tokenizer.SetClasses(Classes().table);
  TreeReceiver receiver(*this);
  ParseRun run(receiver, tokenizer, false);
  return run.Run();
}

void ZXMLEventParser::Parse(const ZString& text, ZXMLEventHandler& handler) {
  ZTextTokenizer tokenizer(text);
  tokenizer.SetClasses(Classes().table);
  EventReceiver receiver(handler);
  ParseRun run(receiver, tokenizer, true);
  run.Run();
}
