// ZContent.h
//
// What a control shows inside its frame: a plain text, an image, or both side by side, or
// else a rich-text document or a custom element that paints and measures itself. Labels,
// buttons, list and menu rows, tabs and value displays keep their visible part as a
// content, reached through a shared, copy-on-write ZContentRef.
//
//   ZContentRef label(ZString("Feedback"), ZContentRef::kVCenter);
//   label.MakePrivate()->SetIcon(3);            // an icon left of the text
//   label->GetSize(label, &drawer, w, h);
//   label->Paint(label, &drawer, box, nullptr, 255);
//
// The data and the operations that need no GUI live here (the io layer holds the
// reference, which parameters and presets hand around); measuring, painting, attribute
// loading and the owned GUI objects (rich text, custom element, owned bitmap) are the
// GUI's (library/gui/content/), which installs how those objects are copied and deleted
// when it hands one over. Nothing here knows the look: fonts, colours, icons, borders and
// spacing are asked of the drawer.
//
// One thread at a time (the GUI thread); contents have no lock. Setting texts allocates.
#pragma once

#include "library/core/string/ZColor.h"
#include "library/core/string/ZString.h"

#include <atomic>
#include <cstdint>

class ZAlphaMask;
class ZBitmap;
class ZContentElement;
class ZContentRef;
class ZDrawer;
class ZFormatter;
class ZRichText;
class ZXMLNode;
struct ZPoint;
struct ZRect;

class ZContent {
public:
  // Flags bits.
  enum : uint16_t {
    kHasText = 0x01,
    kHasImage = 0x02,
    kCustom = 0x04,
    kRichText = 0x08,
    kOwnsElement = 0x10,
    kBorderX = 0x20,
    kBorderY = 0x40,
  };
  // Image kinds.
  enum : int32_t { kImageBitmap = 0, kImageMask = 1, kImageIcon = 2, kImageStdBitmap = 3, kImageCallback = 4 };
  // Image positions relative to the text.
  enum : int32_t { kImageRight = 0, kImageLeft = 1, kImageBelow = 2, kImageAbove = 3 };
  // Alignment bits (5, left and top, fills the whole rectangle).
  enum : uint8_t { kAlignLeft = 1, kAlignRight = 2, kAlignTop = 4, kAlignBottom = 8, kAlignFill = 5 };

  using TextProvider = void (*)(ZString& out, const ZContentRef& ref);
  using ImageCallback = ZBitmap* (*)(const ZContentRef& ref);
  using PaintCallback = void (*)(const ZContentRef& ref, ZDrawer* drawer, const ZRect& box, uint8_t alpha);

  // How the GUI objects a content owns are deep-copied and deleted; installed by the GUI
  // with the object (this layer cannot name their types).
  struct OwnedObjectOps {
    ZRichText* (*copyRichText)(const ZRichText*);
    void (*deleteRichText)(ZRichText*);
    ZContentElement* (*cloneElement)(const ZContentElement*);
    void (*deleteElement)(ZContentElement*);
    void (*deleteBitmap)(ZBitmap*);
  };

  // Alignment 5, colour opaque white, then Clear.
  ZContent();
  // Copies every field: the rich text deep, an owned element cloned, and the owned bitmap
  // passed on: the copy owns it (ownership 2), the source keeps showing it (ownership 0).
  // The bitmap itself lives until no content holds it any more.
  ZContent(const ZContent& other);
  ZContent& operator=(const ZContent&) = delete;
  virtual ~ZContent();

  // Back to the defaults, except the alignment, the colour and the two border values (the
  // border flags are cleared, so the style's borders apply again). Deletes an owned
  // element and the rich text and lets go of an owned bitmap.
  void Clear();
  // The stored text and flag 0x01; removes the text provider.
  void SetText(const ZString& text);
  void SetTextProvider(TextProvider provider);
  // Images: each sets its kind and flag 0x02. The pointers are not owned.
  void SetBitmap(ZBitmap* bitmap);
  void SetAlphaMask(ZAlphaMask* mask, int32_t colorIndex);
  void SetIcon(int32_t index);
  void SetStdBitmap(int32_t index);
  void SetImageCallback(ImageCallback callback);
  void SetPaintCallback(PaintCallback callback);

