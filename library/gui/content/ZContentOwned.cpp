// The GUI side of ZContent: the objects a content owns (rich text, custom element, owned
// bitmap), its borders, its GUI-description attributes and the image a reference shows.
#include "library/core/containers/ZStringSwitch.h"
#include "library/gui/content/ZContentElement.h"
#include "library/gui/controls/ZGUINameLists.h"
#include "library/gui/graphics/ZBitmap.h"
#include "library/gui/graphics/ZDrawer.h"
#include "library/gui/graphics/ZPoint.h"
#include "library/gui/graphics/ZStandardIcons.h"
#include "library/gui/text/ZRichText.h"
#include "library/io/ui/ZContent.h"
#include "library/io/ui/ZContentRef.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"

#include <memory>

namespace {

// Gives ZContent the means to copy and delete these objects through function pointers. The entries
// are matched by position, so their order has to follow the members of OwnedObjectOps. The table
// is static because contents keep its address.
const ZContent::OwnedObjectOps kOwnedObjects = {
    [](const ZRichText* document) { return new ZRichText(*document); },
    [](ZRichText* document) { delete document; },
    [](const ZContentElement* element) { return element->Clone(); },
    [](ZContentElement* element) { delete element; },
    [](ZBitmap* bitmap) { delete bitmap; },
};

// A look-up attribute: the index of its text in the list, 0 when empty or unknown.
template <class Names>
int32_t IndexOr0(Names& names, const ZVariant& value) {
  const int32_t index = names.Find(value.ToString());
  return index < 0 ? 0 : index;
}

} // namespace

// Takes ownership at once: the unique_ptr frees the document if Clear or AdoptOps throws. The flag
// is set after Clear, which would otherwise wipe it. A null document still sets kRichText, which
// is why measuring and painting test the pointer too.
void ZContent::SetRichText(ZRichText* document) {
  std::unique_ptr<ZRichText> owned(document);
  Clear();
  AdoptOps(&kOwnedObjects);
  RichText = owned.release();
  Flags |= kRichText;
}

void ZContent::SetMarkup(const ZString& markup) {
  // Read before SetRichText clears the content, since the new document needs the setting that was
  // in force until now.
  const bool singleLine = (TextFlags & 0x10) != 0;
  auto document = std::make_unique<ZRichText>(singleLine);
  // The plain pointer stays valid after the release, because the content owns the document from
  // then on and keeps it while the markup is read.
  ZRichText* kept = document.get();
  SetRichText(document.release());
  // A syntax error leaves what was read before it in place and reaches the caller.
  kept->SetMarkup(markup);
}

// Ownership lies in a counted share, so that copies of a content can refer to the same bitmap. The
// new share is allocated before anything changes; if that throws, the content is as it was.
void ZContent::SetOwnedBitmap(ZBitmap* bitmap) {
  auto shared = std::make_unique<SharedBitmap>();
  shared->bitmap = bitmap;
  shared->destroy = kOwnedObjects.deleteBitmap;
  if (SharedBitmap* old = sharedBitmap_) {
    sharedBitmap_ = nullptr;
    // fetch_sub returns the count before the decrement, so 1 means this was the last holder and
    // the bitmap goes with the share. The acquire and release order makes other threads' earlier
    // use of the bitmap finish before it is deleted.
    if (old->references.fetch_sub(1, std::memory_order_acq_rel) <= 1) {
      old->destroy(old->bitmap);
      delete old;
    }
  }
  sharedBitmap_ = shared.release();
  BitmapOwnership = 2;
  SetBitmap(bitmap);
}

// Does not clear the content, so text and image stay stored, though kCustom comes first in
// measuring and painting. Setting the same element again does not delete it, which allows a call
// that only changes who owns it.
void ZContent::SetCustomElement(ZContentElement* element, bool owned) {
  if (Element && (Flags & kOwnsElement) && Element != element && ops_) ops_->deleteElement(Element);
  AdoptOps(&kOwnedObjects);
  Element = element;
  Flags |= kCustom;
  // The flag is cleared as well as set, or a borrowed element following an owned one would later
  // be deleted as if it were owned.
  if (owned) Flags |= kOwnsElement;
  else Flags &= uint16_t(~kOwnsElement);
}

