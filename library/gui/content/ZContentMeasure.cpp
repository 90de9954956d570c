// Measuring and painting a content. Every call asks the drawer afresh for the font, the
// colours, the metrics and the image (nothing is cached), and lays the text out anew.
#include "library/gui/content/ZContentElement.h"
#include "library/gui/fonts/ZFont.h"
#include "library/gui/fonts/ZPlainTextSource.h"
#include "library/gui/fonts/ZSaturate.h"
#include "library/gui/fonts/ZTextLayout.h"
#include "library/gui/graphics/ZAlphaMask.h"
#include "library/gui/graphics/ZBitmap.h"
#include "library/gui/graphics/ZClipRectGuard.h"
#include "library/gui/graphics/ZDrawer.h"
#include "library/gui/text/ZRichText.h"
#include "library/gui/text/ZRichTextContext.h"
#include "library/io/ui/ZContent.h"
#include "library/io/ui/ZContentRef.h"

#include <algorithm>

namespace {

constexpr int32_t kUnbounded = ZTextLayout::kUnbounded;

// For these two kinds the untyped image pointer is a ZAlphaMask. Any other kind, the callback kind
// included, is read as a ZBitmap, so a new mask kind has to be added here before anything measures
// or draws it.
bool IsMaskKind(int32_t kind) { return kind == ZContent::kImageMask || kind == ZContent::kImageIcon; }

// A void pointer carries no type, so it is cast to the class it was stored as and only then
// converted to ZImage; going straight to ZImage would skip any base class adjustment. Null stays
// null, which callers take as nothing to measure or draw.
const ZImage* AsImage(int32_t kind, void* image) {
  if (!image) return nullptr;
  if (IsMaskKind(kind)) return static_cast<ZAlphaMask*>(image);
  return static_cast<ZBitmap*>(image);
}

// What every measurement and the painting need, gathered once per call.
struct Frame {
  // Gathers font, display text, image size, borders and spacing in one pass, so the measuring
  // methods and Paint start from the same numbers. The frame keeps references to the content and
  // the ContentRef, so it must not outlive the call that built it. An image that cannot be
  // resolved leaves iw and ih at 0.
  Frame(const ZContent& content, const ZContentRef& ref, ZDrawer* drawer)
      : content(content), ref(ref), drawer(drawer), bx(content.GetBorderX(drawer)), by(content.GetBorderY(drawer)) {
    font = drawer->GetStdFont(content.FontIndex);
    if (content.Flags & ZContent::kHasText) text = content.GetDisplayText(ref);
    // False for a text that is present but empty. Code that tests the flag kHasText and code that
    // tests hasText therefore differ for an empty text.
    hasText = (content.Flags & ZContent::kHasText) && !text.IsEmpty();
    if (content.Flags & ZContent::kHasImage) {
      image = ref.GetImage(drawer);
      if (const ZImage* picture = AsImage(content.ImageKind, image)) {
        iw = picture->Width;
        ih = picture->Height;
        if (picture->Flags & ZImage::kScaleWithStyle) {
          // A factor of 0 or less counts as 1, which rules out a division by zero. The division
          // comes first and drops the remainder: a width of 33 with factor 2 gives 16, and 16 is
          // what the drawer scales.
          const int32_t factor = picture->ResolutionFactor > 0 ? picture->ResolutionFactor : 1;
          iw = drawer->ScaleX(iw / factor);
          ih = drawer->ScaleY(ih / factor);
        }
      }
    }
    const bool vertical =
        content.ImagePosition == ZContent::kImageBelow || content.ImagePosition == ZContent::kImageAbove;
    // The style metric is a lower bound, and the content can only widen the gap. With metrics 4
    // (beside) and 3 (above or below), a TextImageSpacing of 2 gives 4 or 3, while 10 gives 10 in
    // both directions.
    spacing = std::max(drawer->GetStdMetric(vertical ? 1 : 0), content.TextImageSpacing);
  }