  // GUI operations (library/gui/content/).
  // Clear, then flag 0x08 and the document, which the content then owns.
  void SetRichText(ZRichText* document);
  // Keeps the single-line bit of the text flags, Clear, then a new document of the mark-up.
  void SetMarkup(const ZString& markup);
  // The bitmap shown as kind 0 and owned by the content (ownership 2).
  void SetOwnedBitmap(ZBitmap* bitmap);
  // A custom element paints and measures the content (flag 0x04; 0x10 when owned).
  void SetCustomElement(ZContentElement* element, bool owned);
  // Border x and y (their low 16 bits) and flags 0x20 and 0x40.
  void SetBorders(const ZPoint& borders);
  // The content's border when its flag is set, else the style's metric 2 (x) or 3 (y).
  int32_t GetBorderX(ZDrawer* drawer) const;
  int32_t GetBorderY(ZDrawer* drawer) const;
  // The content attributes of a GUI-description element ("stml", "text", "icon", "bitmap",
  // "font", "alignment", "borderx", "bordery", "spacebetweentextandbitmap").
  void LoadAttributes(ZXMLNode& node);
  // Measurements (the reference is what the callbacks receive).
  void GetSize(const ZContentRef& ref, ZDrawer* drawer, int32_t& width, int32_t& height) const;
  int32_t GetMinimalWidth(const ZContentRef& ref, ZDrawer* drawer) const;
  int32_t GetHeight(const ZContentRef& ref, ZDrawer* drawer) const;
  int32_t GetHeightForWidth(const ZContentRef& ref, ZDrawer* drawer, int32_t width, int32_t* widthUsed) const;
  int32_t GetWidthForHeight(const ZContentRef& ref, ZDrawer* drawer, int32_t height) const;
  bool CanWrap(const ZContentRef& ref) const;
  // Paints into the inclusive rectangle; the alignment, when given, overrides the stored
  // one; alpha is the overall opacity. Errors of fonts and drawers pass on.
  void Paint(const ZContentRef& ref, ZDrawer* drawer, const ZRect& rect, const uint8_t* alignment, uint8_t alpha) const;
  // The content's image (of its kind) drawn fitted into the box.
  void DrawImage(ZDrawer* drawer, const ZRect& box, void* image, uint8_t fitFlags, uint8_t opacity,
                 int32_t blendOp) const;

  // The text shown: the provider's when one is set, else the stored one, with every
  // " # " replaced by one blank.
  ZString GetDisplayText(const ZContentRef& ref) const;
  // The owned bitmap (null when none).
  ZBitmap* GetOwnedBitmap() const;

  uint16_t Flags = 0;
  ZString Text;
  uint8_t TextFlags = 8;
  uint8_t TextAlpha = 255;
  int32_t TextColorIndex = 0;
  ZColor Color = ZColor::FromValue(0xFFFFFFFFu);
  TextProvider Provider = nullptr;
  int32_t FontIndex = -1;
  uint8_t ImageFitFlags = 0;
  uint8_t ImageAlpha = 255;
  int32_t ImageColorIndex = 1;
  int32_t ImageKind = kImageBitmap;
  // The image of its kind: a bitmap (0), a mask (1), an index (2, 3) or a callback (4).
  ZBitmap* ImageBitmap = nullptr;
  ZAlphaMask* ImageMask = nullptr;
  int32_t ImageIndex = 0;
  ImageCallback ImageCallbackFunction = nullptr;
  int32_t ImagePosition = kImageLeft;
  int32_t TextImageSpacing = 0;
  PaintCallback PaintFunction = nullptr;
  ZContentElement* Element = nullptr;
  ZRichText* RichText = nullptr;
  int16_t BorderX = 0;
  int16_t BorderY = 0;
  uint8_t Alignment = kAlignFill;
  // 2: the content owns the bitmap of GetOwnedBitmap.
  mutable int32_t BitmapOwnership = 1;
  // The check state a list row shows (2: the check mark is on).
  uint8_t CheckState = 0;

private:
  // An owned bitmap, shared by the copies that show it.
  struct SharedBitmap {
    std::atomic<int32_t> references{1};
    ZBitmap* bitmap = nullptr;
    void (*destroy)(ZBitmap*) = nullptr;
  };
  void ReleaseOwned();
  void AdoptOps(const OwnedObjectOps* ops) { ops_ = ops; }

  const OwnedObjectOps* ops_ = nullptr;
  SharedBitmap* sharedBitmap_ = nullptr;
};