void ZContent::SetBorders(const ZPoint& borders) {
  BorderX = int16_t(borders.x);
  BorderY = int16_t(borders.y);
  Flags |= kBorderX | kBorderY;
}

// The flag decides, not the value, so an explicit border of 0 or below is kept and does not fall
// back to the style metric.
int32_t ZContent::GetBorderX(ZDrawer* drawer) const { return (Flags & kBorderX) ? BorderX : drawer->GetStdMetric(2); }

int32_t ZContent::GetBorderY(ZDrawer* drawer) const { return (Flags & kBorderY) ? BorderY : drawer->GetStdMetric(3); }

// HasAttribute also stores the attribute it found, and GetCachedAttribute returns that one, so
// each read must directly follow its own test. Markup comes first because it clears the content;
// font, alignment, borders and spacing are then applied on top. With markup present, text, icon
// and bitmap are not looked at, and an icon, even an unknown one, rules out a bitmap.
void ZContent::LoadAttributes(ZXMLNode& node) {
  if (node.HasAttribute("stml")) {
    SetMarkup(node.GetCachedAttribute().ToString());
  } else {
    if (node.HasAttribute("text")) SetText(node.GetCachedAttribute().ToString());
    if (node.HasAttribute("icon")) {
      const int32_t icon = ZStandardIcons::FindByName(node.GetCachedAttribute().ToString());
      SetIcon(icon < 0 ? 0 : icon);
    } else if (node.HasAttribute("bitmap")) {
      SetStdBitmap(IndexOr0(ZGUINameLists::Get(ZGUINameLists::kStandardBitmap), node.GetCachedAttribute()));
    }
  }
  if (node.HasAttribute("font")) {
    FontIndex = IndexOr0(ZGUINameLists::Get(ZGUINameLists::kStandardFont), node.GetCachedAttribute());
  }
  if (node.HasAttribute("alignment")) {
    // The position in the list is the alignment value itself, so entries must not be moved. The
    // entries at 3 and 7 hold their places so that "center,bottom" comes out as 8. An unknown text
    // gives 0, the same as "center,center".
    static const char* const kAlignments[] = {"center,center", "left,center", "right,center",
                                              "yyy",           "center,top",  "left,top",
                                              "right,top",     "xxx",         "center,bottom"};
    static ZStringSwitch<9> alignments(kAlignments);
    Alignment = uint8_t(IndexOr0(alignments, node.GetCachedAttribute()));
  }
  if (node.HasAttribute("borderx")) {
    BorderX = node.GetCachedAttribute().GetInt16();
    Flags |= kBorderX;
  }
  if (node.HasAttribute("bordery")) {
    BorderY = node.GetCachedAttribute().GetInt16();
    Flags |= kBorderY;
  }
  if (node.HasAttribute("spacebetweentextandbitmap")) TextImageSpacing = node.GetCachedAttribute().GetInt32();
}

// The returned reference owns the document, so the caller must not delete it.
ZContentRef ZContentRef::FromRichText(ZRichText* document) {
  ZContentRef ref;
  ref.MakePrivate()->SetRichText(document);
  return ref;
}

// What the result points to depends on ImageKind: a ZAlphaMask for masks and icons, otherwise a
// ZBitmap, so it has to be read together with the kind. Icons and standard bitmaps are looked up
// in the drawer on each call and give null without one. A callback may also return null.
void* ZContentRef::GetImage(ZDrawer* drawer) const {
  const ZContent* content = Get();
  if (!content || !(content->Flags & ZContent::kHasImage)) return nullptr;
  switch (content->ImageKind) {
    case ZContent::kImageBitmap:
      return content->ImageBitmap;
    case ZContent::kImageMask:
      return content->ImageMask;
    case ZContent::kImageIcon:
      return drawer ? drawer->GetStdIcon(content->ImageIndex) : nullptr;
    case ZContent::kImageStdBitmap:
      return drawer ? drawer->GetStdBitmap(content->ImageIndex) : nullptr;
    case ZContent::kImageCallback:
      return content->ImageCallbackFunction ? content->ImageCallbackFunction(*this) : nullptr;
    default:
      return nullptr;
  }
}
