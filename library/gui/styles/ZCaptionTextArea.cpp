/*
 * Measures the caption text to reserve its room on the panel, and after each geometry pass writes
 * the resulting rectangle into the bar.
 */
#include "library/gui/styles/ZCaptionTextArea.h"

#include "library/gui/fonts/ZFont.h"
#include "library/gui/styles/ZCaptionBar.h"
#include "library/gui/styles/ZCaptionPanel.h"
#include "library/gui/styles/ZStyle.h"
#include "library/gui/styles/ZStyleCaption.h"

#include <algorithm>

ZCaptionTextArea::ZCaptionTextArea(ZCaptionPanel* panel) : ZPanel(panel, ZString("Dummy"), false), panel_(panel) {}

// The caption content's text wins over the plain caption. Without a style, a font or a text the
// result is just the 8 pixels of padding; a text 120 pixels wide gives 128.
int32_t ZCaptionTextArea::MeasureText() {
  ZControl* control = panel_->parent;
  ZStyle* style = control ? control->GetStyle() : nullptr;
  if (style) style = style->GetWindowStyle(control->window);
  int32_t width = 0, height = 0;
  if (style && control) {
    const ZString text = control->captionContent && !control->captionContent->IsNull()
                             ? control->captionContent->GetText()
                             : control->GetCaption();
    const int32_t index = std::clamp(panel_->caption ? panel_->caption->font : 0, 0, 7);
    ZFont* font = style->GetFont(index, control, 0);
    if (font && !text.IsEmpty()) font->GetTextExtent(text, width, height);
  }
  return width + 8;
}

void ZCaptionTextArea::AdjustMinimalSize(ZPoint& minimal) { minimal.x = std::max(minimal.x, MeasureText()); }

void ZCaptionTextArea::ComputeGeometry() {
  ComputeMinimalSize();
  ZPanel::ComputeGeometry();
  ZCaptionBar* bar = panel_->bar;
  if (!bar) return;
  // Window positions are subtracted to get panel coordinates. The right and bottom edges are
  // inclusive: x 30 and width 100 end at 129.
  const int32_t x = windowPos.x - panel_->windowPos.x, y = windowPos.y - panel_->windowPos.y;
  bar->textArea = ZRect(x, y, x + GetWidth() - 1, y + GetHeight() - 1);
}
