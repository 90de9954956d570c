// Style lookups: colours by draw state, readable colours, the inactive overlay, fonts with
// their upper-case switch, icons and cursors built on first use, message pictures.
#include "library/core/string/ZException.h"
#include "library/gui/controls/ZControl.h"
#include "library/gui/styles/ZStyle.h"
#include "library/gui/styles/ZStyleControlBits.h"
#include "library/gui/styles/ZStyleIconSets.h"
#include "library/io/stream/ZMemoryStream.h"
#include "library/io/stream/ZZlibStream.h"

#include <algorithm>
#include <cmath>

namespace {

// What an index outside the tables answers.
ZAlphaMask& EmptyMask() {
  // One mask is shared by all callers and cleared on each request, so whatever a caller drew into
  // it is gone the next time.
  static ZAlphaMask mask;
  mask.Clear();
  return mask;
}

ZBitmap& EmptyBitmap() {
  static ZBitmap bitmap;
  bitmap.Free();
  return bitmap;
}

} // namespace

// Factors of all states that apply are multiplied, the disabled one applying when the enabled bit
// is missing. The result is cut down to a whole number: 255 at 0.5 gives 127.
uint8_t ZStyle::ApplyStateFactor(uint8_t alpha, uint8_t state) const {
  double factor = 1.0;
  if (!(state & kEnabled)) factor *= DisabledAlpha;
  if (state & kFocused) factor *= FocusedAlpha;
  if (state & kHighlighted) factor *= HighlightedAlpha;
  if (state & kClicked) factor *= ClickedAlpha;
  const double a = factor * alpha;
  // Written as a negation so that NaN gives 0 as well. With the upper limit below, it keeps the
  // conversion to a byte within range.
  if (!(a > 0)) return 0;
  return a >= 255 ? 255 : uint8_t(a);
}

// Callers can ask for 0 to 4 only; the second set, five places further on, is reached through
// inversion. Without a control the first set is returned with its alpha unchanged.
ZColor& ZStyle::GetColor(ZColor& out, int32_t index, ZControl* control, uint8_t state) {
  if (index < 0 || index >= 5) return out = ZColor(255, 255, 255);
  out = Colors[index];
  if (!control) return out;
  if (IsInverted(control, state)) out = Colors[index + 5];
  out.alpha = ApplyStateFactor(out.alpha, state);
  return out;
}

ZColor& ZStyle::GetReadableColor(ZColor& out, ZColor color, ZControl* control, uint8_t state) {
  color.alpha = ApplyStateFactor(color.alpha, state);
  const int32_t m = std::max({color.red, color.green, color.blue});
  const bool light = std::max({Colors[1].red, Colors[1].green, Colors[1].blue}) >= 129;
  // The target is the bright or dark end on which shapes are drawn: a light shape colour gives
  // 255, a dark one 0, and inversion swaps them. A colour at least 140 away from that end is too
  // near the surface and is moved. With light shapes, 250 stays and 100 is lifted to 255.
  const int32_t target = IsInverted(control, state) != light ? 255 : 0;
  if (std::abs(m - target) >= 140) {
    uint8_t h, s, v;
    color.GetHSV(h, s, v);
    color.SetHSV(h, std::min<uint8_t>(s, 128), target == 255 ? 255 : 96);
  }
  return out = color;
}

ZColor& ZStyle::GetInactiveOverlayColor(ZColor& out, ZControl*) {
  // Half the alpha, halves to the even neighbour (255 gives 128, 1 gives 0).
  out = MainColors[4];
  out.alpha = uint8_t(std::rint(out.alpha / 2.0));
  return out;
}

// The switch is written into the shared font, so it holds only until the next request for the same
// index. Use the font before asking again for another control.
ZFont* ZStyle::GetFont(int32_t index, ZControl* control, uint8_t) {
  if (index < 0 || index >= kFontCount) index = 0;
  ZFont& font = Fonts[index];
  font.UpperCase =
      EnableUpperCase != 0 && (!control || ZStyleControlBits::Has(control, ZStyleControlBits::kUpperCaseAllowed));
  return &font;
}

ZAlphaMask* ZStyle::GetStdIcon(int32_t index, ZControl*, uint8_t) {
  if (index < 0 || index >= kIconCount) return &EmptyMask();
  ZAlphaMask& mask = IconMasks[index];
  // A mask with a size is already built. LoadStyle clears the masks, which is what brings a new
  // scale or icon set into effect.
  if (mask.Width != 0 && mask.Height != 0) return &mask;
  if (!IconSet) return &mask;
  try {
    const ZStyleIconEntry& entry = IconSet[index];
    mask.LoadFromMemory(entry.data, entry.size, true);
    mask.ClearChanged();
    // The stored pictures have a fixed size, so this brings them to the size from the load: at
    // scale 1.5 a 26-pixel icon becomes 20 pixels.
    mask.Resize(ZPoint(IconSizeX, IconSizeY), 2);
  } catch (const ZException&) {
    // Tried again at the next request while still empty.
  }
  return &mask;
}

ZBitmap* ZStyle::GetMessageBitmap(int32_t index, ZControl*, uint8_t) {
  if (index < 0 || index >= kMessageBitmapCount) return &EmptyBitmap();
  return &MessageBitmaps[index];
}

ZStyleCursor* ZStyle::GetCursor(int32_t index, ZControl*, uint8_t) {
  if (index < 0 || index >= kCursorCount) index = 0;
  ZStyleCursor& cursor = Cursors[index];
  if (cursor.HasPicture()) return &cursor;
  try {
    const ZStyleCursorEntry& entry = StyleCursorTable[index];
    ZMemoryStream block;
    block.Attach(static_cast<const void*>(entry.data), entry.size);
    ZZlibStream inflater;
    inflater.Open(&block, false, 100);
    // Decoded into a local picture first. If the data fails to load, the exception leaves before
    // Reset and the cursor stays untouched.
    ZBitmap picture;
    picture.LoadTGA(inflater, true);
    cursor.Reset();
    cursor.picture = picture;
    cursor.picture.ClearChanged();
    cursor.hotX = int16_t(entry.hotX);
    cursor.hotY = int16_t(entry.hotY);
    cursor.kind = ZStyleCursor::kBuilt;
    // The cursor's index is stored in the pointer slot as a plain number. It must be cast back to
    // an integer and never followed.
    cursor.attachedData.Insert(ZStyleCursor::kNumberTag, ZTaggedDataTable<8, 3>::kPlain,
                               reinterpret_cast<void*>(intptr_t(index)));
  } catch (const ZException&) {
    // Returned without a picture.
  }
  return &cursor;
}
