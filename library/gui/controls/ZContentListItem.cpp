/*
 * Sets up a list row's content, packs its state into one byte and releases the attachments it
 * owns.
 */
#include "library/gui/controls/ZContentListItem.h"

#include "library/io/ui/ZContent.h"

ZContentListItem::ZContentListItem() {
  ZContent* c = content.MakePrivate();
  c->TextFlags = uint8_t(c->TextFlags | ZContentRef::kSingleLine);
  c->Alignment = ZContent::kAlignLeft;
}

ZContentListItem::~ZContentListItem() {
  for (Attachment& a : attachments)
    if (a.kind == 2 && a.destroy && a.object) a.destroy(a.object);
}

uint8_t ZContentListItem::GetState() const {
  // Masking keeps a larger check state out of the flag bits: 6 counts as 2.
  return uint8_t((checkState & 0x03) | (enabled ? 0x04 : 0) | (selected ? 0x08 : 0) | (fourthFlag ? 0x10 : 0) |
                 (hasCheckBox ? 0x20 : 0));
}
