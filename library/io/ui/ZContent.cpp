/*
 * Keeps the data of a control's content and manages the objects it owns. The setters store a value
 * and raise the flag that makes it count, and ImageKind tells which of the image fields is in use.
 * Rich text and an owned element belong to one content and are copied and deleted through the
 * installed operations, while an owned bitmap is shared by reference count among the copies.
 */
#include "library/io/ui/ZContent.h"

#include "library/io/ui/ZContentRef.h"

ZContent::ZContent() { Clear(); }

ZContent::ZContent(const ZContent& other)
    : Flags(other.Flags), Text(other.Text), TextFlags(other.TextFlags), TextAlpha(other.TextAlpha),
      TextColorIndex(other.TextColorIndex), Color(other.Color), Provider(other.Provider), FontIndex(other.FontIndex),
      ImageFitFlags(other.ImageFitFlags), ImageAlpha(other.ImageAlpha), ImageColorIndex(other.ImageColorIndex),
      ImageKind(other.ImageKind), ImageBitmap(other.ImageBitmap), ImageMask(other.ImageMask),
      ImageIndex(other.ImageIndex), ImageCallbackFunction(other.ImageCallbackFunction),
      ImagePosition(other.ImagePosition), TextImageSpacing(other.TextImageSpacing), PaintFunction(other.PaintFunction),
      Element(other.Element), BorderX(other.BorderX), BorderY(other.BorderY), Alignment(other.Alignment),
      BitmapOwnership(other.BitmapOwnership), CheckState(other.CheckState), ops_(other.ops_) {
  if (other.RichText && ops_) RichText = ops_->copyRichText(other.RichText);
  if (other.Element && (other.Flags & kOwnsElement)) {
    try {
      // Without operations the copy gets no element: keeping the source's pointer would leave two
      // owners of one object.
      Element = ops_ ? ops_->cloneElement(other.Element) : nullptr;
    } catch (...) {
      // The destructor does not run for an object whose constructor throws, so the rich text
      // copied above is deleted here.
      if (RichText && ops_) ops_->deleteRichText(RichText);
      throw;
    }
  }
  if (other.sharedBitmap_) {
    sharedBitmap_ = other.sharedBitmap_;
    sharedBitmap_->references.fetch_add(1, std::memory_order_relaxed);
    // The copy becomes the owner; the source goes on showing the bitmap.
    if (other.BitmapOwnership == 2) {
      BitmapOwnership = 2;
      other.BitmapOwnership = 0;
    }
  }
}

ZContent::~ZContent() { ReleaseOwned(); }

// Reads Flags to see whether the element is owned, so Clear calls it before resetting them. Each
// pointer is nulled, which makes a second call harmless.
void ZContent::ReleaseOwned() {
  if (Element && (Flags & kOwnsElement) && ops_) ops_->deleteElement(Element);
  Element = nullptr;
  if (RichText && ops_) ops_->deleteRichText(RichText);
  RichText = nullptr;
  if (SharedBitmap* shared = sharedBitmap_) {
    sharedBitmap_ = nullptr;
    // fetch_sub returns the count before the decrement: with two holders the first sees 2 and
    // leaves the bitmap, the last sees 1 and destroys it. BitmapOwnership plays no part in this.
    if (shared->references.fetch_sub(1, std::memory_order_acq_rel) <= 1) {
      if (shared->destroy) shared->destroy(shared->bitmap);
      delete shared;
    }
  }
}

void ZContent::Clear() {
  ReleaseOwned();
  Flags = 0;
  Text = ZString();
  TextFlags = 8;
  TextAlpha = 255;
  TextColorIndex = 0;
  Provider = nullptr;
  FontIndex = -1;
  ImageFitFlags = 0;
  ImageAlpha = 255;
  ImageColorIndex = 1;
  ImageKind = kImageBitmap;
  ImageBitmap = nullptr;
  ImageMask = nullptr;
  ImageIndex = 0;
  ImageCallbackFunction = nullptr;
  ImagePosition = kImageLeft;
  TextImageSpacing = 0;
  PaintFunction = nullptr;
  BitmapOwnership = 1;
  CheckState = 0;
}

void ZContent::SetText(const ZString& text) {
  Text = text;
  Flags |= kHasText;
  // A provider would otherwise win over the new text in GetDisplayText.
  Provider = nullptr;
}

void ZContent::SetTextProvider(TextProvider provider) {
  // The stored text stays and shows again if the provider is set to null.
  Provider = provider;
  Flags |= kHasText;
}

void ZContent::SetBitmap(ZBitmap* bitmap) {
  ImageKind = kImageBitmap;
  ImageBitmap = bitmap;
  Flags |= kHasImage;
}

void ZContent::SetAlphaMask(ZAlphaMask* mask, int32_t colorIndex) {
  ImageKind = kImageMask;
  ImageMask = mask;
  ImageColorIndex = colorIndex;
  Flags |= kHasImage;
}

void ZContent::SetIcon(int32_t index) {
  ImageKind = kImageIcon;
  // Shared with the standard bitmaps; only the kind tells the two apart.
  ImageIndex = index;
  Flags |= kHasImage;
}

void ZContent::SetStdBitmap(int32_t index) {
  ImageKind = kImageStdBitmap;
  ImageIndex = index;
  Flags |= kHasImage;
}

void ZContent::SetImageCallback(ImageCallback callback) {
  ImageKind = kImageCallback;
  ImageCallbackFunction = callback;
  Flags |= kHasImage;
}

void ZContent::SetPaintCallback(PaintCallback callback) {
  PaintFunction = callback;
  Flags |= kCustom;
}

ZString ZContent::GetDisplayText(const ZContentRef& ref) const {
  ZString text;
  if (Provider) Provider(text, ref);
  else text = Text;
  // Turns "a # b" into "a b" in the local copy only; the stored text keeps its marks.
  text.Replace(ZString(" # "), ZString(" "), true);
  return text;
}

// Goes by the shared record, so a source that has passed ownership to a copy still returns the
// bitmap.
ZBitmap* ZContent::GetOwnedBitmap() const { return sharedBitmap_ ? sharedBitmap_->bitmap : nullptr; }