  bool Vertical() const {
    return content.ImagePosition == ZContent::kImageBelow || content.ImagePosition == ZContent::kImageAbove;
  }
  bool HasImage() const { return (content.Flags & ZContent::kHasImage) != 0; }
  bool HasFace() const { return font && font->Face; }
  int32_t LineHeight() const { return HasFace() ? font->Face->LineHeight : 0; }
  // Reads content.RichText without a check, as do the Rich helpers below, so callers test the
  // pointer first. Measuring needs no colour, hence the default one.
  ZRichTextContext RichContext() const {
    return ZRichTextContext(content.RichText, drawer, content.FontIndex, ZColor());
  }

  const ZContent& content;
  const ZContentRef& ref;
  ZDrawer* drawer;
  int32_t bx, by;
  ZFont* font = nullptr;
  ZString text;
  bool hasText = false;
  void* image = nullptr;
  int32_t iw = 0, ih = 0, spacing = 0;
};

// Adds in 64 bits and narrows afterwards, so that a caller's INT32_MIN or INT32_MAX plus a border
// does not overflow a signed int, which would be undefined behaviour.
int32_t Add(int64_t a, int64_t b) { return ZSaturate32(a + b); }

// Rich-text measurements over the document's blocks.
// The natural height: unwrapped, only line feeds and paragraphs break.
int32_t RichHeight(const Frame& f) { return f.content.RichText->Measure(f.RichContext(), INT32_MAX, nullptr); }

int32_t RichMinimalWidth(const Frame& f) { return f.content.RichText->GetMinWidth(f.RichContext()); }

// Measures through a local, so widthUsed may be null. The width reported is the one the lines
// took, without borders.
int32_t RichHeightForWidth(const Frame& f, int32_t width, int32_t* widthUsed) {
  int32_t used = 0;
  const int32_t h = f.content.RichText->Measure(f.RichContext(), width, &used);
  if (widthUsed) *widthUsed = used;
  return h;
}

// Finds a narrow width whose height stays within the limit by bisection between the minimal width
// and the unwrapped width. It relies on the height not growing as the width grows. With lo 40, hi
// 100 and a text that fits from 62 on, the probes are 70, 55, 62, 58, 60 and 61, and the result is
// 62. Each probe measures the whole document again. If no probe fits, hi stays at the unwrapped
// width.
int32_t RichWidthForHeight(const Frame& f, int32_t height) {
  int32_t lo = RichMinimalWidth(f);
  int32_t hi = 0;
  RichHeightForWidth(f, INT32_MAX, &hi);
  if (int64_t(hi) - lo < 2) return hi;
  while (int64_t(hi) - lo > 1) {
    // The sum is formed in 64 bits because two large widths could overflow an int.
    const int32_t mid = int32_t((int64_t(lo) + hi) / 2);
    if (RichHeightForWidth(f, mid, nullptr) > height) lo = mid;
    else hi = mid;
  }
  return hi;
}

} // namespace

// The flags are tested in a fixed order: custom, rich text, text, image. The first match decides,
// so a text left in a custom content has no effect. A paint callback has no way to report a size
// and counts as 0 by 0 before the borders.
void ZContent::GetSize(const ZContentRef& ref, ZDrawer* drawer, int32_t& width, int32_t& height) const {
  const Frame f(*this, ref, drawer);
  int64_t w = 0, h = 0;
  if (Flags & kCustom) {
    if (!PaintFunction && Element) {
      int32_t ew = 0, eh = 0;
      Element->GetSize(ref, drawer, ew, eh);
      w = ew;
      h = eh;
    }
  } else if (Flags & kRichText) {
    if (RichText) {
      // The natural height is taken first, then the narrowest width the search finds for that
      // height. Line feeds thus shape the block, and no further wrapping is brought in.
      h = RichHeight(f);
      w = RichWidthForHeight(f, int32_t(h));
    }
  } else if (Flags & kHasText) {
    // Starting from the line height lets an empty text still take up one line, so a label does not
    // collapse vertically when its text is emptied.
    int32_t tw = 0, th = f.LineHeight();
    if (f.hasText && f.HasFace()) f.font->GetTextExtent(f.text, tw, th);
    if (!f.hasText) tw = 0;
    // This branch is chosen by the flag, not by hasText, so an empty text next to an image still
    // adds its line height when stacked, and the spacing in either direction.
    if (f.HasImage()) {
      if (f.Vertical()) {
        w = std::max(tw, f.iw);
        h = int64_t(f.ih) + th + f.spacing;
      } else {
        w = int64_t(f.iw) + tw + f.spacing;
        h = std::max(th, f.ih);
      }
    } else {
      w = tw;
      h = th;
    }
  } else if (f.HasImage()) {
    w = f.iw;
    h = f.ih;
  }
  // A width of 0 gets no border; the height always does.
  if (w > 0) w += 2 * int64_t(f.bx);
  h += 2 * int64_t(f.by);
  width = ZSaturate32(w);
  height = ZSaturate32(h);
}

