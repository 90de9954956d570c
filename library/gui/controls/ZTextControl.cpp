#include "library/gui/controls/ZTextControl.h"

#include "library/core/sync/ZScopedLock.h"
#include "library/gui/controls/ZControlDrawer.h"

ZTextControl::ZTextControl(ZControl* parent, const ZString& id, const ZContentRef& content)
    : ZControl(parent, id), content_(content) {}

void ZTextControl::ReplaceContent(const ZContentRef& content) {
  ZScopedLock hold(contentLock_);
  content_ = content;
  ApplyContent(content_);
}

void ZTextControl::SetContent(const ZContentRef& content) {
  ReplaceContent(content);
  Invalidate();
}

ZContentRef ZTextControl::GetContent() const {
  ZScopedLock hold(contentLock_);
  return content_;
}

void ZTextControl::Paint(ZControlDrawer& drawer) {
  ZFont* font = GetFont();
  if (!font) return;
  ZString text;
  uint8_t flags = 0;
  {
    ZScopedLock hold(contentLock_);
    text = content_.GetText();
    flags = content_.GetTextFlags();
  }
  if (text.IsEmpty()) return;
  ZColor color;
  GetColor(color, 0);
  drawer.DrawAlignedText(font, 0, 0, GetWidth() - 1, GetHeight() - 1, &text, flags, color, 12);
}
