/*
 * Fills an order editor with items from a template and paints them, either as coloured boxes with
 * text or as frames of a picture strip. Whether a picture was loaded decides between the two ways,
 * both when the items are read and when they are painted. LoadTemplate has to run first;
 * PaintBackground then prepares the font that PaintItem uses for text items. The item count goes
 * to the model before the value is decoded into an order.
 */
#include "library/gui/templates/ZOrderControl.h"

#include "library/core/string/ZException.h"
#include "library/core/string/ZStringArray.h"
#include "library/gui/controls/ZControlDrawer.h"
#include "library/gui/graphics/ZBitmap.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"

#include <algorithm>

namespace {

using V = ZTemplateValues;

constexpr uint8_t kItemLayout = 24;

[[noreturn]] void RefuseCount() { throw ZException(ZString("Unusable number of items for order control.")); }

} // namespace

ZOrderControl::ZOrderControl(ZControl* parent, const ZString& id, ZValueBase* bound) : ZOrderEditor(parent, id, bound) {
  controlType = 1;
}

void ZOrderControl::LoadTemplate(ZXMLNode& e, ZPictureMap* source) {
  SetVertical(V::GetTextFlag(e, "vertical"));
  size = V::GetRequiredPair(e, "size");
  disabledAlpha = uint8_t(ZFontTemplate::ReadDisabledAlpha(e));
  backgroundAlpha = V::GetAlpha(e, "bgalpha", 160);
  draggedBackgroundAlpha = V::GetAlpha(e, "bgalphaselected", 160);
  V::LoadPictures(pictures, e, "image", source, nullptr);
  V::LoadPictures(disabledPictures, e, "imagedisabled", source, nullptr);
  if (pictures.Count() == 0) {
    fontTemplate.Load(e);
    round = V::GetInt(e, "round", 0);
  } else {
    itemGap = 0;
  }
  if (!items.empty()) return; // a second reading keeps the items
  int32_t n;
  if (pictures.Count() == 0) {
    // Spaces, if asked for, and carets become line breaks inside an item, while semicolons
    // separate items.
    ZString text = V::GetText(e, "items");
    if (V::GetInt(e, "spaceisnewline", 0) != 0) text.ReplaceChar(u' ', ZString("\n"));
    text.ReplaceChar(u'^', ZString("\n"));
    ZStringArray pieces, colors;
    text.Split(u';', pieces, ZString());
    n = pieces.Count();
    // Item and colour counts are checked before the first AddItem, so a refused template leaves a
    // new control without items.
    if (n < 2 || n > ZOrderModel::kMaxItems) RefuseCount();
    V::GetText(e, "itemcolors").Split(u';', colors, ZString());
    if (colors.Count() > 0 && colors.Count() != n)
      throw ZException(ZString("Incorrect number of item colors for order control."));
    for (int32_t i = 0; i < n; ++i) {
      ZColor c(0, 0, 0, 255);
      // Without given colours the hue steps down by 47 and wraps at 256: items 0, 1 and 2 get 255,
      // 208 and 161, and item 6 gets 229.
      if (colors.Count() > 0)
        c = ZColor::FromString(colors[i]);
      else
        c.SetHSV(uint8_t((255 - 47 * i) & 0xFF), 128, 128);
      AddItem(ZContentRef(pieces[i], kItemLayout), c);
    }
  } else {
    n = e.GetRequiredAttribute("count").GetInt32();
    if (n < 2 || n > ZOrderModel::kMaxItems) RefuseCount();
    for (int32_t i = 0; i < n; ++i) AddItem(ZContentRef(ZString::Int(i), kItemLayout), ZColor(0, 0, 0, 0));
  }
  model->SetItemCount(n);
  UpdateFromValue();
}

bool ZOrderControl::PaintBackground(ZControlDrawer& /*drawer*/) {
  if (pictures.Count() == 0) {
    try {
      fontTemplate.PrepareFont(scaleX, scaleY);
    } catch (const ZException&) {
    }
  }
  return true;
}

void ZOrderControl::PaintItem(ZControlDrawer& drawer, int32_t position, int32_t item, int32_t l, int32_t t, int32_t r,
                              int32_t b, bool dragged) {
  if (item < 0 || item >= GetItemCount()) return;
  const bool active = IsItemOn(position);
  ZDrawer& d = drawer;
  try {
    if (pictures.Count() > 0) {
      ZImageSet* set = &pictures;
      uint8_t a = 255;
      // A strip for the disabled state is drawn at full alpha; without one the normal strip is
      // dimmed instead.
      if (!(IsReallyEnabled() && active)) {
        if (disabledPictures.Count() > 0)
          set = &disabledPictures;
        else
          a = disabledAlpha;
      }
      ZBitmap* bitmap = set->GetBitmap(V::Round(V::LargestSize(pictures).x * scaleX), true);
      // The frame follows the item, not its position: with 4 items in a strip 120 high, item 3
      // takes rows 90 to 119.
      const int32_t h = bitmap->Height / std::max(1, GetItemCount());
      d.StretchBlt(l, t, r, b, bitmap, 0, item * h, bitmap->Width - 1, (item + 1) * h - 1, a, 1);
      return;
    }
    ZColor c = items[size_t(item)].color;
    // An item alpha of 128 becomes (129 * 80) >> 8 = 40 when switched off, and a background alpha
    // of 160 then brings it to (160 * 41) >> 8 = 25.
    const uint32_t itemAlpha = active ? c.alpha : ((c.alpha + 1u) * 80) >> 8;
    const uint32_t g = dragged ? draggedBackgroundAlpha : backgroundAlpha;
    c.alpha = uint8_t((g * (itemAlpha + 1)) >> 8);
    d.FillRoundRectangle(l, t, r, b, round, c, 1);
    ZColor textColor = fontTemplate.color;
    if (!active) textColor.alpha = uint8_t(((textColor.alpha + 1u) * 80) >> 8);
    // The sums below are made in 64 bits and clamped, so a large shift cannot overflow.
    const int32_t dx = V::Round(fontTemplate.shift.x * scaleX), dy = V::Round(fontTemplate.shift.y * scaleY);
    const ZString text = fontTemplate.TransformText(items[size_t(item)].content.GetText());
    d.AlignedTextOut(&fontTemplate.font, V::Clamp32(int64_t(l) + dx), V::Clamp32(int64_t(t) + dy),
                     V::Clamp32(int64_t(r) + dx), V::Clamp32(int64_t(b) + dy), &text, fontTemplate.layout, textColor, 1);
  } catch (const ZException&) {
  }
}