// The least width before content gets cut off: for plain text that depends on TextFlags, as a
// single line text needs its whole line and a wrapping one its widest unbreakable piece. A paint
// callback yields 0 without borders, while a rich text flag without a document yields the borders
// alone.
int32_t ZContent::GetMinimalWidth(const ZContentRef& ref, ZDrawer* drawer) const {
  const Frame f(*this, ref, drawer);
  if (Flags & kCustom) return PaintFunction || !Element ? 0 : Add(Element->GetMinimalWidth(ref, drawer), 2 * f.bx);
  if (Flags & kRichText) return RichText ? Add(RichMinimalWidth(f), 2 * f.bx) : Add(0, 2 * f.bx);
  // The image width is 0 without an image, so a content with neither text nor image ends up with
  // just its borders.
  if (!f.hasText) return Add(f.iw, 2 * f.bx);
  ZPlainTextSource source(f.text, f.font);
  const int64_t tm = ZTextLayout::GetMinimalWidth(&source, TextFlags);
  int64_t w;
  if (f.Vertical()) w = std::max<int64_t>(tm, f.iw);
  else w = tm + f.iw + (f.HasImage() ? f.spacing : 0);
  return Add(w, 2 * f.bx);
}

// The height without a width limit. Unlike GetSize, this treats an empty text as absent, and the
// result is then the image height plus borders.
int32_t ZContent::GetHeight(const ZContentRef& ref, ZDrawer* drawer) const {
  const Frame f(*this, ref, drawer);
  if (Flags & kCustom) return PaintFunction || !Element ? 0 : Add(Element->GetHeight(ref, drawer), 2 * f.by);
  if (Flags & kRichText) return RichText ? Add(RichHeight(f), 2 * f.by) : Add(0, 2 * f.by);
  if (!f.hasText) return Add(f.ih, 2 * f.by);
  ZPlainTextSource source(f.text, f.font);
  // Both limits are open and the flags are 0, so TextFlags have no influence on this height.
  const int64_t th = ZTextLayout(0, 0, kUnbounded, kUnbounded, &source, 0).TotalHeight;
  int64_t h;
  if (f.Vertical()) h = th + f.ih + (f.HasImage() ? f.spacing : 0);
  else h = std::max<int64_t>(th, f.ih);
  return Add(h, 2 * f.by);
}

