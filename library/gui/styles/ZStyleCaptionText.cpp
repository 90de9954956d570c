// Caption painting: the caption text of a window or captioned panel, in the caption
// record's font and colour rule, clipped to the caption panel's text area.
#include "library/core/string/ZException.h"
#include "library/gui/controls/ZControl.h"
#include "library/gui/graphics/ZDrawer.h"
#include "library/gui/styles/ZCaptionPanelRecord.h"
#include "library/gui/styles/ZStyle.h"
#include "library/gui/styles/ZStyleControlBits.h"
#include "library/io/ui/ZContent.h"
#include "library/io/ui/ZContentRef.h"

#include <algorithm>
#include <cstdint>

namespace {

// Limits a 64-bit sum to the int32_t range, so INT32_MAX + 5 stays INT32_MAX and does not wrap to
// a negative edge.
int32_t Sat(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

} // namespace

// Lends the window the caption's font and upper-case rule while it paints, then puts both back
// along with the drawer's clip. The early returns all come before the first change, so they have
// nothing to restore.
void ZStyle::PaintCaptionText(ZControl* window, ZDrawer& drawer, const ZStyleCaptionLook& caption) {
  // 1, 2.
  const ZCaptionPanelRecord* record = ZCaptionPanelRecord::Find(window);
  if (!record || !record->panel) return;
  ZControl* panel = record->panel;
  // The difference of the two windowPos values puts the text area into window coordinates. A panel
  // 5 below the window turns (10, 0, 109, 19) into (10, 5, 109, 24); textOffset moves it only
  // vertically.
  const int64_t px = int64_t(panel->windowPos.x) - window->windowPos.x;
  const int64_t py = int64_t(panel->windowPos.y) - window->windowPos.y + caption.textOffset;
  const ZRect& a = record->textArea;
  const ZRect area(Sat(a.left + px), Sat(a.top + py), Sat(a.right + px), Sat(a.bottom + py));
  if (area.IsEmpty()) return;
  // 3.
  const ZRect clip = drawer.GetClipRect();
  const ZRect visible = area.Intersected(clip);
  if (visible.IsEmpty()) return;
  drawer.SetClipRect(visible);
  // 4, 9 (restored in 12).
  const bool upperCase = ZStyleControlBits::Has(window, ZStyleControlBits::kUpperCaseAllowed);
  const int32_t fontIndex = window->fontIndex;
  // From here to the restoring lines at the end nothing may return, or the window would keep the
  // caption's settings.
  ZStyleControlBits::Set(window, ZStyleControlBits::kUpperCaseAllowed,
                         ZStyleControlBits::Has(window, ZStyleControlBits::kCaptionUpperCase));
  try {
    // 5 to 8.
    uint8_t state = 0;
    window->GetDrawState(state);
    // Has to run before IsInverted, because it may change the inversion that is read there. The
    // window's state picks the inversion, while the panel is the control that receives it.
    caption.ApplyStateInversion(panel, state);
    ZColor color;
    if (caption.textColorBW) {
      color = IsInverted(panel, state) ? ZColor(0, 0, 0) : ZColor(255, 255, 255);
    } else {
      uint8_t panelState = 0;
      panel->GetDrawState(panelState);
      GetColor(color, 0, panel, panelState);
    }
    // The window's state factor is applied to either colour, on top of whatever alpha GetColor
    // already gave the panel's colour.
    color.alpha = ApplyStateFactor(color.alpha, state);
    window->fontIndex = caption.font;
    ZRect text = area;
    if (window->captionContent && !window->captionContent->IsNull()) {
      // 10.
      ZContentRef content(*window->captionContent);
      // The font, colour and alignment go into a private copy, so the window's own content keeps
      // its values.
      ZContent* own = content.MakePrivate();
      own->FontIndex = caption.font;
      own->TextColorIndex = -1;
      own->Color = color;
      own->Alignment = 1;
      int32_t w = 0, h = 0;
      own->GetSize(content, &drawer, w, h);
      // Edges are inclusive, hence the + 1. Content 30 high in an area from 5 to 24 exceeds its 20
      // rows by 10, so top moves up 5 to 0 and bottom becomes 29.
      const int64_t height = int64_t(area.bottom) - area.top + 1;
      if (h > height) {
        text.top = Sat(area.top - (h - height) / 2);
        text.bottom = Sat(int64_t(text.top) + h - 1);
      }
      // Free is the area's width less the content's: 109 - (10 + 30) + 1 = 70, so the shift is 35
      // and the text spans 45 to 74. An odd remainder leaves one spare pixel in the rectangle.
      const int64_t free = int64_t(area.right) - (int64_t(area.left) + w) + 1;
      if (caption.centerText && free > 0) {
        const int32_t shift = int32_t(free / 2);
        text = ZRect(area.left + shift, area.top, area.right - shift, area.bottom);
      }
      own->Paint(content, &drawer, text, nullptr, 255);
    } else {
      // 11.
      const ZString title = window->GetCaption();
      ZFont* font = GetFont(caption.font, nullptr, 0);
      // Without a font face there is no width to measure, and the text keeps the whole area, as it
      // does when it is too wide.
      if (caption.centerText && font && font->Face) {
        const int64_t free = int64_t(area.right) - (int64_t(area.left) + font->GetTextWidth(title)) + 1;
        if (free > 0) {
          const int32_t shift = int32_t(free / 2);
          text = ZRect(area.left + shift, area.top, area.right - shift, area.bottom);
        }
      }
      drawer.AlignedTextOut(font, text.left, text.top, text.right, text.bottom, &title, 0x18, color, 1);
    }
  } catch (const ZException&) {
  } catch (...) {
    // Anything but a ZException is reported. The report has its own guard, since a throw from it
    // would skip the restoring lines below.
    try {
      ZReportSystemException("PaintCaption");
    } catch (...) {
    }
  }
  // 12.
  window->fontIndex = fontIndex;
  ZStyleControlBits::Set(window, ZStyleControlBits::kUpperCaseAllowed, upperCase);
  drawer.SetClipRect(clip);
}
