// Test helpers: a node tree as one line of text, and loading a document from bytes.
//
//   name[attr=value,...]"value"(child,child...)   e.g.  a[k=5]"x y"(b,c"z")
//
// Line feeds in values show as \n.
#pragma once

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/io/stream/ZMemoryStream.h"
#include "library/io/xml/ZXMLNode.h"

#include <string>

inline std::string TreeText(const ZXMLNode& node) {
  auto shown = [](const ZString& text) {
    std::string out;
    for (char c : Utf8Of(text)) {
      if (c == '\n') out += "\\n";
      else out += c;
    }
    return out;
  };
  std::string out = Utf8Of(node.GetName());
  if (node.GetAttributeCount() > 0) {
    out += '[';
    for (const ZXMLAttribute* a = node.GetAttributes().First(); a; a = a->next) {
      if (a != node.GetAttributes().First()) out += ',';
      out += Utf8Of(a->name.GetKey()) + "=" + shown(a->value.ToString());
    }
    out += ']';
  }
  if (!node.GetValue().IsEmpty()) out += "\"" + shown(node.GetValue().ToString()) + "\"";
  if (node.GetChildCount() > 0) {
    out += '(';
    for (const ZXMLNode* c = node.GetFirstChild(); c; c = c->GetNext()) {
      if (c != node.GetFirstChild()) out += ',';
      out += TreeText(*c);
    }
    out += ')';
  }
  return out;
}

// LoadTextXML over a memory stream holding the bytes.
inline void LoadText(ZXMLNode& node, const std::string& bytes) {
  ZMemoryStream stream;
  stream.Attach(bytes.data(), int32_t(bytes.size()));
  node.LoadTextXML(stream);
}