// Takes the borders off the width, measures inside, and puts them back on the height and on
// widthUsed. widthUsed may be null, but otherwise the caller should initialise it: with neither
// text nor image, or with a missing rich text document, nothing overwrites it and the borders are
// added to what it held, so 10 becomes 14 with a border of 2.
int32_t ZContent::GetHeightForWidth(const ZContentRef& ref, ZDrawer* drawer, int32_t width, int32_t* widthUsed) const {
  const Frame f(*this, ref, drawer);
  const int32_t available = Add(width, -2 * int64_t(f.bx));
  // Has to run after the inner measurement has stored its width, and once per path, or the borders
  // would be lost or counted twice.
  auto addBorderX = [&] {
    if (widthUsed) *widthUsed = Add(*widthUsed, 2 * f.bx);
  };
  if (Flags & kCustom) {
    // Leaves before addBorderX, so widthUsed keeps the caller's value for a paint callback.
    if (PaintFunction || !Element) return 0;
    const int32_t h = Element->GetHeightForWidth(ref, drawer, available, widthUsed);
    addBorderX();
    return Add(h, 2 * f.by);
  }
  if (Flags & kRichText) {
    const int32_t h = RichText ? RichHeightForWidth(f, available, widthUsed) : 0;
    addBorderX();
    return Add(h, 2 * f.by);
  }
  // The image width is the starting value that the text branches below build on. With an image 10
  // wide, spacing 4 and a widest line of 30, widthUsed becomes 44 beside the text and 30 when
  // stacked, before borders.
  if (f.HasImage() && widthUsed) *widthUsed = f.iw;
  int64_t h;
  if (!f.hasText) {
    h = f.ih;
  } else {
    ZPlainTextSource source(f.text, f.font);
    int32_t widest = 0;
    if (!f.HasImage()) {
      h = ZTextLayout::GetHeightForWidth(&source, available, &widest, TextFlags);
      if (widthUsed) *widthUsed = widest;
    } else if (!f.Vertical()) {
      // Text beside the image wraps in what the image and the gap leave over: 100 available, less
      // 10 and 4, gives 86. In the stacked case the text keeps the full width.
      const int64_t th =
          ZTextLayout::GetHeightForWidth(&source, Add(available, -(int64_t(f.iw) + f.spacing)), &widest, TextFlags);
      h = std::max<int64_t>(f.ih, th);
      if (widthUsed) *widthUsed = Add(*widthUsed, int64_t(f.spacing) + widest);
    } else {
      const int64_t th = ZTextLayout::GetHeightForWidth(&source, available, &widest, TextFlags);
      h = int64_t(f.ih) + f.spacing + th;
      if (widthUsed) *widthUsed = std::max(*widthUsed, widest);
    }
  }
  addBorderX();
  return Add(h, 2 * f.by);
}

// The counterpart of GetHeightForWidth: the borders come off the height and go back on the width.
// Paint calls the two in turn to find the block it aligns.
int32_t ZContent::GetWidthForHeight(const ZContentRef& ref, ZDrawer* drawer, int32_t height) const {
  const Frame f(*this, ref, drawer);
  const int32_t available = Add(height, -2 * int64_t(f.by));
  if (Flags & kCustom) {
    return PaintFunction || !Element ? 0 : Add(Element->GetWidthForHeight(ref, drawer, available), 2 * f.bx);
  }
  if (Flags & kRichText) return Add(RichText ? RichWidthForHeight(f, available) : 0, 2 * f.bx);
  if (!f.hasText) return Add(f.iw, 2 * f.bx);
  ZPlainTextSource source(f.text, f.font);
  int64_t w;
  if (!f.HasImage()) {
    w = ZTextLayout::GetWidthForHeight(&source, available, TextFlags);
  } else if (!f.Vertical()) {
    // An image at the side takes no height from the text, so the text gets all of it and the
    // widths add up.
    w = int64_t(f.spacing) + f.iw + ZTextLayout::GetWidthForHeight(&source, available, TextFlags);
  } else {
    // A stacked image uses up height. For a height of 50 with border 1, an image 7 high and
    // spacing 3, the text has 50 - 2 - 10 = 38 to fit into.
    const int32_t textHeight = Add(available, -(int64_t(f.ih) + f.spacing));
    w = std::max<int64_t>(f.iw, ZTextLayout::GetWidthForHeight(&source, textHeight, TextFlags));
  }
  return Add(w, 2 * f.bx);
}

bool ZContent::CanWrap(const ZContentRef& ref) const {
  if (Flags & kCustom) return !PaintFunction && Element && Element->CanWrap(ref);
  if (Flags & kRichText) return RichText && RichText->CanWrap();
  // Bit 0x10 is the single line flag, the same one SetMarkup hands to a new document.
  if (Flags & kHasText) return (TextFlags & 0x10) == 0;
  return false;
}

