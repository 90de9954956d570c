/*
 * Carries one caption-row button through clicks, measuring and painting. The switch state is read
 * through a pointer, so the byte can be the button's own or one bound from outside;
 * GetShownContent turns it into the content that AdjustMinimalSize and Paint both work from. The
 * destructor and the spacer's destroy event clear the links to the bar, sub-control, holder and
 * spacer.
 */
#include "library/gui/styles/ZCaptionButton.h"

#include "library/gui/controls/ZControlDrawer.h"
#include "library/gui/fonts/ZFont.h"
#include "library/gui/graphics/ZAlphaMask.h"
#include "library/gui/styles/ZAttachmentHolder.h"
#include "library/gui/styles/ZCaptionBar.h"
#include "library/gui/styles/ZStyle.h"
#include "library/gui/controls/ZSubControl.h"
#include "library/io/ui/ZContent.h"

#include <algorithm>

namespace {

// Null when the control has no style; Paint and AdjustMinimalSize then return early.
ZStyle* StyleOf(const ZControl* c) {
  ZStyle* style = c->GetStyle();
  return style ? style->GetWindowStyle(c->window) : nullptr;
}

bool IsIcon(const ZContent* c) { return c && (c->Flags & ZContent::kHasImage) && c->ImageKind == ZContent::kImageIcon; }

} // namespace

ZCaptionButton::ZCaptionButton(ZControl* panel, const ZString& id, const ZContentRef& content)
    : ZButton(panel, id, content) {
  controlType = 9;
  layoutRatio = ZPoint(0, 0);
  SetFlag(kFlagTabStop, false);
}

ZCaptionButton::~ZCaptionButton() {
  // The slot is cleared only while it still points here, so another button that has taken it over
  // stays registered.
  if (bar && slot >= 0 && slot < ZCaptionBar::kSlots && bar->standard[slot] == this) bar->standard[slot] = nullptr;
  if (holder) holder->object = nullptr;
  if (item && item->shownBy == this) item->shownBy = nullptr;
  if (ZControl* s = spacer) {
    // Cleared before the delete, so OnSpacerDestroyed finds nothing to match if the deletion
    // raises the destroy event.
    spacer = nullptr;
    delete s;
  }
}

void ZCaptionButton::SetSpacer(ZControl* control) {
  spacer = control;
  // If something else destroys the spacer first, this clears the pointer and the destructor does
  // not delete it a second time.
  if (control) control->destroyEvent.SubscribeOnce(this, &ZCaptionButton::OnSpacerDestroyed);
}

void ZCaptionButton::OnSpacerDestroyed(const ZControlEventInfo& info) {
  if (info.control == spacer) spacer = nullptr;
}

void ZCaptionButton::Click(ZPoint position) {
  // Flipped before the base click, so whatever that click runs already sees the new state. A
  // nonzero byte becomes 0, not just 1.
  if (switching && switched) *switched = *switched ? 0 : 1;
  ZButton::Click(position);
}

ZContentRef ZCaptionButton::GetShownContent() const {
  if (IsSwitched() && !switchedContent.IsNull()) return switchedContent;
  return GetContent();
}

void ZCaptionButton::Paint(ZControlDrawer& drawer) {
  ZStyle* style = StyleOf(this);
  if (!style) return;
  uint8_t state = 0;
  GetDrawState(state);
  ZRect outer, inner;
  style->GetClientRects(this, outer, inner);
  const ZContentRef shown = GetShownContent();
  const ZContent* content = shown.Get();
  if (!content) return;
  ZColor color;
  style->GetColor(color, 0, this, state);
  color.alpha = style->ApplyStateFactor(color.alpha, state);
  if (IsIcon(content)) {
    ZAlphaMask* mask = style->GetStdIcon(content->ImageIndex, this, state);
    if (!mask || mask->IsEmpty()) return;
    // The edges are inclusive, hence the + 1: left 10, right 29 and a 16 pixel mask give (10 + 29
    // + 1 - 16) / 2 = 12, two pixels free on either side.
    const int32_t x = (inner.left + inner.right + 1 - mask->Width) / 2;
    const int32_t y = (inner.top + inner.bottom + 1 - mask->Height) / 2;
    drawer.AlphaMask(x, y, x + mask->Width - 1, y + mask->Height - 1, mask, 0, 0, color, 1);
    return;
  }
  const ZString text = shown.GetText();
  if (text.IsEmpty()) return;
  drawer.AlignedTextOut(style->GetFont(fontIndex, this, state), inner.left, inner.top, inner.right, inner.bottom, &text,
                        0x19, color, 1);
}

void ZCaptionButton::AdjustMinimalSize(ZPoint& minimal) {
  ZStyle* style = StyleOf(this);
  if (!style) return;
  ZPoint border;
  style->GetControlBorders(border, controlType, false);
  const ZContentRef shown = GetShownContent();
  const ZContent* content = shown.Get();
  int32_t w = 0, h = 0;
  if (IsIcon(content)) {
    if (ZAlphaMask* mask = style->GetStdIcon(content->ImageIndex, this, 0)) w = mask->Width, h = mask->Height;
    // A missing icon counts as 0 by 0, so the button still gets a square of rowHeight.
    w = std::max(w + 2 * border.x, rowHeight);
    h = std::max(h + 2 * border.y, rowHeight);
  } else if (content) {
    if (ZFont* font = style->GetFont(fontIndex, this, 0)) font->GetTextExtent(shown.GetText(), w, h);
    w += 2 * border.x + 2 * style->GetMetric(2);
    h = std::max(h + 2 * border.y, rowHeight);
  }
  minimal = ZPoint(std::max(minimal.x, w), std::max(minimal.y, h));
}
