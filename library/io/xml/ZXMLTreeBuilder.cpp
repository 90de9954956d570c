/*
 * Keeps one cursor, current_, which a start tag moves down to its node and a closing tag moves
 * back to the parent, so the tree itself serves as the stack of open elements. OnText adds to the
 * node under the cursor. A null cursor means that no element is open.
 */
#include "library/io/xml/ZXMLTreeBuilder.h"

#include "library/core/string/ZException.h"
#include "library/core/string/ZFormatter.h"
#include "library/io/xml/ZXMLNode.h"

bool ZXMLTreeBuilder::OnElement(ZString name, ZXMLAttributeList* attributes, uint8_t closing) {
  if (closing) {
    if (!current_) {
      throw ZException(Format("Invalid file contents. Closing element found outside of any element. '{0}'").Arg(name),
                       ZException::kInvalidData);
    }
    if (!ZXMLNode::SameName(name, current_->GetName())) {
      throw ZException("Invalid file contents. Invalid closing element name.", ZException::kInvalidData);
    }
    // Tested before stepping up, because the target may have a parent of its own that parsing must
    // not reach.
    if (current_ == target_) {
      current_ = nullptr;
      return true;
    }
    current_ = current_->GetParent();
    return false;
  }
  if (!current_) {
    target_->SetName(name);
    current_ = target_;
  } else {
    ZXMLNode* node = ZXMLNode::NewPooled(name);
    current_->AppendChild(node);
    current_ = node;
  }
  started_ = true;
  if (attributes) current_->GetAttributes().TakeAll(*attributes);
  return false;
}

bool ZXMLTreeBuilder::OnText(ZString text) {
  text.TrimLeft();
  text.TrimRight();
  // Must precede the check below, so that blanks outside the document element don't throw.
  if (text.IsEmpty()) return false;
  if (!current_) {
    throw ZException(Format("Text outside of any element. '{0}'").Arg(text.Mid(0, 32)));
  }
  ZVariant& value = current_->GetValue();
  if (!value.IsEmpty()) value.AppendText(ZString(" "));
  value.AppendText(text);
  return false;
}