// Works in three steps: find the aligned block inside the rectangle, take the borders off it, then
// draw under a clip set from the full rectangle. A null alignment selects the content's own.
void ZContent::Paint(const ZContentRef& ref, ZDrawer* drawer, const ZRect& rect, const uint8_t* alignment,
                     uint8_t alpha) const {
  const Frame f(*this, ref, drawer);
  ZRect box = rect;
  ZColor textColor = TextColorIndex == -1 ? Color : drawer->GetStdColor(TextColorIndex);
  // Multiplies three opacities in 8 bits. Adding 1 to one factor before each shift by 8 keeps 255
  // neutral: with the other two at 255, a TextAlpha of 255 gives 255 and one of 128 gives 128.
  // Without it, full opacity would fade slightly at each step.
  textColor.alpha = uint8_t((uint32_t(alpha) * ((((uint32_t(textColor.alpha) + 1) * TextAlpha) >> 8) + 1)) >> 8);
  const uint8_t imageOpacity = uint8_t(((uint32_t(alpha) + 1) * ImageAlpha) >> 8);
  const uint8_t align = alignment ? *alignment : Alignment;
  if (align != kAlignFill) {
    // Rectangles include their right and bottom edges, so 0 to 119 is 120 wide. The sizes are 64
    // bit because an extreme rectangle spans more than an int can hold.
    const int64_t W = int64_t(rect.right) - rect.left + 1, H = int64_t(rect.bottom) - rect.top + 1;
    // The height at full width comes first, then the width needed for that height, which pulls the
    // block in around wrapped text. Both include the borders, so they are taken off the box only
    // after the alignment.
    const int32_t h = GetHeightForWidth(ref, drawer, ZSaturate32(W), nullptr);
    const int32_t w = GetWidthForHeight(ref, drawer, h);
    // A block that measures 0, such as a paint callback, is not aligned and gets the whole
    // rectangle. The minimum below keeps a block that is too large within the rectangle.
    if (h > 0 && w > 0) {
      const int64_t hh = std::min<int64_t>(h, H), ww = std::min<int64_t>(w, W);
      // Left wins when both side bits are set, and it leaves the box as wide as the rectangle. For
      // a block of 30 in 0 to 119, right gives 90 to 119 and centred gives 45 to 74.
      if (!(align & kAlignLeft)) {
        if (align & kAlignRight) {
          box.left = ZSaturate32(int64_t(box.right) + 1 - ww);
        } else {
          box.left = ZSaturate32(box.left + (W - ww) / 2);
          box.right = ZSaturate32(box.left + ww - 1);
        }
      }
      // The same rule for the vertical axis, with top winning over bottom. A block 17 high in 0 to
      // 59 starts at 43 when aligned to the bottom and spans 21 to 37 when centred.
      if (!(align & kAlignTop)) {
        if (align & kAlignBottom) {
          box.top = ZSaturate32(int64_t(box.bottom) + 1 - hh);
        } else {
          box.top = ZSaturate32(box.top + (H - hh) / 2);
          box.bottom = ZSaturate32(box.top + hh - 1);
        }
      }
    }
  }
  // Negative borders enlarge the box, possibly beyond the rectangle; the clip set next is still
  // taken from the rectangle.
  box = ZRect(Add(box.left, f.bx), Add(box.top, f.by), Add(box.right, -int64_t(f.bx)), Add(box.bottom, -int64_t(f.by)));
  // A guard object covers the early returns below as well, so the drawer has its former clip back
  // however Paint ends. With nothing visible, a callback or element is not called at all.
  ZClipRectGuard clip(drawer, rect, true);
  if (clip.Empty) return;
  if (Flags & kCustom) {
    // The callback goes before the element, as in the measurements, and both get the text's
    // combined opacity rather than the image's.
    if (PaintFunction) PaintFunction(ref, drawer, box, textColor.alpha);
    else if (Element) Element->Paint(ref, drawer, box, textColor.alpha);
    return;
  }
  if (Flags & kRichText) {
    if (RichText) {
      RichText->Paint(drawer, box.left, box.top, box.right, box.bottom, false, FontIndex,
                      TextColorIndex == -1 ? textColor : ZColor::FromValue(0));
    }
    return;
  }
  const bool text = (Flags & kHasText) != 0, picture = f.HasImage();
  if (text && picture) {
    const int32_t iw = f.iw, ih = f.ih, s = f.spacing;
    ZRect textBox = box, imageBox = box;
    // The image gets a strip of exactly its own size at one edge, and the text gets the rest less
    // the spacing. For kImageRight with a box from 2 to 117, an image 10 wide and spacing 4, the
    // text ends at 103 and the image starts at 108, which leaves 104 to 107 free. An unknown
    // position draws neither.
    switch (ImagePosition) {
      case kImageRight:
        textBox.right = Add(box.right, -(int64_t(iw) + s));
        imageBox.left = Add(box.right, 1 - int64_t(iw));
        break;
      case kImageLeft:
        textBox.left = Add(box.left, int64_t(iw) + s);
        imageBox.right = Add(box.left, int64_t(iw) - 1);
        break;
      case kImageBelow:
        textBox.bottom = Add(box.bottom, -(int64_t(ih) + s));
        imageBox.top = Add(box.bottom, 1 - int64_t(ih));
        break;
      case kImageAbove:
        textBox.top = Add(box.top, int64_t(ih) + s);
        imageBox.bottom = Add(box.top, int64_t(ih) - 1);
        break;
      default:
        return;
    }
    // The text goes first, so the image lies on top where a small box makes them overlap.
    drawer->AlignedTextOut(f.font, textBox.left, textBox.top, textBox.right, textBox.bottom, &f.text, TextFlags,
                           textColor, 1);
    DrawImage(drawer, imageBox, f.image, ImageFitFlags, imageOpacity, 1);
  } else if (text) {
    drawer->AlignedTextOut(f.font, box.left, box.top, box.right, box.bottom, &f.text, TextFlags, textColor, 1);
  } else if (picture) {
    DrawImage(drawer, box, f.image, ImageFitFlags, imageOpacity, 1);
  }
}

