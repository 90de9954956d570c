/*
 * Wraps a text in a named pooled node and appends it, so entries keep the order of the calls.
 */
#include "library/gui/controls/ZValueWidgetHelp.h"

#include "library/core/string/ZString.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"

void ZValueWidgetHelp::Add(ZXMLNode& page, const char* name, const char* text) {
  ZXMLNode* child = ZXMLNode::NewPooled(ZString(name));
  child->SetValue(ZVariant::FromString(ZString(text)));
  page.AppendChild(child);
}
