// Writing a node tree as text XML: the indented layout for plain output, the compact
// layout inside a zlib stream.
#include "library/core/string/ZException.h"
#include "library/core/string/ZFormatter.h"
#include "library/io/codec/ZTextCodec.h"
#include "library/io/codec/ZTextWriteContext.h"
#include "library/io/stream/ZFileStream.h"
#include "library/io/stream/ZZlibStream.h"
#include "library/io/xml/ZXMLEntityTable.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLParser.h"

#include <memory>

namespace {

constexpr int32_t kMaxIndent = 32;
// Element values are wrapped at the first blank at or after this many characters.
constexpr int32_t kWrapColumn = 60;

ZString Tabs(int32_t count) {
  static const ZString tabs = [] {
    ZString t;
    for (int32_t i = 0; i <= kMaxIndent; ++i) t.Append(ZString("	"));
    return t;
  }();
  return tabs.Mid(0, count);
}

// The UTF-8 writer puts a code point U+10FE01..U+10FEFF out as the single byte of its
// low 8 bits. Inside markup such a byte would be read as '<', '"' or '&', or as a lead
// byte that swallows the next character: in values these code points are written as the
// character of that byte instead, so the document stays well formed.
ZString WithoutRawBytes(ZString text) {
  if (text.IsAnsi()) return text;
  const int32_t length = text.Length();
  int32_t i = 0;
  auto rawByteAt = [&](int32_t k) {
    return k + 1 < length && text.At(k) == 0xDBFF && text.At(k + 1) >= 0xDE01 && text.At(k + 1) <= 0xDEFF;
  };
  while (i < length && !rawByteAt(i)) ++i;
  if (i == length) return text;
  ZString out;
  out.Reserve(length);
  char16_t* to = out.WritableText();
  int32_t used = 0;
  for (int32_t k = 0; k < length; ++k) {
    if (rawByteAt(k)) {
      to[used++] = char16_t(text.At(k + 1) & 0xFF);
      ++k;
    } else {
      to[used++] = text.At(k);
    }
  }
  out.SetLength(used);
  return out;
}

ZString EncodedText(const ZVariant& value, const ZXMLEntityTable& entities) {
  return entities.Encode(WithoutRawBytes(value.ToString()));
}

// The name and the attributes of a start tag, after its '<'.
void WriteNameAndAttributes(ZTextWriteContext& context, const ZXMLEntityTable& entities, const ZString& name,
                            const ZXMLAttributeList& attributes) {
  context.WriteText(name);
  for (const ZXMLAttribute* a = attributes.First(); a; a = a->next) {
    ZString text(" ");
    text.Append(a->name.GetKey());
    text.Append(ZString("=\""));
    text.Append(EncodedText(a->value, entities));
    text.Append(ZString("\""));
    context.WriteText(text);
  }
}

} // namespace

namespace {

// The reader refuses documents nested deeper than this; the writer refuses to make them,
// and checks before it writes anything (the writing itself recurses once a level).
void CheckWritableDepth(const ZXMLNode& node) {
  if (node.GetDepth(ZXMLParser::kMaxDepth) <= ZXMLParser::kMaxDepth) return;
  throw ZException(Format("Elements are nested more than {0} levels deep.").Arg(ZXMLParser::kMaxDepth));
}

} // namespace

void ZXMLNode::WriteTextXML(ZStream& stream, bool compress, bool compact) const {
  CheckWritableDepth(*this);
  if (compress) {
    auto deflater = std::make_unique<ZZlibStream>();
    deflater->Open(&stream, true, 100);
    WriteTextXML(*deflater, false, true);
    deflater->FinishDeflate();
    return;
  }
  ZTextWriteContext writer(stream, FindCodec(ZString("utf-8")));
  writer.BeginWriting();
  writer.WriteLine(ZString("<?xml version=\"1.0\" encoding=\"utf-8\"?>"));
  ZXMLEntityTable entities;
  entities.PrepareLookup();
  if (compact) WriteCompactXML(writer, entities, 0);
  else WriteIndentedXML(writer, entities, 0);
  writer.Flush();
}

void ZXMLNode::WriteIndentedXML(ZTextWriteContext& context, const ZXMLEntityTable& entities, int32_t depth) const {
  const ZString indent = Tabs(depth);
  context.WriteText(indent);
  context.WriteText(ZString("<"));
  WriteNameAndAttributes(context, entities, name_, attributes_);
  if (children_.count_ == 0 && value_.IsEmpty()) {
    context.WriteLine(ZString("/>"));
    return;
  }
  context.WriteLine(ZString(">"));
  const ZString value = EncodedText(value_, entities);
  const ZString valueIndent = Tabs(depth + 1);
  const int32_t length = value.Length();
  for (int32_t p = 0; p < length;) {
    int32_t end = length;
    int32_t next = length;
    if (p + kWrapColumn < length) {
      int32_t blank = p + kWrapColumn;
      while (blank < length && value.At(blank) != u' ') ++blank;
      if (blank < length) {
        end = blank;
        next = blank + 1;
      }
    }
    context.WriteText(valueIndent);
    context.WriteLine(value.Mid(p, end - p));
    p = next;
  }
  const int32_t childDepth = depth + 1 < kMaxIndent ? depth + 1 : kMaxIndent;
  for (const ZXMLNode* child = children_.first_; child; child = child->next_) {
    child->WriteIndentedXML(context, entities, childDepth);
  }
  ZString end(indent);
  end.Append(ZString("</"));
  end.Append(name_);
  end.Append(ZString(">"));
  context.WriteLine(end);
}

void ZXMLNode::WriteCompactXML(ZTextWriteContext& context, const ZXMLEntityTable& entities, int32_t depth) const {
  if (name_.IsEmpty()) throw ZException("XML entity cannot have empty name.");
  context.WriteText(ZString("<"));
  WriteNameAndAttributes(context, entities, name_, attributes_);
  if (children_.count_ == 0 && value_.IsEmpty()) {
    context.WriteText(ZString("/>"));
  } else {
    context.WriteText(ZString(">"));
    context.WriteText(EncodedText(value_, entities));
    for (const ZXMLNode* child = children_.first_; child; child = child->next_) {
      child->WriteCompactXML(context, entities, depth + 1);
    }
    context.WriteText(ZString("</"));
    context.WriteText(name_);
    context.WriteText(ZString(">"));
  }
  // The document element and its children end their lines.
  if (depth <= 1) context.WriteLine(ZString());
}

void ZXMLNode::SaveToTextFile(const ZString& path, bool compress) const {
  // Refused before the file is touched, so the old file stays.
  CheckWritableDepth(*this);
  ZFileStream file(path, ZFileStream::kReadWrite | ZFileStream::kCreate);
  WriteTextXML(file, compress, false);
  file.Close();
}