// Works out the scaled size by the same rule as Frame; the two must stay in step, or the image
// would be drawn at another size than was measured. A null image, for example an icon index the
// style does not know, draws nothing.
void ZContent::DrawImage(ZDrawer* drawer, const ZRect& box, void* image, uint8_t fitFlags, uint8_t opacity,
                         int32_t blendOp) const {
  const ZImage* picture = AsImage(ImageKind, image);
  if (!picture) return;
  int32_t iw = picture->Width, ih = picture->Height;
  if (picture->Flags & ZImage::kScaleWithStyle) {
    const int32_t factor = picture->ResolutionFactor > 0 ? picture->ResolutionFactor : 1;
    iw = drawer->ScaleX(iw / factor);
    ih = drawer->ScaleY(ih / factor);
  }
  // The source covers the stored pixels with inclusive corners, so a 10 by 7 image gives 0, 0, 9,
  // 6. The scaled iw and ih are passed separately as the wanted size.
  const ZRect source(0, 0, picture->Width - 1, picture->Height - 1);
  if (IsMaskKind(ImageKind)) {
    // A mask gets its colour from here: the content's own colour for index -1, otherwise the
    // style's. A bitmap has its own colours and takes over just the alpha of style colour 1.
    ZColor tint = ImageColorIndex == -1 ? Color : drawer->GetStdColor(ImageColorIndex);
    tint.alpha = uint8_t((uint32_t(opacity) * (uint32_t(tint.alpha) + 1)) >> 8);
    drawer->DrawImageFitted(box, static_cast<ZAlphaMask*>(image), source, fitFlags, tint, blendOp, iw, ih);
    return;
  }
  const uint8_t a = uint8_t((uint32_t(opacity) * (uint32_t(drawer->GetStdColor(1).alpha) + 1)) >> 8);
  drawer->DrawBitmapFitted(box, static_cast<ZBitmap*>(image), source, fitFlags, a, blendOp, iw, ih);
}
