// ZContentRef.h
//
// A shared reference to a content (ZContent): what a list row, label, menu entry or value
// display shows. Copying a reference only counts up; every change made through a
// reference first gives it a private copy (copy on write), so the other references keep
// showing the old state. The last reference frees the content.
//
//   ZContentRef row;
//   row.FromText("Unnamed preset", ZContentRef::kSingleLine | ZContentRef::kVCenter);
//   ZContentRef copy(row);          // same content, count 2
//   copy.SetText("Lead");           // copy now has its own content; row still shows the old
//   row->GetSize(row, &drawer, w, h);
//
// The reference count is atomic, so references to one content may live on different
// threads; one reference object, and one content, is used by one thread at a time.
// Making and changing contents allocates.
#pragma once

#include "library/core/string/ZString.h"
#include "library/io/ui/ZContent.h"

#include <cstdint>

class ZAlphaMask;
class ZDrawer;
class ZFormatter;
class ZRichText;
class ZVariant;

class ZContentRef {
public:
  // Text layout flags.
  enum : uint8_t { kCenter = 1, kRight = 2, kJustify = 3, kBottom = 4, kVCenter = 8, kSingleLine = 0x10 };

  ZContentRef() = default;
  // A new content holding the text with the layout flags.
  ZContentRef(const ZString& text, uint8_t flags);
  // A new content holding the text, a standard icon and the image position.
  ZContentRef(const char* text, int32_t icon, int32_t imagePosition);
  ZContentRef(const ZContentRef& other) noexcept;
  ZContentRef& operator=(const ZContentRef& other) noexcept;
  ZContentRef(ZContentRef&& other) noexcept;
  ZContentRef& operator=(ZContentRef&& other) noexcept;
  virtual ~ZContentRef();

  // Points this reference at a new content holding a copy of the text (or the value's
  // text form) and the layout flags; the previous content is released.
  void FromText(const ZString& text, uint8_t flags);
  void FromVariant(const ZVariant& value, uint8_t flags);
  static ZContentRef FromFormattedText(const ZFormatter& text, uint8_t flags);
  // A new content owning the document (GUI).
  static ZContentRef FromRichText(ZRichText* document);
  // A new content showing the mask tinted with the style colour, with the fit flags.
  static ZContentRef FromImage(ZAlphaMask* mask, int32_t colorIndex, uint8_t fitFlags);
  // Releases the content; the reference then holds none.
  void Release() noexcept;

  bool IsNull() const { return block_ == nullptr; }
  // The content for reading; null without one.
  const ZContent* Get() const;
  const ZContent* operator->() const { return Get(); }
  // The content made private first (a new default content when there is none).
  ZContent* MakePrivate();

  // The text provider's text when one is set, else the stored text (" # " kept); empty
  // without a content.
  ZString GetText() const;
  // Makes the content private and stores the text with flag 0x01; a text provider stays.
  void SetText(const ZString& text);
  uint8_t GetTextFlags() const;
  // The content's image object of its kind (GUI): the stored pointer, the drawer's
  // standard icon or bitmap, or the callback's result; null without an image.
  void* GetImage(ZDrawer* drawer) const;
  // How many references share the content (0 without one).
  int32_t GetReferenceCount() const;
  // The check state a row shows (2: the check mark is on); 0 without a content. Setting
  // it first makes a shared content private; nothing without a content.
  enum : uint8_t { kChecked = 2 };
  uint8_t GetCheckState() const;
  void SetCheckState(uint8_t state);

private:
  struct Block;
  Block* block_ = nullptr;
};

// A new content showing the standard icon with the fit flags.
ZContentRef CreateIconContent(int32_t icon, uint8_t fitFlags);
